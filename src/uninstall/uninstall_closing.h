// How an uninstallation ends: which closing message it shows, whether it restarts Windows,
// and the text of the failure box. Decided over plain data; the sequence shows and acts.
#pragma once

#include <string>
#include <string_view>

#include "uninstall/uninstall_settings.h"

namespace tessaron {

enum class RebootChoice { None, Ask, Now };

struct ClosingPlan {
  bool completionMessage = false;  // messages 15 and 34, information icon
  RebootChoice reboot = RebootChoice::None;
  bool failureBox = false;         // message 10 and the failure text, warning icon
  bool runAfterwards = false;      // start the /r program
};

// A complete run (`failed` false) shows the completion message when the product asks for
// it, restarts when the registration asks for it (without asking in a silent run) and
// starts the /r program; a run with failures shows what it could not remove. A silent run
// shows nothing.
ClosingPlan planClosing(bool failed, bool silent, const UninstallSettings& settings, bool hasRunAfterProgram);

// Message 10 followed by the failure text.
std::u16string failureBoxText(std::u16string_view introduction, std::u16string_view failures);

// "<message 58> <path>\r\n": one file that could not be deleted.
std::u16string undeletedFileText(std::u16string_view cannotDelete, std::u16string_view path);

// The question before an unused shared file or an installed font is removed: the text
// before, the name, the text after, in paragraphs of their own.
std::u16string removalQuestionText(std::u16string_view before, std::u16string_view name, std::u16string_view after);

}  // namespace tessaron
