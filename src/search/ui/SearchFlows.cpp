// The search, replace and go-to flows of both modes.
#include "search/ui/SearchFlows.h"

#include <QWidget>

#include <cstring>
#include <new>
#include <type_traits>

#include "editor/ui/Resources.h"
#include "platform/Charset.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WindowInputBlock.h"
#include "search/FileScanner.h"
#include "search/LineSearcher.h"
#include "search/RegexLineSearcher.h"
#include "search/RegexReplace.h"
#include "search/ReplaceLoop.h"
#include "search/SearchChars.h"
#include "search/ui/ConfirmReplaceDialog.h"
#include "search/ui/GoToDialog.h"
#include "search/ui/SearchDialogIds.h"
#include "text/LineStore.h"

namespace {

// No lines, or one empty line.
bool IsEmptyText(const LineStore* lines) {
    return !lines || lines->Count() == 0 || (lines->Count() == 1 && lines->LengthAt(0) == 0);
}

// Selects the match as a search would, so the user sees what is asked
// about, then asks with the dialog placed away from the caret.
ReplaceAnswer AskAbout(TextSearchTarget& view, int32_t line, int32_t col, int32_t length,
                       bool backward) {
    // The caret jumps to one end of the match and is then moved to the other with the selection
    // extended. For a match at column 4 of length 3, forward goes from 4 to 7 and backward from 7
    // to 4, so the caret ends where a search in that direction leaves it.
    if (backward) {
        view.SetCaret(col + length, line, false);
        view.MoveCaret(-length, 0, true);
    } else {
        view.SetCaret(col, line, false);
        view.MoveCaret(length, 0, true);
    }
    ConfirmReplaceDialog dialog(view.ViewWidget());
    // Must follow the caret movement above: CaretPoint() has to be that of this match, or the
    // dialog could cover it.
    dialog.PlaceOpposite(view.ViewWidget(), view.ClientRect(), view.CaretPoint());
    switch (RunModal(dialog)) {
        case kIdYes:
            return ReplaceAnswer::Yes;
        case kIdNo:
            return ReplaceAnswer::No;
        // Covers kIdCancel, and with it Esc and a closed window.
        default:
            return ReplaceAnswer::Cancel;
    }
}

// Lets the window repaint and take keys; Esc typed meanwhile ends the loop.
bool KeepGoingIn(TextSearchTarget& view) {
    // Comes before the test, since an Esc waiting in the queue is noticed only once the messages
    // have been handled.
    view.PumpMessages();
    if (view.IsCancelRequested()) {
        // The request is used up here, so the same Esc does not also stop a later operation.
        view.ClearCancelRequest();
        return false;
    }
    return true;
}

// The replace loop's questions and edits, through the text view.
class ViewReplaceSteps : public ReplaceSteps {
public:
    // The view and both texts are kept by reference or pointer, not copied, so they must outlive
    // this object. The length is measured once because each match of a literal text is as long as
    // the text itself.
    ViewReplaceSteps(TextSearchTarget& view, const char* find, const char* replacement,
                     bool backward)
        : view_(view),
          find_(find),
          replacement_(replacement),
          findLen_(static_cast<int32_t>(std::strlen(find))),
          backward_(backward) {}

    ReplaceAnswer Confirm(int32_t line, int32_t col) override {
        return AskAbout(view_, line, col, findLen_, backward_);
    }
    bool Replace(int32_t line, int32_t col) override {
        return view_.ReplaceTextAt(line, col, find_, replacement_);
    }
    bool KeepGoing() override { return KeepGoingIn(view_); }

private:
    TextSearchTarget& view_;
    const char* find_;
    const char* replacement_;
    int32_t findLen_;
    bool backward_;
};

// The same for a regular expression, whose matches and replacements differ
// in length.
class ViewRegexSteps : public RegexReplaceSteps {
public:
    ViewRegexSteps(TextSearchTarget& view, bool backward) : view_(view), backward_(backward) {}

    ReplaceAnswer Confirm(int32_t line, int32_t col, int32_t length) override {
        // The length comes with each match here, where the literal steps use a fixed one.
        return AskAbout(view_, line, col, length, backward_);
    }
    bool Replace(const TextRange& span, LineStore& text) override {
        return view_.ReplaceSpan(span, text);
    }
    bool KeepGoing() override { return KeepGoingIn(view_); }

private:
    TextSearchTarget& view_;
    bool backward_;
};

// Lets the view hold back its display work while it lives (when on).
class BulkReplace {
public:
    // Begin is called here and End in the destructor, so the view gets its display back on each
    // way out of the scope, an exception included.
    BulkReplace(TextSearchTarget& view, bool on) : view_(view), on_(on) {
        if (on_) {
            view_.BeginBulkReplace();
        }
    }
    ~BulkReplace() {
        if (on_) {
            view_.EndBulkReplace();
        }
    }
    // A copy would call EndBulkReplace() a second time for one BeginBulkReplace().
    BulkReplace(const BulkReplace&) = delete;
    BulkReplace& operator=(const BulkReplace&) = delete;

private:
    TextSearchTarget& view_;
    bool on_;
};

}  // namespace

SearchFlows::SearchFlows(SearchOpts& opts, SearchHistories& histories, QWidget* owner,
                         HelpRequester help)
    : opts_(opts), histories_(histories), owner_(owner), help_(std::move(help)) {}

// Clears the find text in both character sets, so neither form is left for a text search and
// CanSearchNext() turns false. The flag itself stays set.
void SearchFlows::ForgetHexString(SearchOpts& opts) {
    if (opts.HexString) {
        opts.FindText[0] = '\0';
        opts.FindTextOem[0] = '\0';
    }
}

// Needs both a text and the searcher held by the view, since a repeated search asks the user
// nothing.
bool SearchFlows::CanSearchNext(const TextSearchTarget& view) const {
    return opts_.FindText[0] != '\0' && view.Searcher() != nullptr;
}

bool SearchFlows::CanSearchNext(const HexSearchTarget& view) const {
    return opts_.FindText[0] != '\0' && view.HexSearch() != nullptr;
}

// OK with an empty text to find returns false too, so the flows treat it like Cancel.
bool SearchFlows::RunSearchDialog(SearchDialogKind kind) {
    SearchDialog dialog(owner_, kind, opts_, histories_, help_);
    const int result = RunModal(dialog);
    return result == QDialog::Accepted && dialog.Succeeded();
}

// The word at the caret becomes the text to find; a word taken from text in
// the DOS character set is turned into the Windows set the dialog shows.
void SearchFlows::TakeWordAtCaret(TextSearchTarget& view) {
    const LineStore* lines = view.Lines();
    const int32_t line = view.CaretLine();
    const int32_t col = view.CaretCol();
    // A caret behind the last character has col equal to the line's length and no byte under it.
    // These tests must therefore stand before the line is indexed below.
    if (!lines || line < 0 || line >= lines->Count() || col < 0 ||
        static_cast<size_t>(col) >= lines->LengthAt(line)) {
        return;
    }
    const bool dos = view.DosMode();
    // The cast keeps bytes above 0x7F from turning negative where char is signed. When the caret
    // is on no word character, the previous text to find stays.
    if (!WordChar(static_cast<unsigned char>(lines->Get(line)[col]), dos)) {
        return;
    }
    char word[kSearchTextSize] = {};
    const size_t len = view.WordAtCaret(word);
    // The index is capped at the last element, so the terminating zero lands inside the buffer
    // even for a length of kSearchTextSize or more.
    word[len < kSearchTextSize ? len : kSearchTextSize - 1] = '\0';
    if (dos) {
        OemToAnsiBuf(word, std::strlen(word));
    }
    opts_.SetFindText(word);
}

void SearchFlows::ShowNotFound(const QString& caption) {
    MessageBoxFor(owner_, ResString(kStrNotFound), caption, kMbOk | kMbIconExclamation);
}

FlowResult SearchFlows::NothingFound(const TextSearchTarget& view, const QString& caption) {
    // The view reports no match both when the text does not occur and when matching was given up
    // as too complex. Telling them apart keeps the user from reading "not found" when the answer
    // is unknown.
    if (view.SearchFailure() == kSearchTooComplex) {
        ShowTooComplex(caption);
        return FlowResult::TooComplex;
    }
    ShowNotFound(caption);
    return FlowResult::NotFound;
}

void SearchFlows::ShowTooComplex(const QString& caption) {
    MessageBoxFor(owner_, QStringLiteral("\n") + QString::fromLatin1(kRegexTooComplexText), caption,
                  kMbOk | kMbIconExclamation);
}

void SearchFlows::RepaintOwner() {
    if (owner_) {
        // repaint() draws at once instead of queueing a paint event, so the area the dialog
        // covered is redrawn before the search keeps the thread busy.
        owner_->repaint();
    }
}

namespace {

// The menus' command on a view; Replace is the text view's only.
template <class Target>
FlowResult RunCommand(SearchFlows& flows, SearchCommand command, Target& view) {
    // The type of view picks the overload of each flow, so one switch serves both modes.
    switch (command) {
        case SearchCommand::Search:
            return flows.Search(view);
        case SearchCommand::SearchNext:
            return flows.SearchNext(view);
        case SearchCommand::GoTo:
            return flows.GoTo(view);
        // Left to the code below, because Replace() takes a text view only: the if constexpr keeps
        // that call from being compiled for the hex view, where the command is refused.
        case SearchCommand::Replace:
            break;
    }
    if constexpr (std::is_same_v<Target, TextSearchTarget>) {
        return flows.Replace(view);
    } else {
        return FlowResult::Refused;
    }
}

}  // namespace

FlowResult SearchFlows::Run(SearchCommand command, TextSearchTarget& view) {
    return RunCommand(*this, command, view);
}

FlowResult SearchFlows::Run(SearchCommand command, HexSearchTarget& view) {
    return RunCommand(*this, command, view);
}

FlowResult SearchFlows::Search(TextSearchTarget& view) {
    if (IsEmptyText(view.Lines())) {
        StandardBeep();
        return FlowResult::Refused;
    }
    TakeWordAtCaret(view);
    // Has to be set before the dialog opens, which fills its "&ASCII chars" box from this flag.
    // The view's character set is thus the preset for each search, and the user can still change
    // it.
    opts_.AsciiChars = view.DosMode();
    if (!RunSearchDialog(SearchDialogKind::TextSearch)) {
        return FlowResult::Cancelled;
    }
    RepaintOwner();
    if (!view.FindMatch(opts_)) {
        return NothingFound(view, OperationCaption(kStrCapSearch));
    }
    return FlowResult::Done;
}

FlowResult SearchFlows::SearchNext(TextSearchTarget& view) {
    if (IsEmptyText(view.Lines()) || opts_.FindText[0] == '\0') {
        StandardBeep();
        return FlowResult::Refused;
    }
    if (!view.FindNextMatch()) {
        return NothingFound(view, OperationCaption(kStrCapSearch));
    }
    return FlowResult::Done;
}

FlowResult SearchFlows::Replace(TextSearchTarget& view) {
    // Reset before the first return, so a refused or cancelled run does not leave the count of the
    // previous one.
    replacements_ = 0;
    if (IsEmptyText(view.Lines())) {
        StandardBeep();
        return FlowResult::Refused;
    }
    TakeWordAtCaret(view);
    opts_.AsciiChars = view.DosMode();
    if (!RunSearchDialog(SearchDialogKind::Replace)) {
        return FlowResult::Cancelled;
    }
    RepaintOwner();
    // Both texts in the character set of the document.
    const char* replacement = opts_.ReplacePattern();
    // Both patterns are fetched after the dialog has closed, since its accept() is what writes the
    // new texts into the options.
    const char* find = opts_.TextPattern();
    if (!view.FindMatch(opts_)) {
        return NothingFound(view, OperationCaption(kStrCapReplace));
    }
    // An Esc left over from before would end the loop at its first KeepGoing().
    view.ClearCancelRequest();
    LineFinder* finder = view.Searcher();
    // A regular expression takes its own path, because the loop below counts on one fixed length
    // for each match.
    if (finder && finder->Regex()) {
        return ReplaceRegex(view, *finder->Regex(), replacement);
    }
    LineSearcher* searcher = finder ? finder->Literal() : nullptr;
    if (!searcher) {
        return FlowResult::Done;
    }
    const bool backward = searcher->Backward();
    const size_t findLen = std::strlen(find);
    // The caret stands behind a forward match and on the first character of
    // a backward one.
    const int32_t line = view.CaretLine();
    // With a find text of 3 bytes and the caret at column 7 behind a forward match, the match
    // starts at 7 - 3 = 4.
    const int32_t col =
        backward ? view.CaretCol() : view.CaretCol() - static_cast<int32_t>(findLen);
    ViewReplaceSteps steps(view, find, replacement, backward);
    // With confirmation the view must show every match it asks about.
    const BulkReplace bulk(view, !opts_.ConfirmReplace);
    // FindMatch has already found the first match, so the loop is started on its position. steps
    // and bulk live until the return, which keeps the display held back for the whole loop.
    replacements_ = RunReplaceLoop(*searcher, line, col, findLen, std::strlen(replacement),
                                   opts_.ConfirmReplace, steps);
    return FlowResult::Done;
}

FlowResult SearchFlows::ReplaceRegex(TextSearchTarget& view, RegexLineSearcher& searcher,
                                     const char* replacement) {
    const LineStore* lines = view.Lines();
    if (!lines) {
        return FlowResult::Done;
    }
    ViewRegexSteps steps(view, searcher.Backward());
    RegexReplaceOutcome outcome;
    {
        // The inner block ends the bulk mode before the message below can appear, so the view has
        // its display back while the user reads it.
        const BulkReplace bulk(view, !opts_.ConfirmReplace);
        outcome = RunRegexReplace(searcher, *lines, searcher.LastFound(), replacement,
                                  opts_.ConfirmReplace, steps);
    }
    // Stored before the test for tooComplex, so the count stands for a run that ended that way
    // too.
    replacements_ = outcome.count;
    if (outcome.tooComplex) {
        ShowTooComplex(OperationCaption(kStrCapReplace));
        return FlowResult::TooComplex;
    }
    return FlowResult::Done;
}

FlowResult SearchFlows::GoTo(TextSearchTarget& view) {
    const LineStore* lines = view.Lines();
    // Without a line store the count is 0, and since the dialog yields no number below 1, each one
    // entered is then refused.
    const int64_t lineCount = lines ? lines->Count() : 0;
    GoToDialog dialog(owner_, GoToKind::LineNumber, lineCount, histories_);
    if (RunModal(dialog) != QDialog::Accepted || !dialog.Accepted()) {
        return FlowResult::Cancelled;
    }
    const std::optional<int64_t> number = dialog.Value();
    // The dialog has ruled out numbers below 1, and the upper end is tested here: of 100 lines,
    // 100 is taken and 101 is refused.
    if (!number || *number > lineCount) {
        StandardBeep();
        return FlowResult::Refused;
    }
    view.SetCaret(0, static_cast<int32_t>(*number - 1), false);
    return FlowResult::Done;
}

FlowResult SearchFlows::Search(HexSearchTarget& view) {
    opts_.AsciiChars = view.DosMode();
    if (!RunSearchDialog(SearchDialogKind::HexSearch)) {
        return FlowResult::Cancelled;
    }
    RepaintOwner();
    // An empty pattern, a view without a file path, an unusable scanner and a missing match all
    // return false and give the same message.
    if (!StartHexSearch(view)) {
        ShowNotFound(OperationCaption(kStrCapSearch));
        return FlowResult::NotFound;
    }
    return FlowResult::Done;
}

int64_t SearchFlows::ScanFile(FileScanner& scanner, int64_t start) {
    // The main window takes no input while the file is scanned.
    const WindowInputBlock block(owner_);
    // Both guards are undone when this function returns, so the window takes input again before a
    // match or a message is shown.
    const WaitCursor wait;
    return scanner.Find(start);
}

bool SearchFlows::StartHexSearch(HexSearchTarget& view) {
    // A new search always drops the old scanner, so searching again never
    // looks for a pattern other than the text now in the dialog.
    view.SetHexSearch(nullptr);
    const HexSearchPattern pattern = MakeHexSearchPattern(opts_);
    // A pattern without bytes would give the scanner nothing to compare, and the scan needs a path
    // because it reads the file.
    if (pattern.length == 0 || !view.FilePath()) {
        return false;
    }
    // With std::nothrow a failed allocation gives null, which the next test handles together with
    // a scanner that is not usable.
    std::unique_ptr<FileScanner> scanner(new (std::nothrow) FileScanner(
        view.FilePath(), reinterpret_cast<const char*>(pattern.bytes), pattern.length,
        pattern.mode));
    if (!scanner || scanner->Status() != kSearchUsable) {
        return false;
    }
    const bool backward = scanner->Backward();
    int64_t start = 0;
    // Without "From cursor" the scan starts at the end it moves away from: 0 going forward, the
    // last byte going backward, which is 255 in a file of 256 bytes.
    if (opts_.FromCursor) {
        start = view.CursorOffset();
    } else if (backward) {
        start = view.Size() - 1;
    }
    view.RemoveSelection();
    const int64_t found = ScanFile(*scanner, start);
    if (found < 0) {
        return false;
    }
    view.ShowMatch(found, static_cast<int32_t>(pattern.length), backward, pattern.textPane);
    // Handed to the view only after a match, so a failed search leaves no scanner behind for a
    // repeated one. backward was read before the move, which empties the local pointer.
    view.SetHexSearch(std::move(scanner));
    return true;
}

FlowResult SearchFlows::SearchNext(HexSearchTarget& view) {
    // The view keeps ownership; the pointer is borrowed for this call.
    FileScanner* scanner = view.HexSearch();
    if (!scanner) {
        ShowNotFound(OperationCaption(kStrCapSearch));
        return FlowResult::NotFound;
    }
    const bool backward = scanner->Backward();
    view.RemoveSelection();
    // View mode continues after the previous match; edit mode from the
    // cursor, which stands on the match's last byte (forward) or first byte
    // (backward).
    int64_t start = -1;
    if (view.EditMode()) {
        // A forward match on bytes 10 to 12 leaves the cursor on 12, so the scan starts at 13 and
        // cannot find the same match again. In view mode start stays -1, which leaves the place to
        // the scanner.
        start = view.CursorOffset() + (backward ? 0 : 1);
    }
    const int64_t found = ScanFile(*scanner, start);
    if (found < 0) {
        ShowNotFound(OperationCaption(kStrCapSearch));
        return FlowResult::NotFound;
    }
    // No pattern is built for a repeated search, so the length comes from the scanner and the pane
    // is the one the view is in now.
    view.ShowMatch(found, static_cast<int32_t>(scanner->PatLen()), backward, view.CharPane());
    return FlowResult::Done;
}

FlowResult SearchFlows::GoTo(HexSearchTarget& view) {
    const int64_t size = view.Size();
    GoToDialog dialog(owner_, GoToKind::Address, size - 1, histories_);
    if (RunModal(dialog) != QDialog::Accepted || !dialog.Accepted()) {
        return FlowResult::Cancelled;
    }
    const std::optional<int64_t> address = dialog.Value();
    // For an empty document the size is 0, so even address 0 is refused. GoToAddress() is reached
    // only with an address below the size, and its own refusal ends in the same beep.
    if (!address || *address >= size || !view.GoToAddress(*address)) {
        StandardBeep();
        return FlowResult::Refused;
    }
    return FlowResult::Done;
}
