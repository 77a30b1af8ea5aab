// Which characters the find and replace fields take.
#include "search/ui/FieldChars.h"

#include "platform/ui/Beep.h"

namespace {

// What a lone surrogate of the field's text turns into: nothing to search.
constexpr char32_t kReplacementChar = 0xFFFD;

}  // namespace

bool SearchFieldTakes(char32_t code, TextCharset charset) {
    if (charset.utf8)
        return code != 0 && code != kReplacementChar;
    const std::optional<unsigned char> byte = CharsetByte(code, charset);
    return byte.has_value() && *byte != 0;
}

QValidator::State SearchFieldValidator::validate(QString& input, int& /*pos*/) const {
    for (char32_t code : input.toUcs4()) {
        if (!SearchFieldTakes(code, charset_)) {
            StandardBeep();
            return Invalid;
        }
    }
    return Acceptable;
}
