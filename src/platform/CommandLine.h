// Reading the editor's command line: one file name, -L<line> and -P.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The name of a new, unnamed document.
inline constexpr const char* kNoNameText = "[noname]";

struct CommandLine {
    // Full path of the file to open, or kNoNameText.
    std::string CurrentFileName = kNoNameText;
    // Line number from -L (counted from 1), or -1 for none.
    int32_t StartLine = -1;
    // Set by -P: print the document as soon as the program runs.
    bool PrintOnStart = false;
    // Whether a file name was given (and accepted).
    bool FileGiven = false;
    // Set when the first file name could not be taken: its full path would
    // not fit PATH_MAX, or the current directory is unknown. No file is
    // opened then; the name is never cut into another one.
    bool FileNameRefused = false;
};

// Reads the tokens (the program's arguments without the program name), in
// order. An empty token ends the scan. A token that begins with '-' is an
// option, decided by the letter after the '-' in either case: L reads the
// whole rest as a number (decimal, or hexadecimal after '$') and takes it
// when it is above 0, a later one replacing an earlier one; P sets
// PrintOnStart whatever follows it; anything else is ignored. Every other
// token is a file name; the first one counts and is expanded to a full path
// with its case kept, later ones are ignored.
CommandLine ReadCommandLine(const std::vector<std::string>& tokens);
// The same from main()'s arguments (argv[0] is skipped).
CommandLine ReadCommandLine(int argc, const char* const* argv);
