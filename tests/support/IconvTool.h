// The iconv program, for tests that check a conversion against what it makes.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/FileBytes.h"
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
    return ReadAll(out);
}

// What iconv reads in every byte from 0x20 to 0xFF of a single-byte set,
// each byte alone on a line: its one character, or kNoCharacter where
// iconv left it out. None when the program fails.
inline constexpr char32_t kNoCharacter = 0xFFFFFFFF;
inline constexpr int kFirstReadByte = 0x20;
inline std::optional<std::vector<char32_t>> IconvByteReading(const std::string& set) {
    constexpr int kByteValues = 256;
    std::string lines;
    for (int b = kFirstReadByte; b < kByteValues; ++b) {
        lines.push_back(static_cast<char>(b));
        lines.push_back('\n');
    }
    const std::optional<std::string> utf32 = RunIconv(set, "UTF-32LE", lines, true);
    if (!utf32 || utf32->size() % 4 != 0)
        return std::nullopt;
    std::vector<char32_t> reading;
    std::vector<char32_t> line;
    for (size_t i = 0; i < utf32->size(); i += 4) {
        char32_t code = 0;
        for (size_t k = 4; k-- > 0;)
            code = (code << 8) | static_cast<unsigned char>((*utf32)[i + k]);
        if (code != U'\n') {
            line.push_back(code);
            continue;
        }
        reading.push_back(line.size() == 1 ? line[0] : kNoCharacter);
        line.clear();
    }
    return reading;
}
