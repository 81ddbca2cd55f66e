/*
 * Holds the process's single InstallSession as a function-local static, created on first call.
 */
#include "run/session.h"

namespace tessaron {

InstallSession& currentSession() {
  static InstallSession session;
  return session;
}

}  // namespace tessaron
