/*
 * Turns the numbered program-item strings into commands with titles, and writes the registration
 * file built from them. ProgramItems splits each string at the '|' and lets ExpandDirKey place the
 * command, dropping an item that cannot be placed. RegistrationLines takes the first item left as
 * the program, and WriteRegistrationFile joins those lines and stores them in the destination.
 */
#include "setup/ProgramItems.h"

#include "setup/InstallFiles.h"
#include "setup/SetupStrings.h"

namespace setup {

namespace {

constexpr char kItemSeparator = '|';
constexpr const char* kRegistrationFile = "SCRIVO.REG";
constexpr const char* kLineEnd = "\r\n";
constexpr const char* kClassKey = "HKEY_CLASSES_ROOT\\scrivofile";

}  // namespace

// With "INSTDIR\scrivo|Title" and the destination /opt/scrivo, the command becomes
// /opt/scrivo/scrivo. Without a '|' the whole text is the command and the title stays empty.
std::vector<ProgramItem> ProgramItems(const SetupPlaces& places) {
    std::vector<ProgramItem> items;
    const int count = SetupNumber(kStrItemCount);
    for (int i = 0; i < count; ++i) {
        const std::string text = SetupString(kStrFirstItem + i, kItemChars);
        const size_t bar = text.find(kItemSeparator);
        const auto command = ExpandDirKey(text.substr(0, bar), places);
        if (command) {
            items.push_back(
                {*command, bar == std::string::npos ? std::string() : text.substr(bar + 1)});
        }
    }
    return items;
}

std::string ProgramFileName() {
    // The cut to 24 characters may shorten the title, but "INSTDIR\scrivo|" takes only 15, so the
    // result is still "scrivo".
    const std::string text = SetupString(kStrFirstItem, kItemNameChars);
    const std::string command = text.substr(0, text.find(kItemSeparator));
    const size_t slash = command.rfind('\\');
    return slash == std::string::npos ? command : command.substr(slash + 1);
}

std::vector<std::string> RegistrationLines(const SetupPlaces& places) {
    const auto items = ProgramItems(places);
    // With no usable item the commands name the destination directory itself.
    const std::string program = items.empty() ? places.destDir : items.front().command;
    const std::string product = SetupString(kStrProduct);
    return {"REGEDIT",
            "",
            "Registration File for " + product,
            "",
            std::string(kClassKey) + " = " + product,
            std::string(kClassKey) + "\\shell\\open\\command = " + program + " %1",
            std::string(kClassKey) + "\\shell\\print\\command = " + program + " -p %1"};
}

bool WriteRegistrationFile(const SetupPlaces& places) {
    std::string text;
    for (const std::string& line : RegistrationLines(places)) {
        text += line;
        text += kLineEnd;
    }
    const auto path = JoinInside(places.destDir, kRegistrationFile);
    if (!path) {
        return false;
    }
    return WriteInstalledFile(*path, text);
}

}  // namespace setup
