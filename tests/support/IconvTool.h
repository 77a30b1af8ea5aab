// The iconv program, for tests that check a conversion against what it makes.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "support/TempDir.h"

// Whether the iconv program can be run.
inline bool HaveIconvTool() {
    return std::system("iconv --version >/dev/null 2>&1") == 0;
}

// The bytes `iconv -f from -t to` makes of input; with omitInvalid (-c) the
// characters it cannot convert are left out. None when the program fails.
inline std::optional<std::string> RunIconv(const std::string& from, const std::string& to,
                                           const std::string& input, bool omitInvalid = false) {
    TempDir dir("scrivo-iconv");
    const std::string in = dir.File("in");
    const std::string out = dir.File("out");
    std::ofstream(in, std::ios::binary) << input;
    const std::string command = std::string("iconv") + (omitInvalid ? " -c" : "") + " -f '" + from +
                                "' -t '" + to + "' '" + in + "' > '" + out + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    // With -c iconv reports the characters it left out by its exit code.
    if (status != 0 && !(omitInvalid && WIFEXITED(status) && WEXITSTATUS(status) == 1))
        return std::nullopt;
    std::ifstream result(out, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(result), std::istreambuf_iterator<char>());
}
