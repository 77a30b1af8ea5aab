// The command line reader.
#include "platform/CommandLine.h"

#include <climits>
#include <string_view>

#include "platform/NumberText.h"
#include "platform/Paths.h"

namespace {

// Turns the program's arguments into a CommandLine in one pass. The argv overload copies the
// arguments into strings for the vector overload, which hands tokens starting with '-' to
// ReadOption and takes the first other one as the file name, so options may stand on either side
// of it.
constexpr char kOptionMark = '-';
// "-" and the letter that names the option; its value follows.
constexpr size_t kOptionHeadLength = 2;
constexpr size_t kOptionLetterIndex = 1;

void ReadOption(std::string_view token, CommandLine& result) {
    if (token.size() < kOptionHeadLength) {
        return;
    }
    const std::string_view rest = token.substr(kOptionHeadLength);
    switch (token[kOptionLetterIndex]) {
        case 'L':
        case 'l': {
            const auto line = ParseInt32(rest);
            // A rejected value leaves StartLine alone, so "-L12 -L0" keeps 12.
            if (line && *line > 0) {
                result.StartLine = *line;
            }
            break;
        }
        case 'P':
        case 'p':
            result.PrintOnStart = true;
            break;
        default:
            break;
    }
}

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& tokens) {
    CommandLine result;
    bool sawFileName = false;
    for (const std::string& token : tokens) {
        if (token.empty()) {
            break;
        }
        if (token.front() == kOptionMark) {
            ReadOption(token, result);
            continue;
        }
        if (sawFileName) {
            continue;
        }
        // Set before the path is checked, so after a refused name a later one cannot take its
        // place.
        sawFileName = true;
        std::string full = ExpandPath(token);
        // PATH_MAX counts the terminator.
        if (full.empty() || full.size() >= PATH_MAX) {
            result.FileNameRefused = true;
            continue;
        }
        result.CurrentFileName = std::move(full);
        result.FileGiven = true;
    }
    return result;
}

CommandLine ReadCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> tokens;
    for (int i = 1; i < argc; ++i) {
        // A null pointer cannot initialise a string; as an empty token it ends the scan.
        tokens.emplace_back(argv[i] == nullptr ? "" : argv[i]);
    }
    return ReadCommandLine(tokens);
}
