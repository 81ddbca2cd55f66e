/*
 * Holds the builder's built-in installer messages. Each table entry gives a message number, a
 * description of where the text appears, the letters and meaning of its arguments, and an English
 * and a German text; message 13, for instance, has "d" for its error code and message 61 has "s"
 * for the system name. The table is sorted by number and leaves gaps, which lets
 * findDefaultMessage use a binary search and lets defaultMessageTexts put each text at the index
 * of its number. defaultMessageCount derives that list's size from the last entry.
 * baseLanguageFromName and baseLanguageCode map between user-given names, BaseLanguage values and
 * short codes.
 */
#include "default_messages.h"

#include <algorithm>
#include <cctype>

namespace tessaron::builder {

namespace {

// The texts may use "<product>", "<description>" and "<os>"; the installer replaces them
// before showing a text. Line breaks are CR LF, as message boxes expect.
const std::vector<DefaultMessage> kMessages = {
    {0, "title of the wizard pages and of the installer's boxes", "", "",
     u"<product> Setup",
     u"Installation von <product>"},
    {1, "greeting page text", "", "",
     u"Welcome to the installation of <product>.\r\n\r\nSetup will install <description> on your computer. "
     u"Please close all other programs before you continue.\r\n\r\nClick Next to continue or Cancel to leave Setup.",
     u"Willkommen bei der Installation von <product>.\r\n\r\nDas Setup installiert <description> auf Ihrem Computer. "
     u"Bitte schließen Sie alle anderen Programme, bevor Sie fortfahren.\r\n\r\nKlicken Sie auf Weiter, um fortzufahren, "
     u"oder auf Abbrechen, um das Setup zu beenden."},
    {2, "title of the question shown when the product is already installed", "", "",
     u"<product> is already installed",
     u"<product> ist bereits installiert"},
    {3, "existing installation, versions not compared (shown after message 7)", "sss",
     "folder, installed version, new version",
     u"It is installed in %s.\r\n\r\nSetup will install this version over it. Do you want to continue?",
     u"Es ist in %s installiert.\r\n\r\nDas Setup installiert diese Version darüber. Möchten Sie fortfahren?"},
    {4, "existing installation of the same version (shown after message 7)", "sss",
     "folder, installed version, new version",
     u"The same version is installed in %s (version %s).\r\n\r\nDo you want to install it again?",
     u"Dieselbe Version ist in %s installiert (Version %s).\r\n\r\nMöchten Sie sie erneut installieren?"},
    {5, "existing installation of an older version (shown after message 7)", "sss",
     "folder, installed version, new version",
     u"An older version is installed in %s.\r\n\r\nInstalled version: %s\r\nNew version: %s\r\n\r\n"
     u"Do you want to update it?",
     u"In %s ist eine ältere Version installiert.\r\n\r\nInstallierte Version: %s\r\nNeue Version: %s\r\n\r\n"
     u"Möchten Sie sie aktualisieren?"},
    {6, "existing installation of a newer version (shown after message 7)", "sss",
     "folder, installed version, new version",
     u"A newer version is installed in %s.\r\n\r\nInstalled version: %s\r\nVersion of this setup: %s\r\n\r\n"
     u"Do you want to replace it with this older version?",
     u"In %s ist eine neuere Version installiert.\r\n\r\nInstallierte Version: %s\r\nVersion dieses Setups: %s\r\n\r\n"
     u"Möchten Sie sie durch diese ältere Version ersetzen?"},
    {7, "first part of the question shown when the product is already installed", "", "",
     u"Setup has found <product> on this computer.",
     u"Das Setup hat <product> auf diesem Computer gefunden."},
    {8, "status while the installation data is prepared", "", "",
     u"Preparing the installation...",
     u"Die Installation wird vorbereitet..."},
    {9, "an older version must be removed first, but it has no uninstaller", "", "",
     u"An earlier version of <product> must be removed before this version can be installed, "
     u"but its uninstaller could not be found.\r\n\r\nPlease remove <product> in the Control Panel "
     u"and then run this setup again.",
     u"Eine frühere Version von <product> muss entfernt werden, bevor diese Version installiert "
     u"werden kann, aber ihr Deinstallationsprogramm wurde nicht gefunden.\r\n\r\nBitte entfernen Sie "
     u"<product> in der Systemsteuerung und starten Sie dieses Setup danach erneut."},
    {10, "uninstaller: introduces the list of items it could not remove", "", "",
     u"<product> has been removed, but some items could not be deleted:\r\n\r\n",
     u"<product> wurde entfernt, aber einige Elemente konnten nicht gelöscht werden:\r\n\r\n"},
    {11, "destination folder page text and folder browser prompt", "", "",
     u"Setup will install <product> in the following folder. To install it in a different folder, "
     u"type its name or click Browse.",
     u"Das Setup installiert <product> im folgenden Ordner. Um es in einem anderen Ordner zu "
     u"installieren, geben Sie dessen Namen ein oder klicken Sie auf Durchsuchen."},
    {13, "the installer's data is damaged", "d", "error code",
     u"This installation program is damaged. This is usually caused by an incomplete download, "
     u"but it can also be caused by a virus on your computer. The installation cannot continue."
     u"\r\n\r\nPlease delete this installer and download it again. If the problem persists, "
     u"check your computer for viruses.\r\n\r\nError code: %d",
     u"Dieses Installationsprogramm ist beschädigt. Meist liegt das an einem unvollständigen "
     u"Download, es kann aber auch von einem Virus auf Ihrem Computer verursacht werden. Die "
     u"Installation kann nicht fortgesetzt werden.\r\n\r\nBitte löschen Sie dieses Installationsprogramm "
     u"und laden Sie es erneut herunter. Besteht das Problem weiter, prüfen Sie Ihren Computer auf "
     u"Viren.\r\n\r\nFehlercode: %d"},
    {14, "destination folder check: no folder given", "", "",
     u"Please enter the folder in which <product> should be installed.",
     u"Bitte geben Sie den Ordner an, in dem <product> installiert werden soll."},
    {15, "uninstaller: completion message", "", "",
     u"<product> has been removed from your computer.",
     u"<product> wurde von Ihrem Computer entfernt."},
    {16, "destination folder check: not a valid path", "", "",
     u"This is not a valid folder name. Please enter a complete path, for example "
     u"C:\\Program Files\\<product>.",
     u"Dies ist kein gültiger Ordnername. Bitte geben Sie einen vollständigen Pfad ein, zum "
     u"Beispiel C:\\Programme\\<product>."},
    {17, "destination folder check: drive not available", "", "",
     u"The drive of this folder is not available. Please choose a folder on another drive.",
     u"Das Laufwerk dieses Ordners ist nicht verfügbar. Bitte wählen Sie einen Ordner auf einem "
     u"anderen Laufwerk."},
    {18, "destination folder check: not enough free space", "", "",
     u"There is not enough free space on this drive to install <product>. Please free some space "
     u"or choose a folder on another drive.",
     u"Auf diesem Laufwerk ist nicht genug freier Speicherplatz, um <product> zu installieren. "
     u"Bitte schaffen Sie Platz oder wählen Sie einen Ordner auf einem anderen Laufwerk."},
    {19, "destination folder check: folder not writable", "", "",
     u"Setup cannot write to this folder. Please choose another folder.",
     u"Das Setup kann in diesen Ordner nicht schreiben. Bitte wählen Sie einen anderen Ordner."},
    {20, "title of questions and warnings during installation and uninstallation", "", "",
     u"<product> Setup",
     u"Installation von <product>"},
    {21, "title of error boxes", "", "",
     u"<product> Setup Error",
     u"Fehler bei der Installation von <product>"},
    {22, "destination folder check: a system folder", "", "",
     u"This is a system folder. Please choose another folder for <product>.",
     u"Dies ist ein Systemordner. Bitte wählen Sie einen anderen Ordner für <product>."},
    {23, "destination folder check: path too long", "", "",
     u"The folder name is too long. Please choose a shorter path.",
     u"Der Ordnername ist zu lang. Bitte wählen Sie einen kürzeren Pfad."},
    {24, "destination folder page title", "", "",
     u"Installation Folder",
     u"Installationsordner"},
    {25, "a folder could not be created (followed by the folder and the reason)", "", "",
     u"Could not create the folder",
     u"Der Ordner konnte nicht erstellt werden:"},
    {27, "password page: label of the password field", "", "",
     u"Password:",
     u"Kennwort:"},
    {28, "question when the user cancels during the installation", "", "",
     u"Do you really want to cancel the installation of <product>?",
     u"Möchten Sie die Installation von <product> wirklich abbrechen?"},
    {29, "status while files are unpacked", "", "",
     u"Unpacking files...",
     u"Dateien werden entpackt..."},
    {30, "destination folder check: a file has that name", "", "",
     u"A file with this name already exists. Please choose another folder name.",
     u"Eine Datei mit diesem Namen ist bereits vorhanden. Bitte wählen Sie einen anderen Ordnernamen."},
    {31, "something could not be written (followed by its path and the reason)", "", "",
     u"Could not write",
     u"Fehler beim Schreiben von"},
    {32, "status while the installation is finished", "", "",
     u"Finishing the installation...",
     u"Die Installation wird abgeschlossen..."},
    {33, "caption of the uninstaller's shortcuts", "", "",
     u"Uninstall <product>",
     u"<product> deinstallieren"},
    {34, "uninstaller: title of the completion message", "", "",
     u"Uninstallation complete",
     u"Deinstallation abgeschlossen"},
    {35, "uninstaller: shown before the name of a shared file that is no longer used", "", "",
     u"The following shared file is no longer used by any program:",
     u"Die folgende gemeinsam genutzte Datei wird von keinem Programm mehr verwendet:"},
    {37, "question: restart to finish the installation", "", "",
     u"Your computer must be restarted to complete the installation of <product>.\r\n\r\n"
     u"Do you want to restart it now?",
     u"Ihr Computer muss neu gestartet werden, um die Installation von <product> abzuschließen."
     u"\r\n\r\nMöchten Sie ihn jetzt neu starten?"},
    {38, "caption of a shortcut that has none of its own", "s", "target file name",
     u"%s",
     u"%s"},
    {39, "progress window text during installation", "", "",
     u"Please wait while <product> is being installed.",
     u"Bitte warten Sie, während <product> installiert wird."},
    {40, "question at the end of an installation with failures", "s", "path of the installation log",
     u"Some parts of <product> could not be installed.\r\n\r\nThe details are in the installation "
     u"log:\r\n%s\r\n\r\nDo you want to open it now?",
     u"Einige Teile von <product> konnten nicht installiert werden.\r\n\r\nDie Einzelheiten stehen "
     u"im Installationsprotokoll:\r\n%s\r\n\r\nMöchten Sie es jetzt öffnen?"},
    {41, "title of message 40", "", "",
     u"Installation incomplete",
     u"Installation unvollständig"},
    {42, "text of the summary page and of the completion message", "", "",
     u"<product> has been installed on your computer.",
     u"<product> wurde auf Ihrem Computer installiert."},
    {43, "title of the summary page and the completion message; last line of the log", "", "",
     u"Installation complete",
     u"Installation abgeschlossen"},
    {44, "licence page title", "", "",
     u"License Agreement",
     u"Lizenzvereinbarung"},
    {45, "licence page: accept button", "", "",
     u"I Agree",
     u"Annehmen"},
    {46, "licence page: decline button", "", "",
     u"I Decline",
     u"Ablehnen"},
    {47, "licence page text", "", "",
     u"Please read the following license agreement carefully. You must accept it to install <product>.",
     u"Bitte lesen Sie die folgende Lizenzvereinbarung sorgfältig. Sie müssen sie annehmen, um "
     u"<product> zu installieren."},
    {48, "button: go on to the next page", "", "",
     u"Next",
     u"Weiter"},
    {49, "button: cancel", "", "",
     u"Cancel",
     u"Abbrechen"},
    {50, "readme page title", "", "",
     u"Information",
     u"Informationen"},
    {51, "readme page text", "", "",
     u"Please read the following important information before you continue.",
     u"Bitte lesen Sie die folgenden wichtigen Informationen, bevor Sie fortfahren."},
    {52, "button: browse for a folder", "", "",
     u"Browse...",
     u"Durchsuchen..."},
    {53, "uninstaller: the question before anything is removed", "", "",
     u"Do you really want to remove <product> and all of its components from your computer?",
     u"Möchten Sie <product> und alle zugehörigen Komponenten wirklich von Ihrem Computer entfernen?"},
    {54, "progress page title and status while files are installed", "", "",
     u"Installing <product>...",
     u"<product> wird installiert..."},
    {55, "uninstaller: title of its windows and questions", "", "",
     u"Uninstall <product>",
     u"<product> deinstallieren"},
    {56, "uninstaller: shown before the name of a font it is about to remove", "", "",
     u"The following font was installed with <product>:",
     u"Die folgende Schriftart wurde mit <product> installiert:"},
    {57, "uninstaller: shown after the name of that font", "", "",
     u"Do you want to remove it? Other programs may still use it.",
     u"Möchten Sie sie entfernen? Andere Programme verwenden sie möglicherweise noch."},
    {58, "uninstaller: a file could not be deleted (followed by its path)", "", "",
     u"Could not delete",
     u"Löschen fehlgeschlagen:"},
    {59, "uninstaller: shown after the name of an unused shared file", "", "",
     u"Do you want to remove it? Programs that still need it may stop working.",
     u"Möchten Sie sie entfernen? Programme, die sie noch benötigen, funktionieren dann "
     u"möglicherweise nicht mehr."},
    {61, "the product refuses this version of Windows", "s", "name of the operating system",
     u"<product> cannot be installed on %s.",
     u"<product> kann unter %s nicht installiert werden."},
    {62, "status while the installation data is checked", "", "",
     u"Checking the installation data...",
     u"Die Installationsdaten werden geprüft..."},
    {63, "extra licence text shown before the project's own (empty: none)", "", "",
     u"",
     u""},
    {64, "extra readme text shown before the project's own (empty: none)", "", "",
     u"",
     u""},
    {65, "greeting page title; caption of pages with a header band", "", "",
     u"<product> Setup",
     u"Installation von <product>"},
    {66, "destination folder check: folder cannot be used", "", "",
     u"<product> cannot be installed in this folder. Please choose another folder.",
     u"<product> kann nicht in diesem Ordner installiert werden. Bitte wählen Sie einen anderen Ordner."},
    {67, "uninstaller: status while fonts are removed", "", "",
     u"Removing fonts...",
     u"Schriftarten werden entfernt..."},
    {68, "uninstaller: status while files are removed", "", "",
     u"Removing files...",
     u"Dateien werden entfernt..."},
    {69, "uninstaller: status while registry entries are removed", "", "",
     u"Removing registry entries...",
     u"Registrierungseinträge werden entfernt..."},
    {70, "uninstaller: status while file associations are removed", "", "",
     u"Removing file associations...",
     u"Dateizuordnungen werden entfernt..."},
    {71, "uninstaller: progress window text", "", "",
     u"Please wait while <product> is being removed from your computer.",
     u"Bitte warten Sie, während <product> von Ihrem Computer entfernt wird."},
    {72, "question before an existing installation is replaced", "", "",
     u"Please make sure that <product> is not running.\r\n\r\nDo you want to continue?",
     u"Bitte stellen Sie sicher, dass <product> nicht ausgeführt wird.\r\n\r\nMöchten Sie fortfahren?"},
    {73, "destination folder check: root folder of a drive", "", "",
     u"Setup cannot install into the root folder of a drive. Please choose a sub-folder.",
     u"Das Setup kann nicht in das Stammverzeichnis eines Laufwerks installieren. Bitte wählen "
     u"Sie einen Unterordner."},
    {74, "uninstaller: question whether to restart", "", "",
     u"Your computer must be restarted to finish removing <product>.\r\n\r\nDo you want to restart it now?",
     u"Ihr Computer muss neu gestartet werden, um das Entfernen von <product> abzuschließen."
     u"\r\n\r\nMöchten Sie ihn jetzt neu starten?"},
    {75, "password page title", "", "",
     u"Password",
     u"Kennwort"},
    {76, "password page text", "", "",
     u"This installation is protected by a password. Please enter the password to continue.",
     u"Diese Installation ist durch ein Kennwort geschützt. Bitte geben Sie das Kennwort ein, um "
     u"fortzufahren."},
    {77, "status while a component is registered; <file> is its path", "", "",
     u"Registering <file>...",
     u"<file> wird registriert..."},
    {78, "status while registry entries are written", "", "",
     u"Writing registry entries...",
     u"Registrierungseinträge werden geschrieben..."},
    {79, "button: yes", "", "",
     u"Yes",
     u"Ja"},
    {80, "button: no", "", "",
     u"No",
     u"Nein"},
    {81, "the product needs the other kind of Windows (32-bit or 64-bit)", "", "",
     u"This version of <product> cannot be installed on this computer: it is made for a "
     u"different kind of Windows (32-bit or 64-bit). Please use the setup that matches your system.",
     u"Diese Version von <product> kann auf diesem Computer nicht installiert werden: Sie ist für "
     u"eine andere Windows-Art (32-Bit oder 64-Bit) bestimmt. Bitte verwenden Sie das passende Setup "
     u"für Ihr System."},
    {82, "language page text", "", "",
     u"Please choose the language of the installation:",
     u"Bitte wählen Sie die Sprache der Installation:"},
    {83, "summary page: open the product's document", "", "",
     u"Show the documentation",
     u"Dokumentation anzeigen"},
    {84, "summary page: start the product", "", "",
     u"Start <product> now",
     u"<product> jetzt starten"},
    {85, "summary page: view the installation log", "", "",
     u"View the installation log",
     u"Installationsprotokoll anzeigen"},
    {86, "caption of the installation log's shortcut", "", "",
     u"<product> Installation Log",
     u"Installationsprotokoll von <product>"},
    {87, "summary page: open the product's second document or web address", "", "",
     u"Visit the <product> website",
     u"Website von <product> besuchen"},
    {88, "Start menu folder page text and folder browser prompt", "", "",
     u"Choose the Start menu folder for the shortcuts of <product>.",
     u"Wählen Sie den Startmenü-Ordner für die Verknüpfungen von <product>."},
    {89, "Start menu folder page title", "", "",
     u"Start Menu Folder",
     u"Startmenü-Ordner"},
    {90, "button: start the installation", "", "",
     u"Install",
     u"Installieren"},
    {91, "another installation is already running", "", "",
     u"Another installation is already running. Please wait until it has finished, then run "
     u"this setup again.",
     u"Eine andere Installation läuft bereits. Bitte warten Sie, bis sie beendet ist, und starten "
     u"Sie dieses Setup dann erneut."},
    {92, "destination folder page: label of the space needed", "", "",
     u"Space required:",
     u"Benötigter Speicherplatz:"},
    {93, "destination folder page: label of the space available", "", "",
     u"Space available:",
     u"Verfügbarer Speicherplatz:"},
    {94, "language page title", "", "",
     u"Setup Language",
     u"Setup-Sprache"},
    {95, "summary page: finish button", "", "",
     u"Finish",
     u"Fertig stellen"},
    {96, "destination folder check: characters not allowed in a folder name", "", "",
     u"The folder name contains characters that are not allowed: / * ? \" < > |",
     u"Der Ordnername enthält unzulässige Zeichen: / * ? \" < > |"},
    {97, "status while a system restore point is created", "", "",
     u"Creating a system restore point...",
     u"Ein Systemwiederherstellungspunkt wird erstellt..."},
    {99, "a program must be closed before the installation goes on", "s", "program name",
     u"Please close %s before you continue.\r\n\r\nClick Retry when it is closed, or Cancel to "
     u"stop the installation.",
     u"Bitte schließen Sie %s, bevor Sie fortfahren.\r\n\r\nKlicken Sie auf Wiederholen, wenn es "
     u"geschlossen ist, oder auf Abbrechen, um die Installation zu beenden."},
    {100, "button: retry", "", "",
     u"Retry",
     u"Wiederholen"},
    {101, "uninstaller: the user cancelled", "", "",
     u"The uninstallation was cancelled. <product> has not been removed.",
     u"Die Deinstallation wurde abgebrochen. <product> wurde nicht entfernt."},
    {102, "password page: wrong password", "", "",
     u"The password is not correct. Please try again.",
     u"Das Kennwort ist nicht richtig. Bitte versuchen Sie es erneut."},
    {103, "greeting page subtitle in the header band style", "", "",
     u"Welcome",
     u"Willkommen"},
    {104, "must-uninstall page: cancel button (uninstaller's support offer: continue button)", "",
     "", u"Cancel", u"Abbrechen"},
    {105, "greeting page link; <a>...</a> marks the link to the product's web address", "", "",
     u"Visit the <a><product> website</a> for more information.",
     u"Weitere Informationen finden Sie auf der <a>Website von <product></a>."},
    {106, "an installed newer version may not be replaced by this one", "s",
     "lowest version that may replace it",
     u"A newer version of <product> is installed. It can only be replaced by version %s or later.",
     u"Eine neuere Version von <product> ist installiert. Sie kann nur durch Version %s oder "
     u"neuer ersetzt werden."},
    {107, "uninstaller: a program must be closed before it goes on", "s", "program name",
     u"Please close %s before you continue.\r\n\r\nClick Retry when it is closed, or Cancel to "
     u"stop the uninstallation.",
     u"Bitte schließen Sie %s, bevor Sie fortfahren.\r\n\r\nKlicken Sie auf Wiederholen, wenn es "
     u"geschlossen ist, oder auf Abbrechen, um die Deinstallation zu beenden."},
    {108, "uninstaller: status while installed packages are removed", "", "",
     u"Removing installed packages...",
     u"Installierte Pakete werden entfernt..."},
    {109, "must-uninstall page text (uninstaller: support offer text)", "", "",
     u"An earlier version of <product> must be removed before this version can be installed."
     u"\r\n\r\nClick Uninstall to remove it now. Setup will start again when it has finished.",
     u"Eine frühere Version von <product> muss entfernt werden, bevor diese Version installiert "
     u"werden kann.\r\n\r\nKlicken Sie auf Deinstallieren, um sie jetzt zu entfernen. Das Setup "
     u"startet danach erneut."},
    {110, "must-uninstall page: uninstall button (uninstaller: support offer title and button)", "",
     "", u"Uninstall", u"Deinstallieren"},
    {111, "uninstaller: title of the cancellation notice", "", "",
     u"Uninstallation cancelled",
     u"Deinstallation abgebrochen"},
    {113, "status when the installation starts", "", "",
     u"Starting the installation of <product>...",
     u"Die Installation von <product> beginnt..."},
    {114, "wizard header and closing text, replacing the project's own when not empty", "", "",
     u"",
     u""},
};

}  // namespace

// Returns the table itself, in ascending number order and without entries for the gaps; callers
// that want one message by number use findDefaultMessage instead of indexing this list.
const std::vector<DefaultMessage>& defaultMessages() { return kMessages; }

// Binary search by number: lower_bound finds the first entry whose number is not below the one
// asked for, and that entry counts only when its number matches exactly. This relies on the table
// staying sorted in ascending order with no number twice; an entry placed out of order would make
// lookups of its neighbours miss.
const DefaultMessage* findDefaultMessage(int number) {
  // The comparator receives the entry first and the searched number second, the order in which
  // lower_bound passes them.
  auto found = std::lower_bound(kMessages.begin(), kMessages.end(), number,
                                [](const DefaultMessage& m, int n) { return m.number < n; });
  // Worked cases: 13 finds its own entry; 12 lands on entry 13 and gives null; 115 runs past the
  // last entry, 114, and gives null through the end check; -1 lands on entry 0 and gives null.
  return found != kMessages.end() && found->number == number ? &*found : nullptr;
}

// One more than the highest number, which is the last entry's because the table is sorted: 114 + 1
// gives 115 slots, although numbers such as 12, 26 and 36 have no entry. It reads back(), so the
// table must not be empty.
int defaultMessageCount() { return kMessages.back().number + 1; }

// Matches a two-letter code or a full name regardless of case, e.g. "English" or "EN" for English
// and "Deutsch" or "de" for German.
std::optional<BaseLanguage> baseLanguageFromName(std::string_view name) {
  std::string lower;
  // Each byte goes through unsigned char first, since passing a negative char to std::tolower is
  // undefined.
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "en" || lower == "english") return BaseLanguage::English;
  if (lower == "de" || lower == "german" || lower == "deutsch") return BaseLanguage::German;
  // Any other name, including an empty one, gives no language, so a caller can tell an unknown
  // name from a known one.
  return std::nullopt;
}

// Gives the short codes that baseLanguageFromName accepts, so
// baseLanguageFromName(baseLanguageCode(x)) returns x for both languages. Every value other than
// German maps to "en".
const char* baseLanguageCode(BaseLanguage language) {
  return language == BaseLanguage::German ? "de" : "en";
}

// Builds a list indexed directly by message number, so texts[n] is message n in the chosen
// language. Numbers without an entry keep an empty string, and so do messages 63, 64 and 114,
// whose texts are empty in both languages. This list alone therefore cannot tell a missing number
// from an empty text; findDefaultMessage can.
std::vector<std::u16string> defaultMessageTexts(BaseLanguage language) {
  // Sized by defaultMessageCount, 115 slots with the current table, so that the highest number
  // still has a slot.
  std::vector<std::u16string> texts(static_cast<size_t>(defaultMessageCount()));
  for (const DefaultMessage& message : kMessages) {
    // The index is always in range, because no entry's number exceeds that of the last entry,
    // which set the size. Any language other than German takes the English text.
    texts[static_cast<size_t>(message.number)] =
        language == BaseLanguage::German ? message.german : message.english;
  }
  // The texts keep their placeholders such as "<product>" and "%s" as they are; nothing here fills
  // them in.
  return texts;
}

}  // namespace tessaron::builder
