// The go-to dialog and the reading of the number typed into it.
#include "search/ui/GoToDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdint>

#include "editor/ui/Resources.h"
#include "hex/DumpLine.h"
#include "hex/HexAddressText.h"
#include "platform/NumberText.h"
#include "search/ui/AnsiText.h"
#include "search/ui/SearchDialogIds.h"

namespace {

// Asks for a line number or a byte address and turns the typed text into a number. The constructor
// fills an editable combo box from the history that belongs to the kind and shows the valid range
// beside it. accept() copies the text into an 8-bit buffer, hands it to the parser for the kind
// and keeps the result for Value(). The dialog tests the lower end of the range; comparing the
// number with the upper end is left to the caller, which knows the size of its document.
constexpr int kDecimalBase = 10;
constexpr int kHexBase = 16;
// A typed number is a 32-bit value; hexadecimal digits may use all 32 bits.
constexpr int64_t kMaxDecimal = INT32_MAX;
constexpr int64_t kMaxHex = UINT32_MAX;
// The longest text of either box, with room for a "$" and the zero.
constexpr size_t kNumberTextSize = kMaxAddressDigits + 2;

// A digit counts only when it lies below the base: 'A' has the value 10, so it is refused with
// base 10 and taken with base 16. A negative value passes through, so the caller needs one test
// for both cases.
int DigitValue(char c, int base) {
    const int value = HexDigit(c);
    return value < base ? value : -1;
}

}  // namespace

// For "  -$1F" the spaces are skipped, the sign is noted, "$" switches to base 16 and the digits
// give 1 * 16 + 15 = 31, so the result is -31.
std::optional<int64_t> ParseNumberText(const char* text) {
    if (!text) {
        return std::nullopt;
    }
    const char* p = text;
    while (*p == ' ') {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    int base = kDecimalBase;
    int64_t limit = kMaxDecimal;
    if (*p == '$') {
        base = kHexBase;
        limit = kMaxHex;
        ++p;
    }
    // At least one digit is needed: an empty text, "+" or "$" alone ends here instead of being
    // read as 0.
    if (*p == '\0') {
        return std::nullopt;
    }
    int64_t value = 0;
    for (; *p != '\0'; ++p) {
        const int digit = DigitValue(*p, base);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * base + digit;
        // Testing after each digit keeps value at or below limit before the next multiplication,
        // so the int64_t cannot overflow however long the text is. The limit applies to the digits
        // without their sign: decimal -2147483648 gives nothing.
        if (value > limit) {
            return std::nullopt;
        }
    }
    return negative ? -value : value;
}

std::optional<int64_t> ParseAddressText(const char* text, int maxChars) {
    // A negative maxChars is raised to 0 below, since the cast to size_t would turn it into a huge
    // limit.
    if (!text) {
        return std::nullopt;
    }
    // "$" and hexadecimal digits: the digits are all there is to the text.
    return ParseHexAddress(text, static_cast<size_t>(std::max(maxChars, 0)));
}

GoToDialog::GoToDialog(QWidget* parent, GoToKind kind, int64_t maximum, SearchHistories& histories)
    : QDialog(parent),
      kind_(kind),
      maxChars_(kind == GoToKind::Address ? AddressDigitsFor(maximum + 1) : kGoToTextMaxChars),
      histories_(histories) {
    setObjectName(DialogObjectName(kDlgGoTo));
    setWindowTitle(OperationCaption("Go to ..."));
    const bool address = kind == GoToKind::Address;
    const auto historyKind =
        address ? SearchHistories::Kind::Addresses : SearchHistories::Kind::LineNumbers;

    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(ResString(address ? kStrGoToAddress : kStrGoToLine), this);
    label_->setObjectName(ControlObjectName(kCtlGoToLabel));
    combo_ = new QComboBox(this);
    combo_->setObjectName(ControlObjectName(kCtlGoToText));
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->lineEdit()->setMaxLength(maxChars_);
    // No completion from the history: typing 1 must not become 12.
    combo_->setCompleter(nullptr);
    // An entry too long for this box (an address of a larger file) would be
    // cut to another address: it is not offered.
    for (int32_t i = 0; i < histories_.Count(historyKind); ++i) {
        const QString entry = AnsiToQString(histories_.At(historyKind, i));
        if (entry.size() <= maxChars_) {
            combo_->addItem(entry);
        }
    }
    const QString newest = AnsiToQString(histories_.At(historyKind, 0));
    // Adding the first item to an empty combo box makes it current and puts it into the edit line.
    // The text is therefore set after the loop, which also clears an older entry when the newest
    // one is too long.
    combo_->setEditText(newest.size() <= maxChars_ ? newest : QString());
    label_->setBuddy(combo_);
    // An empty hex document has no address; its range is shown from 0.
    const QString rangeText =
        address ? QStringLiteral("( 0 ... %1 )")
                      .arg(QString::number(std::max<int64_t>(maximum, 0), kHexBase).toUpper())
                : QStringLiteral("( 1 ... %1 )").arg(maximum);
    // A document of 256 bytes has the maximum 255 and shows "( 0 ... FF )"; a text of 100 lines
    // shows "( 1 ... 100 )".
    range_ = new QLabel(rangeText, this);
    range_->setObjectName(ControlObjectName(kCtlGoToRange));
    range_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(label_);
    layout->addWidget(combo_);
    layout->addWidget(range_);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(ControlObjectName(kCtlOk));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(ControlObjectName(kCtlCancel));
    // Without this, Cancel would take over the Enter key while it has the focus; now Enter keeps
    // pressing OK.
    cancel->setAutoDefault(false);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &GoToDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &GoToDialog::reject);
    combo_->setFocus();
    combo_->lineEdit()->selectAll();
}

void GoToDialog::accept() {
    std::array<char, kNumberTextSize> text{};
    QStringToAnsi(combo_->currentText(), text.data(), text.size());
    const bool address = kind_ == GoToKind::Address;
    value_ = text[0] == '\0' ? std::nullopt
                             : (address ? ParseAddressText(text.data(), maxChars_)
                                        : ParseNumberText(text.data()));
    // ParseNumberText also returns 0 and negative numbers, but lines count from 1 and addresses
    // from 0.
    if (value_ && (address ? *value_ < 0 : *value_ < 1)) {
        value_.reset();
    }
    if (value_) {
        histories_.Add(
            address ? SearchHistories::Kind::Addresses : SearchHistories::Kind::LineNumbers,
            text.data());
    }
    // Set even when value_ is empty, so the caller can tell OK with an invalid number from Cancel.
    accepted_ = true;
    QDialog::accept();
}
