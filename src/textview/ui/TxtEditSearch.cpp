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
#include "text/Utf8Text.h"
#include "textview/ViewGeometry.h"
#include "textview/ui/TxtEdit.h"

// ---------------------------------------------------------------- finding

bool TxtEdit::MatchOnCaretStops(int32_t line, int32_t first, int32_t last) const {
    if (!layout_.Utf8())
        return true;
    const char* text = GetLine(line);
    const size_t len = static_cast<size_t>(LineLength(line));
    const auto onStop = [text, len](int32_t col) {
        return CaretStopAtOrBefore(text, len, static_cast<size_t>(col)) == static_cast<size_t>(col);
    };
    return onStop(first) && onStop(last);
}

bool TxtEdit::FindAndSelect(LineSearcher& searcher, int32_t line, int32_t col) {
    const auto patLen = static_cast<int32_t>(searcher.PatLen());
    const bool backward = searcher.Backward();
    while (searcher.Find(line, col)) {
        // Forward the searcher reports the match's first character, backward
        // its last one.
        const int32_t first = backward ? col - patLen + 1 : col;
        // In the UTF-8 view a match that would split a character from its
        // marks cannot be selected: it is passed over.
        if (MatchOnCaretStops(line, first, first + patLen)) {
            if (backward) {
                SetCaret(first + patLen, line, false);
                SetCaret(first, line, true);
            } else {
                SetCaret(first, line, false);
                SetCaret(first + patLen, line, true);
            }
            return true;
        }
        col = backward ? first : first + 1;
    }
    return false;
}

bool TxtEdit::FindMatch(SearchOpts& opts) {
    // A new search always ends the old one, so searching again never looks
    // for a text other than the one of this search.
    searcher_.reset();
    if (document_ == nullptr || document_->LineCount() == 0)
        return false;
    if (opts.SelectedText && !HasSelection())
        return false;
    const char* pattern = opts.TextPattern();
    TextPos start{0, 0};
    if (opts.FromCursor) {
        start = TextPos{caretLine_, caretCol_};
    } else if (opts.Backward) {
        const int32_t last = document_->LineCount() - 1;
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
        &document_->Lines(), pattern, std::strlen(pattern), limit.Line, limit.Col,
        static_cast<uint16_t>(opts.SearcherMode() | (Utf8Active() ? kSearchUtf8 : 0))));
    if (!searcher || searcher->Status() != kSearchUsable)
        return false;
    if (!FindAndSelect(*searcher, start.Line, start.Col))
        return false;
    searcher_ = std::move(searcher);
    return true;
}

bool TxtEdit::FindNextMatch() {
    if (!searcher_ || document_ == nullptr)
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
    if (resultLen > static_cast<size_t>(MaxLineLength)) {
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
    if (Utf8Active())
        return Utf8WordAtCaret(buffer, text, length);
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

size_t TxtEdit::Utf8WordAtCaret(char* buffer, const char* text, int32_t length) const {
    const auto len = static_cast<size_t>(length);
    const auto isWord = [text, len](size_t at) {
        const Utf8Char ch = DecodeUtf8(text, len, at);
        return ch.valid && Utf8WordChar(ch.code);
    };
    const auto col = static_cast<size_t>(caretCol_);
    if (buffer == nullptr || text == nullptr || col >= len || !isWord(col))
        return 0;
    size_t start = col;
    while (start > 0 && isWord(PrevCaretStop(text, len, start)))
        start = PrevCaretStop(text, len, start);
    // Whole characters only, within the column limit and the buffer.
    size_t end = start;
    while (end < len && end < static_cast<size_t>(kWordColumnLimit) && isWord(end)) {
        const size_t next = NextCaretStop(text, len, end);
        if (next - start > kSearchTextSize - 1)
            break;
        end = next;
    }
    std::memcpy(buffer, text + start, end - start);
    buffer[end - start] = '\0';
    return end - start;
}

QPoint TxtEdit::CaretPoint() const {
    const PixelRect caret = Geometry().Caret(caretLine_, caretCol_, CaretWidth());
    return QPoint(caret.X, caret.Y);
}
