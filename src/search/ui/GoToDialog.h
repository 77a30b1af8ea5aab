// The go-to dialog (resource 402): a line number in text mode, a byte address
// in hex mode, with the history of earlier entries and the valid range.
#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>

#include "search/ui/SearchDialogIds.h"
#include "search/ui/SearchHistories.h"

class QComboBox;
class QLabel;

enum class GoToKind { LineNumber, Address };

class GoToDialog : public QDialog {
    Q_OBJECT

public:
    // maximum: the number of lines (LineNumber) or Size - 1 (Address); the range
    // text shows it. An address takes as many digits as the document's
    // addresses have (at least 8, see AddressDigitsFor). The combo box starts
    // with the newest history entry when it fits the box.
    GoToDialog(QWidget* parent, GoToKind kind, int64_t maximum, SearchHistories& histories);

    // OK: reads the text; a valid one goes into the history. The dialog
    // closes either way.
    void accept() override;

    // After OK: the number entered, or nothing when the text was not valid
    // (empty, not a number, a negative address, a line below 1).
    std::optional<int64_t> Value() const { return value_; }
    bool Accepted() const { return accepted_; }

    QComboBox* Combo() const { return combo_; }
    QLabel* Label() const { return label_; }
    QLabel* RangeLabel() const { return range_; }

private:
    GoToKind kind_;
    int maxChars_;
    SearchHistories& histories_;
    std::optional<int64_t> value_;
    bool accepted_ = false;
    QComboBox* combo_ = nullptr;  // children of the dialog
    QLabel* label_ = nullptr;
    QLabel* range_ = nullptr;
};

// Parses a line number as typed: leading spaces, an optional sign, then
// decimal digits or "$" and hexadecimal digits, nothing after them; the value
// must fit 32 bits. Nothing for any other text.
std::optional<int64_t> ParseNumberText(const char* text);
// The value of an address typed in hex mode: the text read as "$" + text,
// in a box of maxChars characters (a longer text is no address).
std::optional<int64_t> ParseAddressText(const char* text, int maxChars = kGoToTextMaxChars);
