// SearchFlows: the commands Search (144), Search Next (145), Replace (146)
// and Go to (147) in text and hex mode, between the dialogs, the search
// engine and a view seen through TextSearchTarget or HexSearchTarget.
//
// The main window makes one SearchFlows for its life and calls the entry
// point of the current mode. Every message box and dialog goes through
// Dialogs.h, so a test can answer them.
#pragma once

#include <QString>

#include "search/SearchOpts.h"
#include "search/ui/SearchDialog.h"
#include "search/ui/SearchHistories.h"
#include "search/ui/SearchTargets.h"

class QWidget;
class RegexLineSearcher;

// The search commands of the menus.
enum class SearchCommand { Search, SearchNext, Replace, GoTo };

// What a flow did, for the caller's bookkeeping and for tests.
enum class FlowResult {
    Done,        // a match was selected, the replacements were made, the go-to moved
    NotFound,    // nothing was found; the "not found" box was shown
    Cancelled,   // the dialog was cancelled (or OK with no text to find): nothing happened
    Refused,     // refused with the standard beep (empty text, bad or out-of-range input)
    TooComplex,  // a regular expression gave up at its limits; "pattern too complex" was
                 // shown and a replace all changed nothing
};

class SearchFlows {
public:
    // opts and histories must outlive the flows; owner (the main window, may
    // be null) owns the message boxes and dialogs and is disabled during a
    // hex scan; help receives the dialogs' UM_HELPREQUEST codes.
    SearchFlows(SearchOpts& opts, SearchHistories& histories, QWidget* owner, HelpRequester help);

    // Search (144): takes the word at the caret (text mode), runs the search
    // dialog and selects the first match.
    FlowResult Search(TextSearchTarget& view);
    FlowResult Search(HexSearchTarget& view);
    // Search Next (145): searches again with the view's kept searcher.
    FlowResult SearchNext(TextSearchTarget& view);
    FlowResult SearchNext(HexSearchTarget& view);
    // Replace (146, text mode only): runs the replace dialog, then replaces
    // the first match and every further one, asking before each with
    // ConfirmReplace, else pumping messages after each and stopping on Esc.
    // Returns Done when the loop ran; replacements() tells how many were made.
    FlowResult Replace(TextSearchTarget& view);
    // Go to (147): a line number (text) or an address (hex).
    FlowResult GoTo(TextSearchTarget& view);
    FlowResult GoTo(HexSearchTarget& view);

    // The command on a view: Search, Search Next, Replace (text only; in hex
    // mode Refused without a sound) or Go to.
    FlowResult Run(SearchCommand command, TextSearchTarget& view);
    FlowResult Run(SearchCommand command, HexSearchTarget& view);

    // Whether Search Next can run: there is a text to find and the view
    // keeps a searcher (the main window greys 145 otherwise).
    bool CanSearchNext(const TextSearchTarget& view) const;
    bool CanSearchNext(const HexSearchTarget& view) const;

    // The number of replacements of the last Replace.
    int64_t Replacements() const { return replacements_; }

    // When the mode changes between text and hex: a hexadecimal string is
    // never searched as text, so with HexString the find texts are emptied.
    static void ForgetHexString(SearchOpts& opts);

private:
    bool RunSearchDialog(SearchDialogKind kind);
    void TakeWordAtCaret(TextSearchTarget& view);
    bool StartHexSearch(HexSearchTarget& view);
    // Runs the scanner from start with the main window disabled.
    int64_t ScanFile(FileScanner& scanner, int64_t start);
    void ShowNotFound(const QString& caption);
    void ShowTooComplex(const QString& caption);
    // The box for a search that found nothing: "not found", or "pattern too
    // complex" when it gave up.
    FlowResult NothingFound(const TextSearchTarget& view, const QString& caption);
    FlowResult ReplaceRegex(TextSearchTarget& view, RegexLineSearcher& searcher,
                            const char* replacement);
    void RepaintOwner();

    SearchOpts& opts_;
    SearchHistories& histories_;
    QWidget* owner_;
    HelpRequester help_;
    int64_t replacements_ = 0;
};
