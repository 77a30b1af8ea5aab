// PatternCheck: a dialog's check of a regular expression before it closes.
// An invalid pattern is reported with the library's text and the place where
// it stopped, and the field gets the focus with its text selected from that
// place, so the user mends it in a dialog that stays open.
#pragma once

#include <QString>

#include <cstddef>

class QLineEdit;
class QWidget;
class RegexPattern;

// The index in text (UTF-16 units) of the character that starts at byte
// offset of its bytes: UTF-8 with utf8, else one byte a character (code page
// 1252 or 437). An offset at or past the end gives the text's length.
int FieldIndexOfByte(const QString& text, size_t offset, bool utf8);

// The message for an invalid pattern whose error lies before the character
// at index: "\nRegular expression error at offset <index>:\n<library text>".
QString BadPatternText(const RegexPattern& pattern, int index);

// False when pattern compiled (or failed for another reason than its text).
// Otherwise shows BadPatternText over dialog with caption, puts the focus
// into field and selects its text from the error's place to the end, and
// returns true: the dialog must stay open.
bool RefuseBadPattern(QWidget* dialog, const QString& caption, QLineEdit* field,
                      const RegexPattern& pattern, bool utf8);
