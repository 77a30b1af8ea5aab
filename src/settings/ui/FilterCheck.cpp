// The check of a file filter's pattern.
#include "settings/ui/FilterCheck.h"

#include <string>

#include "platform/Tokens.h"

namespace {

constexpr char kSpecSeparators[] = ",;";
constexpr char kExtensionDot = '.';

// The characters of a DOS file name besides letters and digits, and the
// accented letters of the ANSI set the old file system took.
constexpr std::string_view kSpecPunctuation = "#$%&'()*-.?@_{}~";
constexpr unsigned char kAnsiSpecLetters[] = {196, 214, 220, 223, 228, 246, 252};

bool ValidSpec(std::string_view fileSpec) {
    const size_t dot = fileSpec.find(kExtensionDot);
    if (dot == std::string_view::npos || dot == 0)
        return false;
    if (fileSpec.find(kExtensionDot, dot + 1) != std::string_view::npos)
        return false;
    for (const char ch : fileSpec) {
        if (!AllowedSpecChar(static_cast<unsigned char>(ch)))
            return false;
    }
    return dot <= static_cast<size_t>(kSpecNameMax) &&
           fileSpec.size() - dot - 1 <= static_cast<size_t>(kSpecExtensionMax);
}

}  // namespace

bool AllowedSpecChar(unsigned char ch) {
    if (ch >= 'a' && ch <= 'z')
        ch = static_cast<unsigned char>(ch - 'a' + 'A');
    if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))
        return true;
    if (ch != 0 && kSpecPunctuation.find(static_cast<char>(ch)) != std::string_view::npos)
        return true;
    for (const unsigned char letter : kAnsiSpecLetters) {
        if (ch == letter)
            return true;
    }
    return false;
}

bool ValidPattern(std::string_view text) {
    if (text.empty())
        return false;
    // The scan cuts its string in place, so it works on a copy.
    std::string copy(text);
    TokenScan scan;
    for (char* token = SplitToken(scan, copy.data(), kSpecSeparators, true); token != nullptr;
         token = SplitToken(scan, nullptr, kSpecSeparators, true)) {
        if (!ValidSpec(token))
            return false;
    }
    return true;
}
