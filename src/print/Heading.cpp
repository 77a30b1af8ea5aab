// Composing the heading texts of a print job.
#include "print/Heading.h"

#include <cctype>

#include "platform/Paths.h"

namespace {

// Expands a heading template once per job into a text and the position of a placeholder digit,
// which is then exchanged for the real number page by page.
constexpr char kCodeMark = '&';

}  // namespace

Heading ComposeHeading(std::string_view tmpl, std::string_view documentName,
                       const LocalDateTime& now) {
    Heading heading;
    if (tmpl.empty()) {
        return heading;
    }
    std::string& text = heading.text;
    const auto append = [&text](std::string_view part) {
        // The loop runs only while text is shorter than kHeadingMax, so the subtraction cannot
        // wrap; with 95 characters already there, a long name adds just its first 4.
        text.append(part.substr(0, kHeadingMax - text.size()));
    };
    for (size_t i = 0; i < tmpl.size() && text.size() < kHeadingMax; ++i) {
        if (tmpl[i] != kCodeMark || i + 1 >= tmpl.size()) {
            text.push_back(tmpl[i]);
            continue;
        }
        switch (std::toupper(static_cast<unsigned char>(tmpl[i + 1]))) {
            case 'N':
                append(NamePart(documentName));
                break;
            case 'D':
                append(FormatDate(now.year, now.month, now.day));
                break;
            case 'T':
            case 'U':
                append(FormatTime(now.hour, now.minute));
                break;
            case 'P':
            case 'S':
                heading.pagePos = static_cast<int32_t>(text.size());
                text.push_back('1');
                break;
            default:
                text.push_back(kCodeMark);
                // Only the mark is used up here, so in "&&N" the first "&" is copied and the
                // second still starts the name code.
                continue;  // the next character is copied as it is
        }
        ++i;
    }
    return heading;
}

std::string HeadingForPage(const Heading& heading, int32_t page) {
    if (heading.pagePos < 0) {
        return heading.text;
    }
    const auto pos = static_cast<size_t>(heading.pagePos);
    std::string text = heading.text.substr(0, pos);
    text += std::to_string(page);
    // Skips the placeholder itself: "Page 1" with pagePos 5 becomes "Page 12" on page 12.
    text += heading.text.substr(pos + 1);
    if (text.size() > kHeadingMax) {
        text.resize(kHeadingMax);
    }
    return text;
}
