// Which characters the find and replace fields take, and the validator that
// refuses the others with the beep as they are typed or pasted.
#pragma once

#include <QValidator>

#include "text/ClipConvert.h"

// True when a character typed into the find or replace field can be
// searched for: the fields hold 8-bit text of the text view's code page, so
// a character it cannot hold would silently turn into another one.
// In the UTF-8 view the fields hold UTF-8 and take every character but NUL.
bool SearchFieldTakes(char32_t code, TextCharset charset = TextCharset::Ansi);

class SearchFieldValidator : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;
    SearchFieldValidator(QObject* parent, TextCharset charset)
        : QValidator(parent), charset_(charset) {}

    // Invalid (the edit is not taken) with the standard beep when the text
    // holds a character SearchFieldTakes refuses.
    State validate(QString& input, int& pos) const override;

private:
    TextCharset charset_ = TextCharset::Ansi;
};
