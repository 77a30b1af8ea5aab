// Stand-ins for the two views in the search flow tests: a text view over a
// LineStore with caret, selection and the kept searcher, and a hex view over
// a HexDoc, each implementing what the flows ask of the real control.
#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hex/HexDoc.h"
#include "search/FileScanner.h"
#include "search/LineSearcher.h"
#include "search/RegexLineSearcher.h"
#include "search/ReplaceLoop.h"
#include "search/SearchChars.h"
#include "search/SearchOpts.h"
#include "search/ui/SearchTargets.h"
#include "text/LineStore.h"
#include "text/TextRange.h"

// The widget of the text stand-in: Esc typed into it sets the cancel flag,
// as the text view does.
class EscWidget : public QWidget {
public:
    // Stays set after the key until ClearCancelRequest() resets it, so a flow that polls it
    // between steps cannot miss a short key press.
    bool cancel = false;

protected:
    // Does not call the base class, so other keys are swallowed here without effect.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            cancel = true;
        }
    }
};

// A zero-based place in the text, with col counting bytes within the line. The order goes by line
// first: {0, 90} comes before {1, 0}. SelStart() and SelEnd() rely on it.
struct TextPos {
    int32_t line = 0;
    int32_t col = 0;
    bool operator==(const TextPos&) const = default;
    bool operator<(const TextPos& o) const { return line != o.line ? line < o.line : col < o.col; }
};

// The selection is the span between anchor_ and caret_, and it is empty when they are equal. A
// successful FindMatch() keeps its searcher so that FindNextMatch() can go on from the caret; the
// replace calls change the store and leave the caret behind the new text.
class StoreTextTarget : public TextSearchTarget {
public:
    static constexpr int kCellWidth = 8;
    static constexpr int kCellHeight = 16;
    static constexpr int kWordColumnLimit = 80;

    explicit StoreTextTarget(const std::vector<std::string>& text)
        : store_(LineStore::Create(16, 16)) {
        for (const std::string& s : text) {
            Line line = nullptr;
            MakeLine(s.data(), s.size(), &line);
            store_->Append(line);
        }
        // With cells of 8 by 16 pixels this gives room for 80 columns and 30 lines.
        widget_.resize(640, 480);
    }

    LineStore& Store() { return *store_; }
    std::string Text(int32_t i) const {
        // A null from the store becomes an empty string, since std::string must not be built from
        // a null pointer.
        const char* s = store_->Get(i);
        return s ? s : "";
    }
    void SetDosMode(bool on) { dos_ = on; }
    TextPos Caret() const { return caret_; }
    // The anchor may lie behind the caret, as it does after a backward match, so the two are put
    // in order here.
    TextPos SelStart() const { return std::min(anchor_, caret_); }
    TextPos SelEnd() const { return std::max(anchor_, caret_); }
    bool HasSelection() const { return !(anchor_ == caret_); }
    // Drops the old selection at the first place and extends to the second, so the caret ends on
    // "to", even when that lies before "from".
    void Select(TextPos from, TextPos to) {
        SetCaret(from.col, from.line, false);
        SetCaret(to.col, to.line, true);
    }
    EscWidget& Widget() { return widget_; }
    int pumps = 0;
    bool modified = false;
    // The selection when each confirmation was asked for.
    std::vector<std::pair<TextPos, TextPos>> confirmSelections;

    const LineStore* Lines() const override { return store_.get(); }
    bool DosMode() const override { return dos_; }
    int32_t CaretLine() const override { return caret_.line; }
    int32_t CaretCol() const override { return caret_.col; }

    // Takes the column before the line, the reverse of TextPos. Both are clamped: column 9 on a
    // line of 5 bytes becomes 5, the place after the last byte. Without extend the anchor follows
    // and the selection is gone.
    void SetCaret(int32_t col, int32_t line, bool extend) override {
        const int32_t count = store_->Count();
        line = std::clamp(line, 0, std::max(count - 1, 0));
        // An empty store has no line whose length could be asked for, so the caret then stays at
        // 0, 0.
        const auto len = count == 0 ? 0 : static_cast<int32_t>(store_->LengthAt(line));
        caret_ = {line, std::clamp(col, 0, len)};
        if (!extend) {
            anchor_ = caret_;
        }
    }
    // Does not wrap between lines: moving 5 to the left from column 3 stops at column 0 of the
    // same line.
    void MoveCaret(int32_t dCol, int32_t dLine, bool extend) override {
        SetCaret(caret_.col + dCol, caret_.line + dLine, extend);
    }

    // Walks back from the caret to the start of the word, then copies forward. Returns 0 and
    // leaves the buffer untouched if the caret is not on a word character, which includes the
    // place after the last byte.
    size_t WordAtCaret(char* buffer) override {
        const char* s = store_->Get(caret_.line);
        const auto len = static_cast<int32_t>(store_->LengthAt(caret_.line));
        if (!s || caret_.col >= len || !WordChar(static_cast<unsigned char>(s[caret_.col]), dos_)) {
            return 0;
        }
        int32_t start = caret_.col;
        while (start > 0 && WordChar(static_cast<unsigned char>(s[start - 1]), dos_)) {
            --start;
        }
        size_t n = 0;
        // The buffer must hold kSearchTextSize bytes; one is kept for the terminator. Columns from
        // 80 on are not copied, so a word starting at column 78 yields at most two characters.
        for (int32_t c = start; c < len && c < kWordColumnLimit && n < kSearchTextSize - 1 &&
                                WordChar(static_cast<unsigned char>(s[c]), dos_);
             ++c) {
            buffer[n++] = s[c];
        }
        buffer[n] = '\0';
        return n;
    }

    bool FindMatch(SearchOpts& opts) override {
        // Dropped before anything can fail, so that Searcher() gives null after any search without
        // a match.
        searcher_.reset();
        if (opts.SelectedText && !HasSelection()) {
            return false;
        }
        const char* pattern = opts.TextPattern();
        TextPos start{};
        if (opts.FromCursor) {
            start = caret_;
        } else if (opts.Backward) {
            start = {store_->Count() - 1,
                     static_cast<int32_t>(store_->LengthAt(store_->Count() - 1))};
        }
        TextPos limit{-1, -1};
        if (opts.SelectedText) {
            start = opts.Backward ? SelEnd() : SelStart();
            limit = opts.Backward ? SelStart() : SelEnd();
            // Collapses the selection only after both ends have been read, since SelStart() and
            // SelEnd() depend on the anchor.
            anchor_ = caret_;
        }
        searcher_ = MakeLineFinder(store_.get(), pattern, std::strlen(pattern), limit.line,
                                   limit.col, opts.SearcherMode(), opts.Regex);
        if (searcher_->Status() == kSearchUsable && FindFrom(start, false)) {
            return true;
        }
        // The reason must be fetched before the searcher holding it is destroyed.
        failure_ = searcher_->Failure();
        searcher_.reset();
        return false;
    }
    // An empty regular expression match leaves no selection. Refusing empty matches in that case
    // keeps the next search from finding the same place again without end.
    bool FindNextMatch() override { return searcher_ && FindFrom(caret_, !HasSelection()); }
    uint16_t SearchFailure() const override { return failure_; }
    LineFinder* Searcher() const override { return searcher_.get(); }

    bool ReplaceTextAt(int32_t line, int32_t col, const char* oldText,
                       const char* newText) override {
        // Only the length of the old text is used below: that many bytes at the given place are
        // replaced, without comparing them. A null new text deletes them.
        if (!oldText || *oldText == '\0') {
            return false;
        }
        SetCaret(col, line, false);
        const size_t newLen = newText ? std::strlen(newText) : 0;
        if (!ReplaceInLine(*store_, line, col, std::strlen(oldText), newText, newLen)) {
            return false;
        }
        SetCaret(col + static_cast<int32_t>(newLen), line, false);
        modified = true;
        return true;
    }
    // Line by line; the count of calls stands in for the undo steps.
    bool ReplaceSpan(const TextRange& span, LineStore& text) override {
        for (int32_t i = span.FromLine; i <= span.ToLine; ++i) {
            const auto col = i == span.FromLine ? span.FromCol : 0;
            const auto end =
                i == span.ToLine ? span.ToCol : static_cast<int32_t>(store_->LengthAt(i));
            const char* repl = text.Get(i - span.FromLine);
            if (!ReplaceInLine(*store_, i, col, static_cast<size_t>(end - col), repl,
                               repl ? std::strlen(repl) : 0)) {
                return false;
            }
        }
        const char* last = text.Get(text.Count() - 1);
        const auto lastLen = static_cast<int32_t>(last ? std::strlen(last) : 0);
        // On a single line the new text starts at FromCol, which has to be added; in a longer span
        // the last piece starts at column 0.
        SetCaret(span.FromLine == span.ToLine ? span.FromCol + lastLen : lastLen, span.ToLine,
                 false);
        modified = true;
        ++spans;
        return true;
    }
    int spans = 0;

    QWidget* ViewWidget() override { return &widget_; }
    QRect ClientRect() const override { return widget_.rect(); }
    QPoint CaretPoint() const override {
        return {caret_.col * kCellWidth, caret_.line * kCellHeight};
    }
    void PumpMessages() override {
        ++pumps;
        // Delivers waiting events, which is how an Esc queued during a long loop reaches the
        // widget and sets its cancel flag.
        QCoreApplication::processEvents();
    }
    bool IsCancelRequested() const override { return widget_.cancel; }
    void ClearCancelRequest() override { widget_.cancel = false; }

private:
    bool FindFrom(TextPos from, bool refuseEmpty) {
        LineMatch m;
        failure_ = 0;
        if (!searcher_->Find(from.line, from.col, refuseEmpty, m)) {
            failure_ = searcher_->Failure();
            return false;
        }
        // Leaves the match selected with the caret on the side where the search goes on. A match
        // at column 4 of length 3 puts the caret at 7 after a forward search and at 4 after a
        // backward one, so the next search does not start inside it.
        if (searcher_->Backward()) {
            SetCaret(m.col + m.length, m.line, false);
            MoveCaret(-m.length, 0, true);
        } else {
            SetCaret(m.col, m.line, false);
            MoveCaret(m.length, 0, true);
        }
        return true;
    }

    std::unique_ptr<LineStore> store_;
    EscWidget widget_;
    TextPos caret_;
    TextPos anchor_;
    bool dos_ = false;
    // Works on the lines of store_. Being declared later, it is destroyed earlier.
    std::unique_ptr<LineFinder> searcher_;
    uint16_t failure_ = 0;
};

// The arguments of one ShowMatch() call, kept so that a test can check what was shown and in which
// order.
struct ShownMatch {
    int64_t offset = -1;
    int32_t length = 0;
    bool backward = false;
    bool charPane = false;
};

class DocHexTarget : public HexSearchTarget {
public:
    // A constructor cannot return the result, so it is kept in opened for the test to check first.
    explicit DocHexTarget(const std::string& path) {
        opened = doc_.Open(path.c_str()) == HexOpenResult::Ok;
    }

    bool opened = false;
    bool dos = false;
    bool editMode = false;
    bool charPane = false;
    int64_t cursor = 0;
    int64_t selStart = 0;
    int64_t selEnd = 0;
    std::vector<ShownMatch> shown;

    const char* FilePath() const override { return doc_.Path().c_str(); }
    int64_t Size() const override { return doc_.Size(); }
    bool DosMode() const override { return dos; }
    bool EditMode() const override { return editMode; }
    bool CharPane() const override { return charPane; }
    int64_t CursorOffset() const override { return cursor; }
    void RemoveSelection() override { selStart = selEnd = cursor; }
    // The cursor ends on the match's last byte (forward) or first byte
    // (backward); view mode keeps the first visible line's offset.
    void ShowMatch(int64_t offset, int32_t length, bool backward, bool pane) override {
        shown.push_back({offset, length, backward, pane});
        // The offset is the first byte of a forward match but the last byte of a backward one.
        // With length 4, forward from 100 gives e = 103 and backward from 103 gives e = 100; both
        // select 100 up to, but not including, 104.
        const int64_t e = backward ? offset - (length - 1) : offset + (length - 1);
        const int64_t first = backward ? e : e - length + 1;
        charPane = pane;
        if (editMode) {
            cursor = e;
        } else {
            // The integer division rounds down to the start of the row that holds e.
            cursor = e / kBytesPerLine * kBytesPerLine;
        }
        selStart = first;
        selEnd = first + length;
    }
    bool GoToAddress(int64_t address) override {
        // The size itself is already out of range, so an empty file refuses any address. A refused
        // address leaves the cursor where it was.
        if (address < 0 || address >= doc_.Size()) {
            return false;
        }
        cursor = editMode ? address : address / kBytesPerLine * kBytesPerLine;
        return true;
    }
    FileScanner* HexSearch() const override { return scanner_.get(); }
    // Takes over the scanner and destroys the one held before; passing null ends the kept search.
    void SetHexSearch(std::unique_ptr<FileScanner> scanner) override {
        scanner_ = std::move(scanner);
    }

private:
    HexDoc doc_;
    std::unique_ptr<FileScanner> scanner_;
};
