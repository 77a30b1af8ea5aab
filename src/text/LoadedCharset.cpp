// LoadedCharset: the detector's guess for a loaded text.
#include "text/LoadedCharset.h"

#include <new>
#include <string>

#include "platform/CharsetDetect.h"

// Joins the first lines with LF into a sample for GuessCodePage. A text marked UTF-8 or UTF-16
// returns at once, so a caller must clear utf8 before it asks again; without a guess traits stay
// as they came.
void GuessLoadedCodePage(const LineStore& lines, TextTraits& traits) {
    if (traits.utf8 || traits.utf16) {
        return;
    }
    std::string start;
    try {
        start.reserve(kCharsetGuessBytes);
        for (int32_t i = 0; i < lines.Count() && start.size() < kCharsetGuessBytes; ++i) {
            if (const char* line = lines.Get(i)) {
                // The cut holds the text to kCharsetGuessBytes; the LF after it may go one byte
                // past.
                start.append(line, std::min(lines.LengthAt(i), kCharsetGuessBytes - start.size()));
            }
            start.push_back('\n');
        }
    } catch (const std::bad_alloc&) {
        return;  // without a guess the default holds
    }
    if (const std::optional<CodePageId> set = GuessCodePage(start.data(), start.size())) {
        traits.codePage = *set;
        traits.guessed = *set != CodePageId::Windows1252;
    }
}
