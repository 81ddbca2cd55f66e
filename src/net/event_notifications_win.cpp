#include "net/event_notifications.h"

namespace tessaron {

void sendNotification(NotificationEvent, const std::u16string&) {}

}  // namespace tessaron
