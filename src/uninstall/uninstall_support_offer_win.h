// The offer of the product's support address before anything is removed: the user may
// open the address instead of uninstalling.
#pragma once

#include <string>

namespace tessaron {

struct SupportOfferTexts {
  std::u16string title;           // message 110
  std::u16string text;            // message 109
  std::u16string openCaption;     // message 110
  std::u16string continueCaption; // message 104
};

// Shows the offer (closing it counts as going on). True when the user chose to open the
// address, which has then been handed to the shell; false to go on with the removal, also
// when the system has no dialog to show it with.
bool userTakesSupportOffer(const std::u16string& address, const SupportOfferTexts& texts);

}  // namespace tessaron
