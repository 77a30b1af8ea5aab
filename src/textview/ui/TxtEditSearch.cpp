// TxtEdit search support: finding and selecting matches with the engine's
// line searcher, replacing a match as one undoable change, and the word at
// the caret that becomes the text to find.
#include <cstring>
#include <new>
#include <string>

#include "platform/ui/Beep.h"
#include "search/LineSearcher.h"
#include "search/SearchChars.h"
#include "search/SearchOpts.h"
#include "textview/ui/TxtEdit.h"
#include "textview/ViewGeometry.h"

// ---------------------------------------------------------------- finding

bool TxtEdit::CaretCanReach(int32_t line, int32_t col) const {
    const size_t len = static_cast<size_t>(LineLength(line));
    return layout_.TextWidth(GetLine(line), len, static_cast<size_t>(col)) <= kMaxLinePixels;
}

bool TxtEdit::FindAndSelect(LineSearcher& searcher, int32_t line, int32_t col) {
    const auto patLen = static_cast<int32_t>(searcher.PatLen());
    const bool backward = searcher.Backward();
    while (searcher.Find(line, col)) {
        // Forward the searcher reports the match's first character, backward
        // its last one.
        const int32_t first = backward ? col - patLen + 1 : col;
        if (CaretCanReach(line, first + patLen)) {
            if (backward) {
                SetCaret(col + 1, line, false);
                MoveCaret(-patLen, 0, true);
            } else {
                SetCaret(col, line, false);
                MoveCaret(patLen, 0, true);
            }
            return true;
        }
        // Widths only grow along a line, so forward no later match on this
        // line can be reached either; backward an earlier one may.
        if (backward) {
            col = first;
        } else {
            ++line;
            col = 0;
        }
    }
    return false;
}

bool TxtEdit::FindMatch(SearchOpts& opts) {
    // A new search always ends the old one, so searching again never looks
    // for a text other than the one of this search.
    searcher_.reset();
    if (lines_ == nullptr || lines_->Count() == 0)
        return false;
    if (opts.SelectedText && !HasSelection())
        return false;
    const char* pattern = opts.TextPattern();
    TextPos start{0, 0};
    if (opts.FromCursor) {
        start = TextPos{caretLine_, caretCol_};
    } else if (opts.Backward) {
        const int32_t last = lines_->Count() - 1;
        start = TextPos{last, LineLength(last)};
    }
    // No limit: the whole document.
    TextPos limit{-1, -1};
    if (opts.SelectedText) {
        const TextPos from = RangeStart(selection_);
        const TextPos to = RangeEnd(selection_);
        start = opts.Backward ? to : from;
        limit = opts.Backward ? from : to;
        CollapseSelection();
        NotifySelectionState();
    }
    std::unique_ptr<LineSearcher> searcher(new (std::nothrow) LineSearcher(
        lines_, pattern, std::strlen(pattern), limit.Line, limit.Col, opts.SearcherMode()));
    if (!searcher || searcher->Status() != kSearchUsable)
        return false;
    if (!FindAndSelect(*searcher, start.Line, start.Col))
        return false;
    searcher_ = std::move(searcher);
    return true;
}

bool TxtEdit::FindNextMatch() {
    if (!searcher_ || lines_ == nullptr)
        return false;
    return FindAndSelect(*searcher_, caretLine_, caretCol_);
}

// ---------------------------------------------------------------- replacing

bool TxtEdit::ReplaceTextAt(int32_t line, int32_t col, const char* oldText, const char* newText) {
    if (oldText == nullptr || *oldText == '\0' || !CanEdit())
        return false;
    if (line < 0 || line >= LineCount())
        return false;
    const int32_t length = LineLength(line);
    const size_t oldLen = std::strlen(oldText);
    const size_t newLen = newText == nullptr ? 0 : std::strlen(newText);
    if (col < 0 || col > length || oldLen > static_cast<size_t>(length - col))
        return false;
    // Every limit is checked before the text changes, so that a refused
    // replacement never leaves the old text deleted without the new one.
    const size_t resultLen = static_cast<size_t>(length) - oldLen + newLen;
    const char* text = GetLine(line);
    std::string remaining(text, static_cast<size_t>(col));
    remaining.append(text + col + oldLen);
    if (resultLen > static_cast<size_t>(MaxLineLength) ||
        layout_.TextWidth(remaining.data(), remaining.size(), remaining.size()) > kMaxLinePixels) {
        StandardBeep();
        return false;
    }
    SetCaret(col, line, false);
    const int32_t oldEnd = col + static_cast<int32_t>(oldLen);
    if (!SelectAndDelete(RangeBetween(TextPos{line, col}, TextPos{line, oldEnd})))
        return false;
    if (InsertTextAtCaret(newText))
        return true;
    // Only memory can fail here: the old text goes back where it was.
    InsertTextAtCaret(oldText);
    SetCaret(col, line, false);
    return false;
}

// ---------------------------------------------------------------- the word at the caret

size_t TxtEdit::WordAtCaret(char* buffer) const {
    const char* text = GetLine(caretLine_);
    const int32_t length = LineLength(caretLine_);
    if (buffer == nullptr || text == nullptr || caretCol_ >= length ||
        !WordChar(static_cast<unsigned char>(text[caretCol_]), dosMode_))
        return 0;
    int32_t start = caretCol_;
    while (start > 0 && WordChar(static_cast<unsigned char>(text[start - 1]), dosMode_))
        --start;
    size_t n = 0;
    for (int32_t c = start; c < length && c < kWordColumnLimit && n < kSearchTextSize - 1 &&
                            WordChar(static_cast<unsigned char>(text[c]), dosMode_);
         ++c)
        buffer[n++] = text[c];
    buffer[n] = '\0';
    return n;
}

QPoint TxtEdit::CaretPoint() const {
    const PixelRect caret = Geometry().Caret(caretLine_, caretCol_, CaretWidth());
    return QPoint(caret.X, caret.Y);
}
