// Which characters the find and replace fields take, and the validator that
// refuses the others with the beep as they are typed or pasted.
#pragma once

#include <QValidator>

// True when a character typed into the find or replace field can be
// searched for: the fields hold 8-bit text of code page 1252, so a character
// it cannot hold would silently turn into another one.
bool SearchFieldTakes(char32_t code);

class SearchFieldValidator : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;

    // Invalid (the edit is not taken) with the standard beep when the text
    // holds a character SearchFieldTakes refuses.
    State validate(QString& input, int& pos) const override;
};
