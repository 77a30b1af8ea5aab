// Template codes and margin fields of the page setup.
#include "print/PageSetup.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Edits heading templates as plain strings and converts margins between typed text and whole
// hundredths of a centimetre. The template functions share one exact-case search and cover both
// cases by running it a second time for the lower-case letter. FormatMargin writes a comma and
// ParseMargin takes comma or point, so a margin shown reads back as the same number up to the 50
// cm limit.
constexpr char kCodeMark = '&';
constexpr size_t kMarginFieldMax = 14;
constexpr double kHundredths = 100.0;
constexpr double kMarginMaxCm = 50.0;

size_t FindCode(std::string_view tmpl, char letter) {
    // Ends one short so that tmpl[i + 1] exists; a mark in the last place is no code.
    for (size_t i = 0; i + 1 < tmpl.size(); ++i) {
        if (tmpl[i] == kCodeMark && tmpl[i + 1] == letter) {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

bool TemplateHasCode(std::string_view tmpl, char letter) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    return FindCode(tmpl, upper) != std::string_view::npos ||
           FindCode(tmpl, lower) != std::string_view::npos;
}

std::string AddTemplateCode(std::string_view tmpl, char letter) {
    std::string text(tmpl.substr(0, kTemplateMax));
    const char code[] = {' ', ' ', kCodeMark,
                         static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))};
    for (const char ch : code) {
        if (text.size() >= kTemplateMax) {
            break;
        }
        text.push_back(ch);
    }
    return text;
}

std::string RemoveTemplateCode(std::string_view tmpl, char letter) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    size_t at = FindCode(tmpl, upper);
    if (at == std::string_view::npos) {
        at = FindCode(tmpl, lower);
    }
    std::string text(tmpl);
    if (at == std::string_view::npos) {
        return text;
    }
    size_t start = at;
    // In "Doc  &P" the mark is at 5 and start moves back to 3, so four characters go and "Doc" is
    // left.
    while (start > 0 && text[start - 1] == ' ') {
        --start;
    }
    text.erase(start, at + 2 - start);
    return text;
}

std::string FormatMargin(uint16_t hundredths) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%u,%02u", hundredths / 100u, hundredths % 100u);
    return buffer;
}

std::optional<uint16_t> ParseMargin(std::string_view text) {
    std::string field(text.substr(0, kMarginFieldMax));
    for (char& ch : field) {
        if (ch == ',') {
            ch = '.';
        }
    }
    // A number and nothing but blanks around it, read the same way
    // whatever the locale.
    size_t first = field.find_first_not_of(' ');
    size_t last = field.find_last_not_of(' ');
    if (first == std::string::npos) {
        return std::nullopt;
    }
    const char* begin = field.data() + first;
    const char* stop = field.data() + last + 1;
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(begin, stop, value, std::chars_format::fixed);
    // A second separator, as in "1,2,3", leaves ptr short of stop; from_chars also accepts "inf"
    // and "nan", which isfinite turns away.
    if (ec != std::errc() || ptr != stop || !std::isfinite(value) || value < 0.0 ||
        value > kMarginMaxCm) {
        return std::nullopt;
    }
    // Rounded because 0.29 * 100 comes out just below 29 and a bare cast would give 28; the range
    // check keeps the result within uint16_t.
    return static_cast<uint16_t>(std::lround(value * kHundredths));
}
