// The notifications a run sends to the product's addresses at fixed moments. The sender
// (its worker thread and HTTP client) is not part of this engine yet: a call records
// nothing and sends nothing, so the sequence already calls it at each of its moments.
#pragma once

#include <string>

namespace tessaron {

enum class NotificationEvent { Start, Begin, Finish, Cancel, Uninstall };

void sendNotification(NotificationEvent event, const std::u16string& address);

}  // namespace tessaron
