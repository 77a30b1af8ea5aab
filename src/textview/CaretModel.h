// CaretModel: the caret and the selection of the text view over its
// document, and the rules by which they move, without a window.
//
// Invariants:
//  1. The caret lies inside the document: 0 <= Line() < LineCount() (0
//     without lines) and 0 <= Col() <= the caret line's length; in the UTF-8
//     view it stands between characters (a caret stop), never inside one.
//  2. The selection is ordered (start before end) and empty when start ==
//     end. The caret stands at one end of a non-empty selection; the other
//     end is the anchor.
//  3. Each change returns the text whose highlight changed, for the view to
//     repaint; the model itself draws and reports nothing.
#pragma once

#include <cstdint>

#include "text/TextDocument.h"
#include "text/TextRange.h"
#include "textview/CaretLogic.h"

class CaretModel {
public:
    // The document whose lines the caret moves over (null: none); the caret
    // goes to (0, 0) with nothing selected.
    void SetDocument(const TextDocument* doc);
    // The UTF-8 view: the caret stops between whole characters. The caret
    // is not moved; Place it again to bring it onto a stop.
    void SetUtf8(bool utf8) { utf8_ = utf8; }
    bool Utf8() const { return utf8_; }

    int32_t Line() const { return caret_.Line; }
    int32_t Col() const { return caret_.Col; }
    TextPos Position() const { return caret_; }
    const TextRange& Selection() const { return selection_; }
    bool HasSelection() const { return doc_ != nullptr && !selection_.Empty(); }

    // Puts the caret at (line, col), clamped into the document. With extend
    // the selection runs from its anchor (the old caret when nothing was
    // selected) to the new caret; without, it becomes empty at the caret.
    // Returns the text to repaint: what the extension added or took away,
    // or the selection that went.
    TextRange Place(int32_t col, int32_t line, bool extend);
    // The caret dCol columns (one character in the UTF-8 view; past the end
    // of a line onto the next one and before its start onto the previous
    // one's end) and dLine lines on, as Place. False, with nothing changed,
    // when the caret would stay where it is.
    bool Step(int32_t dCol, int32_t dLine, bool extend, TextRange& repaint);
    // The selection becomes empty at the caret; returns the one that went.
    TextRange Collapse();
    // Caret and selection as an edit leaves them (the caller keeps them
    // inside the document and at one end of the selection, or gives an
    // empty selection); returns the old selection.
    TextRange Set(TextPos caret, const TextRange& selection);

    // col within line's 0 .. length, on a caret stop in the UTF-8 view.
    int32_t ClampColumn(int32_t line, int32_t col) const;
    // The column dCol from col on line: one character left or right in the
    // UTF-8 view for dCol -1 and 1 (-1 and length + 1 past the line's ends),
    // else col + dCol.
    int32_t StepColumn(int32_t line, int32_t col, int32_t dCol) const;

private:
    int32_t LineCount() const { return doc_ != nullptr ? doc_->LineCount() : 0; }
    int32_t LengthOf(int32_t line) const { return doc_ != nullptr ? doc_->LineLength(line) : 0; }
    // The repaint of a move from oldCaret to the caret.
    TextRange Moved(TextPos oldCaret, bool extend);

    const TextDocument* doc_ = nullptr;
    TextPos caret_;
    TextRange selection_{};
    bool utf8_ = false;
};
