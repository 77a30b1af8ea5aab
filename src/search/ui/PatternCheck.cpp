// PatternCheck: the message and the selection of a bad pattern.
#include "search/ui/PatternCheck.h"

#include <QLineEdit>
#include <QWidget>

#include "platform/ui/Dialogs.h"
#include "search/RegexPattern.h"

namespace {

// The bytes a code point takes in the pattern.
size_t BytesOf(char32_t code, bool utf8) {
    // In a single-byte code page the byte offset and the count of characters agree.
    if (!utf8) {
        return 1;
    }
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// UTF-16 units of a code point.
int UnitsOf(char32_t code) {
    return code >= 0x10000 ? 2 : 1;
}

}  // namespace

// For "é(" in UTF-8 and offset 2, "é" adds two bytes but one unit; the loop then stops with index
// 1, the place of the bracket. Offset and index thus differ as soon as a character beyond ASCII
// precedes the error.
int FieldIndexOfByte(const QString& text, size_t offset, bool utf8) {
    size_t bytes = 0;
    int index = 0;
    for (char32_t code : text.toUcs4()) {
        if (bytes >= offset) {
            break;
        }
        bytes += BytesOf(code, utf8);
        index += UnitsOf(code);
    }
    return index;
}

QString BadPatternText(const RegexPattern& pattern, int index) {
    return QStringLiteral("\nRegular expression error at offset %1:\n%2")
        .arg(index)
        .arg(QString::fromUtf8(pattern.ErrorText().c_str()));
}

bool RefuseBadPattern(QWidget* dialog, const QString& caption, QLineEdit* field,
                      const RegexPattern& pattern, bool utf8) {
    if (pattern.Status() != kRegexBadPattern) {
        return false;
    }
    const QString text = field->text();
    const int index = FieldIndexOfByte(text, pattern.ErrorOffset(), utf8);
    MessageBoxFor(dialog, BadPatternText(pattern, index), caption, kMbOk | kMbIconExclamation);
    field->setFocus();
    // An error at the very end of the text gives the length 0: nothing is selected and the cursor
    // goes to the end.
    field->setSelection(index, static_cast<int>(text.size()) - index);
    return true;
}
