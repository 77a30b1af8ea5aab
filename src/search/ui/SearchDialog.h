// The search dialog (resource 401, text and hex variants) and the replace
// dialog (resource 403): the text to find, the replacement, the option check
// boxes and the histories, transferred to and from SearchOpts.
#pragma once

#include <QDialog>

#include <functional>

#include "search/SearchOpts.h"
#include "search/ui/SearchHistories.h"

class QCheckBox;
class QComboBox;
class QPushButton;

enum class SearchDialogKind {
    TextSearch,  // 401 in text mode: "&Selected text" shown, the hex string box hidden
    HexSearch,   // 401 in hex mode: "Text is He&x string" shown, "&Selected text" hidden,
                 // "Re&gular expression" disabled (the hex search finds literal bytes)
    Replace,     // 403: every box shown; 251 is "C&onfirm replacing"
};

// Called with the UM_HELPREQUEST code when "&Help" is pressed.
using HelpRequester = std::function<void(int code)>;

class SearchDialog : public QDialog {
    Q_OBJECT

public:
    // Shows FindText (and ReplaceText) of opts with the history lists and the
    // eight check boxes of the kind set from the flags. opts and histories
    // must outlive the dialog.
    SearchDialog(QWidget* parent, SearchDialogKind kind, SearchOpts& opts,
                 SearchHistories& histories, HelpRequester help);

    SearchDialogKind Kind() const { return kind_; }
    // After the dialog has run: whether OK was pressed with a text to find.
    // Only then does the caller search.
    bool Succeeded() const { return accepted_ && opts_.FindText[0] != '\0'; }

    // OK: the texts and the eight flags go back into opts (the search dialog
    // leaves ConfirmReplace alone, the replace dialog HexString, the hex
    // search Regex), the non-empty texts into their histories; then the
    // dialog closes. A regular expression that does not compile is reported
    // instead (PatternCheck.h): opts stay as they were and the dialog open.
    void accept() override;

    QComboBox* FindCombo() const { return findCombo_; }
    QComboBox* ReplaceCombo() const { return replaceCombo_; }
    QCheckBox* Box(int controlId) const;

private:
    void ApplyHexStringState();
    // Whether the text to find, read with the boxes as they stand, is a
    // regular expression the library refuses (reported, see accept).
    bool RefusedPattern();
    void FillCombo(QComboBox* combo, SearchHistories::Kind kind, const char* text);

    SearchDialogKind kind_;
    SearchOpts& opts_;
    SearchHistories& histories_;
    HelpRequester help_;
    bool accepted_ = false;

    QComboBox* findCombo_ = nullptr;     // children of the dialog
    QComboBox* replaceCombo_ = nullptr;  // Replace only
    QCheckBox* fromCursor_ = nullptr;
    QCheckBox* backward_ = nullptr;
    QCheckBox* selectedText_ = nullptr;
    QCheckBox* caseSensitive_ = nullptr;
    QCheckBox* wholeWords_ = nullptr;
    QCheckBox* asciiChars_ = nullptr;
    QCheckBox* hexOrConfirm_ = nullptr;
    QCheckBox* regex_ = nullptr;
};
