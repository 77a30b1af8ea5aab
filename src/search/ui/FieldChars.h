// Which characters the find and replace fields take, and the validator that
// refuses the others with the beep as they are typed or pasted.
#pragma once

#include <QValidator>

// True when a character typed into the find or replace field can be
// searched for: the fields hold 8-bit text of code page 1252, so a character
// it cannot hold would silently turn into another one.
// In the UTF-8 view the fields hold UTF-8 and take every character but NUL.
bool SearchFieldTakes(char32_t code, bool utf8 = false);

class SearchFieldValidator : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;
    SearchFieldValidator(QObject* parent, bool utf8) : QValidator(parent), utf8_(utf8) {}

    // Invalid (the edit is not taken) with the standard beep when the text
    // holds a character SearchFieldTakes refuses.
    State validate(QString& input, int& pos) const override;

private:
    bool utf8_ = false;
};
