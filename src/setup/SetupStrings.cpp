/*
 * Looks up the installer's texts by number and fills in their placeholders. The table is fixed at
 * compile time; the default destination alone is computed on request, because it depends on the
 * user. A number without a text gives an empty string, which SetupNumber turns into 0, so an
 * optional entry can simply be absent.
 */
#include "setup/SetupStrings.h"

#include "platform/NumberText.h"
#include "setup/SetupPlaces.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace setup {

namespace {

// Find takes the first match, so the order of entries does not matter, but the numbers do.
// ProgramItems counts up from 301 as far as string 300 says, so a new item needs the next number
// and a higher count. The icon's file entry has to stay 402, where RunSetup reads it.
struct Entry {
    int id;
    const char* text;
};

// clang-format off
constexpr Entry kTable[] = {
    {201, "Tarn Quillet"},
    {203, "Quillet"},
    {300, "1"},
    {301, "INSTDIR\\scrivo|Tarn Quillet"},
    {400, "4"},
    {401, "INSTDIR\\scrivo"},
    {402, "INSTDIR\\scrivo.png"},
    {403, "WINDOWS\\SCRIVO.INI"},
    {404, "INSTDIR\\README.TXT"},
    {1001, "Setup ..."},
    {1002, "Information:"},
    {1003, "Setup "},
    {1004, "was cancelled !"},
    {1005, "was successful !\n\n"},
    {1006, "Now you can start %s\nfrom its installation directory\nor a file manager."},
    {1007, "Now you can select menu group \"%s\"\nof the application menu and start \"%s\" !"},
    {1008, "Confirm:"},
    {1009, "File\n%s\nalready exists !\nOverwrite?"},
    {1010, "Setup - Error:"},
    {1011, "File\n"},
    {1012, "\ncannot be found / copied !"},
    {1013, "\ncannot be created / overwritten\n - possible read only !"},
    {1014, "\ncannot be found !\nCheck disk in your setup drive and\nyour selected drives/ directories !"},
    {1015, "Cannot insert program into\nprogram group "},
    {1016, " !"},
    {1017, "Setup: Help ..."},
    {1018, "Cannot reach the desktop's application menu - \nInserting the program into a menu group\nis not possible !"},
    {1019, "Installation program and the program to be\ninstalled need Qt %s or higher !"},
    {1020, "File\n%s\nalready exists as a link to\n%s !\nReplace the link (the file it points to stays as it is)?"},
    {1021, "The command \"%s\" starts it too:\na link to it is in %s."},
    {1022, "\nIf the command is not found, log in again\nor add %s to your PATH."},
};
// clang-format on

const Entry* Find(int id) {
    const auto it = std::find_if(std::begin(kTable), std::end(kTable),
                                 [id](const Entry& e) { return e.id == id; });
    return it == std::end(kTable) ? nullptr : it;
}

}  // namespace

bool HasSetupString(int id) {
    return id == kStrDefaultDestination || Find(id) != nullptr;
}

std::string SetupString(int id, int maxChars) {
    std::string text;
    if (id == kStrDefaultDestination) {
        text = DefaultDestination();
    } else if (const Entry* e = Find(id)) {
        text = e->text;
    }
    // The limit counts bytes, and 0 leaves the text whole.
    if (maxChars > 0 && text.size() > static_cast<size_t>(maxChars)) {
        text.resize(static_cast<size_t>(maxChars));
    }
    return text;
}

int SetupNumber(int id) {
    return ParseInt32(SetupString(id)).value_or(0);
}

// A text with two placeholders and only one argument gets the empty default in the second.
std::string FormatSetupString(int id, const std::string& first, const std::string& second) {
    std::string text = SetupString(id);
    size_t from = 0;
    for (const std::string* arg : {&first, &second}) {
        const size_t at = text.find("%s", from);
        if (at == std::string::npos) {
            break;
        }
        text.replace(at, 2, *arg);
        // Searching on behind the inserted text keeps a "%s" within an argument from being filled:
        // "a %s b %s" with "x%s" and "y" gives "a x%s b y".
        from = at + arg->size();
    }
    return text;
}

}  // namespace setup
