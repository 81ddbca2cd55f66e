// The texts of each page by message number: which control shows which message of the
// chosen language. The pages apply these maps when they open and again whenever the
// language page switches the language, so a page is re-translated from the same table.
#pragma once

#include <string>
#include <vector>

#include "ui/wizard_style.h"

namespace tessaron {

enum class WizardPage {
  Language,
  Greeting,
  Licence,
  Readme,
  ChooseDir,
  StartMenu,
  Summary,
  Password,
  MustUninstall,
  SupportOffer,
};

struct ControlMessage {
  int control;
  int message;
};

struct PageTexts {
  int titleMessage = 0;           // the window caption (styles 0, 1, 3)
  int headerSubtitleMessage = 0;  // the header band's subtitle in style 2
  std::vector<ControlMessage> controls;
};

// Message numbers the pages use beyond their maps.
constexpr int kMessageRunTitle = 0;
constexpr int kMessageGreeting = 1;
constexpr int kMessageBrowsePrompt = 11;
constexpr int kMessageErrorCaption = 21;
constexpr int kMessageSpaceRequired = 92;
constexpr int kMessageSpaceAvailable = 93;
constexpr int kMessageWrongPassword = 102;
constexpr int kMessageGreetingLink = 105;
constexpr int kMessageStartMenuPrompt = 88;
constexpr int kMessageHeaderText = 114;
constexpr int kMessageYes = 79;
constexpr int kMessageNo = 80;
constexpr int kMessageCancel = 49;
constexpr int kMessageRetry = 100;

// The map of `page`. The folder page's OK reads "Next" (message 48) when the Start-menu
// page follows it and "Install" (message 90) when it is the last page.
PageTexts pageTexts(WizardPage page, bool startMenuPageFollows = false);

// A button that carries an image gets a blank before its text.
std::u16string buttonLabel(const std::u16string& text, bool withImage);

// The greeting text in the main text control; the header band style starts it one line
// lower.
std::u16string greetingText(const std::u16string& message1, PageStyle style);

// The link control's markup: message 105 with its "<a>" opening a link to `address`. Empty
// when either is empty (the link control is then hidden). A double quote in the address
// is written as %22 so that it cannot end the href early.
std::u16string greetingLinkMarkup(const std::u16string& message105, const std::u16string& address);

}  // namespace tessaron
