// Which characters the find and replace fields take.
#include "search/ui/FieldChars.h"

#include "platform/Charset.h"
#include "platform/ui/Beep.h"

bool SearchFieldTakes(char32_t code) {
    const std::optional<unsigned char> byte = UnicodeToCp1252(code);
    return byte.has_value() && *byte != 0;
}

QValidator::State SearchFieldValidator::validate(QString& input, int& /*pos*/) const {
    for (char32_t code : input.toUcs4()) {
        if (!SearchFieldTakes(code)) {
            StandardBeep();
            return Invalid;
        }
    }
    return Acceptable;
}
