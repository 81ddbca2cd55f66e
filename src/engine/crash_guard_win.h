// A guard around calls into foreign code (a DLL's self-registration, the system's
// type-library, driver and package installers): a structured exception raised inside, such
// as an access violation, ends the guarded call instead of the run.
#pragma once

#include <cstdint>

namespace tessaron {

// Calls `call(argument)` on this thread. Returns 0 when it returned normally, otherwise the
// code of the structured exception that ended it (never 0). Nothing of the call's own stack
// is unwound after an exception: keep the guarded function to plain data and raw calls, with
// no object that needs its destructor.
uint32_t runGuarded(void (*call)(void* argument), void* argument);

// Runs `function()` (a lambda over plain data) under runGuarded.
template <typename Function>
uint32_t callGuarded(Function& function) {
  return runGuarded([](void* f) { (*static_cast<Function*>(f))(); }, &function);
}

}  // namespace tessaron
