// CaretModel: placing and stepping the caret, extending and collapsing the
// selection.
#include "textview/CaretModel.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "text/Utf8Text.h"

// Caret and selection go back to the origin, as positions in the old document may not exist in the
// new one.
void CaretModel::SetDocument(const TextDocument* doc) {
    doc_ = doc;
    caret_ = TextPos{};
    selection_ = TextRange{};
}

// In UTF-8, col also goes back to the start of its cluster: for an e and a combining acute (1 + 2
// bytes), column 1 becomes 0. Line must be valid, as it is not clamped here.
int32_t CaretModel::ClampColumn(int32_t line, int32_t col) const {
    const int32_t len = LengthOf(line);
    col = std::clamp<int32_t>(col, 0, len);
    if (utf8_ && doc_ != nullptr) {
        col = static_cast<int32_t>(CaretStopAtOrBefore(doc_->Line(line), static_cast<size_t>(len),
                                                       static_cast<size_t>(col)));
    }
    return col;
}

// Returns -1 before the line's start and a value past its length after the end; Step reads these
// as a move to the neighbouring line. Steps other than 1 and -1 count plain columns, and Step's
// ClampColumn then puts them on a caret stop.
int32_t CaretModel::StepColumn(int32_t line, int32_t col, int32_t dCol) const {
    if (!utf8_ || doc_ == nullptr || (dCol != 1 && dCol != -1)) {
        return col + dCol;
    }
    const char* text = doc_->Line(line);
    const auto len = static_cast<size_t>(LengthOf(line));
    if (dCol < 0) {
        return col == 0 ? -1
                        : static_cast<int32_t>(PrevCaretStop(text, len, static_cast<size_t>(col)));
    }
    // NextCaretStop would stay at len, and Step could then never leave the line.
    return static_cast<size_t>(col) >= len
               ? col + 1
               : static_cast<int32_t>(NextCaretStop(text, len, static_cast<size_t>(col)));
}

// Call it with caret_ already moved. The result is what to repaint: the stretch the caret crossed
// when extending, else the selection that vanished.
TextRange CaretModel::Moved(TextPos oldCaret, bool extend) {
    if (extend) {
        selection_ = ExtendSelection(selection_, oldCaret, caret_);
        return RangeBetween(oldCaret, caret_);
    }
    return Collapse();
}

TextRange CaretModel::Place(int32_t col, int32_t line, bool extend) {
    const TextPos oldCaret = caret_;
    const int32_t count = LineCount();
    // With no lines the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    caret_.Line = count == 0 ? 0 : std::clamp<int32_t>(line, 0, count - 1);
    caret_.Col = ClampColumn(caret_.Line, col);
    return Moved(oldCaret, extend);
}

// False means the caret could not move; selection and repaint then stay untouched, even without
// extend.
bool CaretModel::Step(int32_t dCol, int32_t dLine, bool extend, TextRange& repaint) {
    const TextPos oldCaret = caret_;
    const int32_t count = LineCount();
    int64_t col = StepColumn(caret_.Line, caret_.Col, dCol);
    int64_t lineStep = dLine;
    if (col < 0) {
        if (caret_.Line > 0) {
            // Crossing a line end replaces dLine.
            lineStep = -1;
            col = INT32_MAX;  // cut to the previous line's end below
        } else {
            col = 0;
        }
    } else if (col > LengthOf(caret_.Line)) {
        if (caret_.Line < count - 1) {
            lineStep = 1;
            col = 0;
        } else {
            col = LengthOf(caret_.Line);
        }
    }
    // Summed in 64 bits, so a huge dLine cannot overflow before the clamp.
    const int64_t line = count == 0 ? 0 : std::clamp<int64_t>(caret_.Line + lineStep, 0, count - 1);
    const auto newLine = static_cast<int32_t>(line);
    // The wider column is not remembered: from column 40 onto a line of 10 the caret lands at 10,
    // and the next step starts there.
    col = std::min<int64_t>(col, LengthOf(newLine));
    const TextPos target{newLine, ClampColumn(newLine, static_cast<int32_t>(col))};
    if (target == oldCaret) {
        return false;
    }
    caret_ = target;
    repaint = Moved(oldCaret, extend);
    return true;
}

TextRange CaretModel::Collapse() {
    const TextRange old = selection_;
    // The empty selection sits at the caret, where the next extension takes its anchor.
    selection_ = TextRange{caret_.Line, caret_.Line, caret_.Col, caret_.Col};
    return old.Empty() ? TextRange{} : old;
}

// Stores both as given, without clamping, so the caller must pass positions that exist.
TextRange CaretModel::Set(TextPos caret, const TextRange& selection) {
    const TextRange old = selection_;
    caret_ = caret;
    selection_ =
        selection.Empty() ? TextRange{caret.Line, caret.Line, caret.Col, caret.Col} : selection;
    return old;
}
