// The search and replace dialogs.
#include "search/ui/SearchDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

#include "editor/ui/Resources.h"
#include "platform/ui/ViewNotify.h"
#include "search/BufferSearcher.h"
#include "search/RegexPattern.h"
#include "search/ui/AnsiText.h"
#include "search/ui/FieldChars.h"
#include "search/ui/PatternCheck.h"
#include "search/ui/SearchDialogIds.h"

namespace {

// Shows the search options in a dialog and writes them back on OK. One constructor builds all
// three kinds, fills the controls from the options and hides or disables what a kind does not use.
// FillCombo() and accept() convert the texts with the same character set, so a text comes back as
// it was shown. accept() first lets RefusedPattern() try the expression on a copy of the options
// and stores nothing if it is refused. Options and histories are references shared with the
// caller, which reads the new values there after the dialog has closed.
constexpr char kCaptionSeparator[] = ": ";

// The object name made from id is what Box() later looks the check box up by; parent owns the new
// widget.
QCheckBox* AddBox(QWidget* parent, QVBoxLayout* layout, int id, const char* text, bool checked) {
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    box->setObjectName(ControlObjectName(id));
    box->setChecked(checked);
    layout->addWidget(box);
    return box;
}

QComboBox* AddCombo(QWidget* parent, QVBoxLayout* layout, int id, const char* label,
                    TextCharset charset) {
    auto* caption = new QLabel(QString::fromLatin1(label), parent);
    auto* combo = new QComboBox(parent);
    combo->setObjectName(ControlObjectName(id));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // The limit counts UTF-16 units, not the bytes the text takes once converted;
    // QStringToSearchText is given the buffer's size for that.
    combo->lineEdit()->setMaxLength(kFindTextMaxChars);
    // No completion from the history: what is typed is what is searched.
    combo->setCompleter(nullptr);
    // The combo box is the validator's parent and deletes it.
    combo->lineEdit()->setValidator(new SearchFieldValidator(combo, charset));
    // The letter behind "&" in the label moves the focus to the label's buddy, here the combo box.
    caption->setBuddy(combo);
    layout->addWidget(caption);
    layout->addWidget(combo);
    return combo;
}

QPushButton* AddButton(QWidget* parent, QHBoxLayout* layout, int id, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(ControlObjectName(id));
    // With auto-default off, Enter still presses the default button, OK, when Cancel or Help has
    // the focus.
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

}  // namespace

QString OperationCaption(int stringId) {
    return ResString(kStrProgramTitle) + QLatin1String(kCaptionSeparator) + ResString(stringId);
}

QString OperationCaption(const char* text) {
    return ResString(kStrProgramTitle) + QLatin1String(kCaptionSeparator) +
           QString::fromLatin1(text);
}

// The widgets are created in the order in which they appear, which is also the Tab order Qt gives
// them.
SearchDialog::SearchDialog(QWidget* parent, SearchDialogKind kind, SearchOpts& opts,
                           SearchHistories& histories, HelpRequester help)
    : QDialog(parent), kind_(kind), opts_(opts), histories_(histories), help_(std::move(help)) {
    const bool replace = kind == SearchDialogKind::Replace;
    setObjectName(DialogObjectName(replace ? kDlgReplace : kDlgSearch));
    setWindowTitle(OperationCaption(replace ? kStrCapReplace : kStrCapSearch));

    auto* layout = new QVBoxLayout(this);
    findCombo_ = AddCombo(this, layout, kCtlFindText, "&Text to find:", opts_.TextsCharset());
    FillCombo(findCombo_, SearchHistories::Kind::FindTexts, opts_.FindText);
    if (replace) {
        // Stays null for the two search kinds, so code that uses it must test for Replace first,
        // as accept() does.
        replaceCombo_ =
            AddCombo(this, layout, kCtlReplaceText, "&Replace with:", opts_.TextsCharset());
        FillCombo(replaceCombo_, SearchHistories::Kind::ReplaceTexts, opts_.ReplaceText);
    }

    layout->addWidget(new QLabel(QStringLiteral(" Options:"), this));
    fromCursor_ = AddBox(this, layout, kCtlFromCursor, "&From cursor", opts_.FromCursor);
    backward_ = AddBox(this, layout, kCtlBackward, "&Backward", opts_.Backward);
    selectedText_ = AddBox(this, layout, kCtlSelectedText, "&Selected text", opts_.SelectedText);
    caseSensitive_ =
        AddBox(this, layout, kCtlCaseSensitive, "&Case sensitive", opts_.CaseSensitive);
    wholeWords_ = AddBox(this, layout, kCtlWholeWords, "&Whole words only", opts_.WholeWords);
    asciiChars_ = AddBox(this, layout, kCtlAsciiChars, "&ASCII chars", opts_.AsciiChars);
    // One box and one control id serve two options. accept() makes the same choice by kind when it
    // stores the box, so both places must change together.
    hexOrConfirm_ =
        replace ? AddBox(this, layout, kCtlHexOrConfirm, "C&onfirm replacing", opts_.ConfirmReplace)
                : AddBox(this, layout, kCtlHexOrConfirm, "Text is He&x string", opts_.HexString);
    // The hex search scans bytes for a literal pattern: the box shows its
    // flag unchecked there and OK leaves the flag as it is.
    regex_ = AddBox(this, layout, kCtlRegex, "Re&gular expression",
                    opts_.Regex && kind != SearchDialogKind::HexSearch);
    regex_->setEnabled(kind != SearchDialogKind::HexSearch);
    // Hidden boxes still carry their flag, so OK stores it unchanged.
    selectedText_->setVisible(kind != SearchDialogKind::HexSearch);
    hexOrConfirm_->setVisible(kind != SearchDialogKind::TextSearch);

    auto* buttons = new QHBoxLayout;
    QPushButton* ok = AddButton(this, buttons, kCtlOk, QStringLiteral("OK"));
    QPushButton* cancel = AddButton(this, buttons, kCtlCancel, QStringLiteral("Cancel"));
    QPushButton* helpButton = AddButton(this, buttons, kCtlHelp, QStringLiteral("&Help"));
    ok->setDefault(true);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &SearchDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &SearchDialog::reject);
    const int helpCode = replace ? kHelpRequestReplace : kHelpRequestSearch;
    connect(helpButton, &QPushButton::clicked, this, [this, helpCode] {
        // The caller may pass an empty function, and calling an empty std::function throws.
        if (help_) {
            help_(helpCode);
        }
    });

    // Only in the hex dialog does this box switch the text options; in the replace dialog it is
    // the question about confirming, and the text dialog hides it.
    if (kind == SearchDialogKind::HexSearch) {
        connect(hexOrConfirm_, &QCheckBox::toggled, this, [this] { ApplyHexStringState(); });
        // toggled is emitted on a change only, so the state the box was created with has to be
        // applied by hand.
        ApplyHexStringState();
    }
    findCombo_->setFocus();
    findCombo_->lineEdit()->selectAll();
}

// Null for an id that belongs to no check box, such as kCtlFindText, which is a combo box.
QCheckBox* SearchDialog::Box(int controlId) const {
    return findChild<QCheckBox*>(ControlObjectName(controlId));
}

void SearchDialog::FillCombo(QComboBox* combo, SearchHistories::Kind kind, const char* text) {
    for (int32_t i = 0; i < histories_.Count(kind); ++i) {
        combo->addItem(SearchTextToQString(histories_.At(kind, i), opts_.TextsCharset()));
    }
    // Comes after the items, because the first item added to an empty combo box would otherwise
    // stay in the edit line in place of the text from the options.
    combo->setEditText(SearchTextToQString(text, opts_.TextsCharset()));
}

// A hex string is matched byte for byte, so the text options do not apply.
void SearchDialog::ApplyHexStringState() {
    const bool textOptions = !hexOrConfirm_->isChecked();
    // Disabled boxes keep their check marks: unticking the hex string box brings the earlier
    // choices back, and accept() stores them either way.
    caseSensitive_->setEnabled(textOptions);
    wholeWords_->setEnabled(textOptions);
    asciiChars_->setEnabled(textOptions);
}

bool SearchDialog::RefusedPattern() {
    if (!regex_->isChecked() || kind_ == SearchDialogKind::HexSearch) {
        return false;
    }
    // The pattern as the search will take it: in the document's bytes.
    SearchOpts probe = opts_;
    // The text goes into the copy, so the caller's options stay untouched while the pattern is on
    // trial.
    QStringToSearchText(findCombo_->currentText(), probe.FindText, kSearchTextSize,
                        probe.TextsCharset());
    // An empty text is not a bad pattern: accept() goes on and closes the dialog, and Succeeded()
    // then returns false.
    if (probe.FindText[0] == '\0') {
        return false;
    }
    // The boxes must be in the copy before its pattern and mode are asked for below; otherwise the
    // pattern would be tried with the options of the previous search.
    probe.CaseSensitive = caseSensitive_->isChecked();
    probe.WholeWords = wholeWords_->isChecked();
    probe.AsciiChars = asciiChars_->isChecked();
    const char* text = probe.TextPattern();
    const auto mode = static_cast<uint16_t>(probe.SearcherMode() | (probe.Utf8 ? kSearchUtf8 : 0));
    const RegexPattern pattern(text, std::strlen(text),
                               RegexOptionsOfMode(mode, RegexSubject::Lines));
    // probe.Utf8 decides how the byte offset of the error is turned back into a character of the
    // field.
    return RefuseBadPattern(this, windowTitle(), findCombo_->lineEdit(), pattern, probe.Utf8);
}

void SearchDialog::accept() {
    if (RefusedPattern()) {
        return;
    }
    QStringToSearchText(findCombo_->currentText(), opts_.FindText, kSearchTextSize,
                        opts_.TextsCharset());
    opts_.FromCursor = fromCursor_->isChecked();
    opts_.Backward = backward_->isChecked();
    opts_.SelectedText = selectedText_->isChecked();
    opts_.CaseSensitive = caseSensitive_->isChecked();
    opts_.WholeWords = wholeWords_->isChecked();
    opts_.AsciiChars = asciiChars_->isChecked();
    // With Regex set, a hex search would otherwise write false here, and the next text search
    // would start without the user's choice.
    if (kind_ != SearchDialogKind::HexSearch) {
        opts_.Regex = regex_->isChecked();
    }
    if (kind_ == SearchDialogKind::Replace) {
        QStringToSearchText(replaceCombo_->currentText(), opts_.ReplaceText, kSearchTextSize,
                            opts_.TextsCharset());
        opts_.ConfirmReplace = hexOrConfirm_->isChecked();
        histories_.Add(SearchHistories::Kind::ReplaceTexts, opts_.ReplaceText);
    } else {
        opts_.HexString = hexOrConfirm_->isChecked();
    }
    // The history gets the converted bytes from the options, not the field's QString, because
    // FillCombo() reads its entries in that character set.
    histories_.Add(SearchHistories::Kind::FindTexts, opts_.FindText);
    accepted_ = true;
    QDialog::accept();
}
