// The --help and --version texts.
#include "platform/ProgramInfo.h"

#include <string_view>

#include "platform/Version.h"

namespace {

// Looks through the arguments for the help and version options and returns the matching text,
// leaving the printing and exiting to the caller. The first match ends the search, so "--version
// --help" gives the version.
constexpr std::string_view kHelpOption = "--help";
constexpr std::string_view kVersionOption = "--version";

}  // namespace

std::string UsageText() {
    return "Usage: scrivo [FILE] [-L<line>] [-P]\n"
           "Tarn Quillet, an editor for text files and, in hexadecimal mode, any file.\n"
           "\n"
           "  FILE       the file to open; when the editor runs already, it opens it\n"
           "  -L<line>   put the cursor on line <line> (counted from 1)\n"
           "  -P         print FILE at once, without the print dialog\n"
           "  --help     show this text and exit\n"
           "  --version  show the version and exit\n";
}

std::string VersionText() {
    return std::string("Tarn Quillet (scrivo) ") + kProgramVersion + "\n";
}

std::optional<std::string> InfoOptionText(int argc, const char* const* argv) {
    // Index 0 is skipped as the program's name. The null test must precede the look at the first
    // character, and an empty argument ends the scan, so a "--help" behind it gives nothing.
    for (int i = 1; i < argc && argv[i] != nullptr && argv[i][0] != '\0'; ++i) {
        const std::string_view argument = argv[i];
        if (argument == kHelpOption) {
            return UsageText();
        }
        if (argument == kVersionOption) {
            return VersionText();
        }
    }
    return std::nullopt;
}
