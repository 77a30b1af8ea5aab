// EditCommands: deletion with undo, store insertion, Undo, conversion,
// typing, splitting, block indent and the deletion ranges.
#include "text/EditCommands.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/FreeDeleter.h"
#include "text/EditOps.h"

namespace {

constexpr int32_t kConvertBufferCapacity = 40;
constexpr int32_t kConvertBufferGrowBy = 20;

int32_t LengthOfLine(const LineStore& doc, int32_t line) {
    return LineExists(&doc, line) ? static_cast<int32_t>(doc.LengthAt(line)) : 0;
}

bool PositionInDoc(const LineStore& doc, int32_t line, int32_t col) {
    return LineExists(&doc, line) && col >= 0 && col <= LengthOfLine(doc, line);
}

// Both ends lie in the document and the start does not come after the end.
bool RangeInDoc(const LineStore& doc, const TextRange& r) {
    return PositionInDoc(doc, r.FromLine, r.FromCol) && PositionInDoc(doc, r.ToLine, r.ToCol) &&
           (r.FromLine < r.ToLine || (r.FromLine == r.ToLine && r.FromCol <= r.ToCol));
}

TextRange At(int32_t line, int32_t col) {
    return {line, line, col, col};
}

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t';
}

void ForgetBoth(UndoRecorder& undo) {
    undo.ForgetInserted();
    undo.ForgetDeleted();
}

}  // namespace

bool DeleteSelectionIn(LineStore& doc, UndoRecorder& undo, TextRange& sel) {
    if (sel.Empty()) {
        return false;
    }
    if (sel.ToLine >= doc.Count()) {
        sel = At(sel.FromLine, sel.FromCol);
        return false;
    }
    if (!RangeInDoc(doc, sel)) {
        return false;
    }
    // A deletion across lines joins what is left of its first and last line;
    // refused before anything is noted when that would be too long a line.
    if (sel.FromLine != sel.ToLine &&
        static_cast<int64_t>(sel.FromCol) + LengthOfLine(doc, sel.ToLine) - sel.ToCol >
            MaxLineLength) {
        return false;
    }
    int32_t savedLine = sel.FromLine;
    int32_t savedCol = sel.FromCol;
    undo.NoteDelete(savedLine, savedCol, sel.ToLine, sel.ToCol);
    const int32_t innerAt = savedLine + 1;
    const bool movedOut =
        InsertFragment(undo.SavedText(), &doc, &sel, savedLine, savedCol, false) >= 0;
    if (!movedOut) {
        undo.ForgetDeleted();
    }
    TextRange range = sel;
    if (!DeleteRange(doc, range, movedOut)) {
        if (movedOut) {
            // The lines inside the selection are still the document's: take
            // them out of the recorder's copy before it frees its lines.
            const int32_t inner = sel.ToLine - sel.FromLine - 1;
            if (inner > 0) {
                undo.SavedText().RemoveRange(innerAt, inner);
            }
            undo.ForgetDeleted();
        }
        return false;
    }
    sel = range;
    return true;
}

bool InsertStoreAt(LineStore& doc, UndoRecorder& undo, LineStore& store, int32_t& caretLine,
                   int32_t& caretCol, int32_t* longest) {
    int32_t line = caretLine;
    int32_t col = caretCol;
    const int32_t result = InsertFragment(doc, &store, nullptr, line, col);
    if (result < 0) {
        return false;
    }
    if (line != caretLine || col != caretCol) {
        undo.NoteInsert(caretLine, line, caretCol, col);
    }
    caretLine = line;
    caretCol = col;
    if (longest) {
        *longest = result;
    }
    return true;
}

bool UndoIn(LineStore& doc, UndoRecorder& undo, int32_t& caretLine, int32_t& caretCol,
            TextRange& sel, const TextChangeSink& changed) {
    const auto report = [&changed](int32_t fromLine, int32_t toLineBefore, int32_t toLineAfter,
                                   int32_t fromCol) {
        if (changed) {
            changed(TextChange{fromLine, toLineBefore - fromLine + 1, toLineAfter - fromLine + 1,
                               fromCol});
        }
    };
    sel = At(caretLine, caretCol);
    if (undo.HasInserted() && undo.InsertedSpan().Empty()) {
        undo.ForgetInserted();
    }
    if (!undo.CanUndo()) {
        return false;
    }
    if (!undo.HasInserted()) {
        const int32_t atLine = undo.DeletedSpan().FromLine;
        const int32_t atCol = undo.DeletedSpan().FromCol;
        if (!PositionInDoc(doc, atLine, atCol)) {
            ForgetBoth(undo);
            return false;
        }
        caretLine = atLine;
        caretCol = atCol;
        sel = At(atLine, atCol);
        if (!InsertStoreAt(doc, undo, undo.SavedText(), caretLine, caretCol, nullptr)) {
            return false;
        }
        report(atLine, atLine, caretLine, atCol);
        sel = {atLine, caretLine, atCol, caretCol};
        undo.ForgetDeleted();
        return true;
    }

    TextRange inserted = undo.InsertedSpan();
    if (!RangeInDoc(doc, inserted)) {
        ForgetBoth(undo);
        return false;
    }
    // The saved lines leave the recorder before the insertion is removed
    // (that removal starts a deletion group of its own); until they are back
    // in the document every failure hands them back, so they are never lost.
    std::unique_ptr<LineStore> restore;
    const TextRange deleted = undo.DeletedSpan();
    const TextRange insertedSpan = inserted;
    const int32_t atLine = deleted.FromLine;
    const int32_t atCol = deleted.FromCol;
    if (undo.HasDeleted()) {
        restore = undo.TakeSavedText();
        if (!restore) {
            return false;
        }
    }
    // Still an insertion group, so this deletion starts a new deletion group
    // that holds the removed text: the next Undo puts it back.
    if (!DeleteSelectionIn(doc, undo, inserted)) {
        // The document is as it was: so are both groups.
        if (restore) {
            undo.GiveBackSavedText(std::move(restore), deleted);
        }
        undo.NoteUndoInsert(insertedSpan.FromLine, insertedSpan.ToLine, insertedSpan.FromCol,
                            insertedSpan.ToCol);
        return false;
    }
    report(insertedSpan.FromLine, insertedSpan.ToLine, insertedSpan.FromLine, insertedSpan.FromCol);
    caretLine = inserted.FromLine;
    caretCol = inserted.FromCol;
    sel = At(caretLine, caretCol);
    if (!restore) {
        return true;
    }
    int32_t endLine = atLine;
    int32_t endCol = atCol;
    if (!PositionInDoc(doc, atLine, atCol) ||
        InsertFragment(doc, restore.get(), nullptr, endLine, endCol) < 0) {
        // The insertion is gone and the deleted text's position holds in
        // the document as it is now: the next Undo tries again.
        undo.GiveBackSavedText(std::move(restore), deleted);
        undo.ForgetInserted();
        return false;
    }
    report(atLine, atLine, endLine, atCol);
    caretLine = atLine;
    caretCol = atCol;
    sel = At(atLine, atCol);
    // The deletion group just made holds the removed insertion; it is kept
    // so that the next Undo restores the document as it was before this one.
    undo.NoteUndoInsert(atLine, endLine, atCol, endCol);
    caretLine = endLine;
    caretCol = endCol;
    sel = {atLine, caretLine, atCol, caretCol};
    return true;
}

bool ConvertTextIn(LineStore& doc, UndoRecorder& undo, const TextRange& range, int kind,
                   bool dosMode) {
    if (!ValidConvertKind(kind) || range.Empty() || !RangeInDoc(doc, range)) {
        return false;
    }
    // The converted copies of the whole lines inside the range are made before
    // anything changes; the first and last line are converted in place, since
    // conversions keep lengths.
    const int32_t inner = std::max(range.ToLine - range.FromLine - 1, 0);
    auto converted =
        LineStore::Create(std::max(inner, kConvertBufferCapacity), kConvertBufferGrowBy);
    if (!converted) {
        return false;
    }
    for (int32_t k = 0; k < inner; ++k) {
        const char* text = doc.Get(range.FromLine + 1 + k);
        const size_t length = text ? std::strlen(text) : 0;
        Line copy = nullptr;
        if (!MakeLine(text, length, &copy)) {
            return false;
        }
        ConvertChars(copy, static_cast<int32_t>(length), kind, dosMode);
        converted->Append(copy);
    }

    ForgetBoth(undo);
    int32_t savedLine = range.FromLine;
    int32_t savedCol = range.FromCol;
    undo.NoteDelete(savedLine, savedCol, range.ToLine, range.ToCol);
    if (InsertFragment(undo.SavedText(), &doc, &range, savedLine, savedCol, false) < 0) {
        undo.ForgetDeleted();
        return false;
    }
    // The original inner lines now belong to the recorder; the document takes
    // the converted copies in their slots.
    for (int32_t k = 0; k < inner; ++k) {
        doc.ReplaceAt(range.FromLine + 1 + k, converted->LineAt(k));
    }
    converted->Detach();
    Line first = doc.LineAt(range.FromLine);
    if (range.FromLine == range.ToLine) {
        if (first) {
            ConvertChars(first + range.FromCol, range.ToCol - range.FromCol, kind, dosMode);
        }
    } else {
        if (first) {
            ConvertChars(first + range.FromCol, LengthOfLine(doc, range.FromLine) - range.FromCol,
                         kind, dosMode);
        }
        ConvertChars(doc.LineAt(range.ToLine), range.ToCol, kind, dosMode);
    }
    undo.NoteInsert(range.FromLine, range.ToLine, range.FromCol, range.ToCol);
    return true;
}

bool TypeCharIn(LineStore& doc, UndoRecorder& undo, int32_t line, int32_t col, char ch) {
    if (!InsertCharAt(doc, line, col, ch)) {
        return false;
    }
    undo.NoteInsert(line, line, col, col + 1);
    return true;
}

bool InsertTextIn(LineStore& doc, UndoRecorder& undo, int32_t line, int32_t col, const char* text) {
    if (!InsertTextAt(doc, line, col, text)) {
        return false;
    }
    const size_t length = text ? std::strlen(text) : 0;
    if (length > 0) {
        undo.NoteInsert(line, line, col, col + static_cast<int32_t>(length));
    }
    return true;
}

bool OverwriteCharIn(LineStore& doc, UndoRecorder& undo, int32_t line, int32_t col, char ch) {
    if (!OverwriteCharAt(doc, line, col, ch)) {
        return false;
    }
    ForgetBoth(undo);
    return true;
}

bool OverwriteTextIn(LineStore& doc, UndoRecorder& undo, int32_t line, int32_t col,
                     int32_t oldLength, const char* text) {
    const int32_t newLength = static_cast<int32_t>(text ? std::strlen(text) : 0);
    if (newLength == 0 || oldLength < 0 || !PositionInDoc(doc, line, col) ||
        col + oldLength > LengthOfLine(doc, line)) {
        return false;
    }
    // The new text goes in first, so a refusal (length, memory) changes nothing.
    if (!InsertTextAt(doc, line, col + oldLength, text)) {
        return false;
    }
    if (!DeleteCharsAt(doc, line, col, oldLength)) {
        DeleteCharsAt(doc, line, col + oldLength, newLength);
        return false;
    }
    ForgetBoth(undo);
    return true;
}

bool SplitLineIn(LineStore& doc, UndoRecorder& undo, int32_t line, int32_t col, bool autoIndent,
                 int32_t* indentLength) {
    if (!PositionInDoc(doc, line, col)) {
        return false;
    }
    const char* text = doc.Get(line);
    const int32_t length = LengthOfLine(doc, line);
    int32_t indent = 0;
    if (autoIndent) {
        while (indent < length && IsBlank(text[indent])) {
            ++indent;
        }
    }
    // The indent is copied first: cutting the line may take it away.
    std::unique_ptr<char, FreeDeleter> indentText;
    if (indent > 0) {
        Line copy = nullptr;
        if (!MakeLine(text, static_cast<size_t>(indent), &copy)) {
            return false;
        }
        indentText.reset(copy);
    }
    if (!InsertLineAt(doc, line + 1, text ? text + col : nullptr)) {
        return false;
    }
    if (!DeleteCharsAt(doc, line, col, length - col)) {
        Line added = doc.SlotAt(line + 1);
        doc.RemoveAt(line + 1);
        if (added) {
            doc.FreeLine(added);
        }
        return false;
    }
    if (indent > 0 && !InsertTextAt(doc, line + 1, 0, indentText.get())) {
        indent = 0;
    }
    undo.NoteInsert(line, line + 1, col, indent);
    if (indentLength) {
        *indentLength = indent;
    }
    return true;
}

int32_t IndentBlockIn(LineStore& doc, UndoRecorder& undo, TextRange& sel, bool unindent) {
    if (sel.Empty()) {
        return 0;
    }
    const int32_t changed = IndentLines(doc, sel, unindent);
    if (changed > 0) {
        ForgetBoth(undo);
    }
    return changed;
}

int32_t WordRightEnd(const char* text, int32_t length, int32_t col) {
    int32_t i = WordEnd(text, length, col);
    while (i < length && IsBlank(text[i])) {
        ++i;
    }
    return i;
}

int32_t WordEnd(const char* text, int32_t length, int32_t col) {
    if (!text) {
        return 0;
    }
    int32_t i = std::clamp(col, 0, std::max(length, 0));
    while (i < length && !IsBlank(text[i])) {
        ++i;
    }
    return i;
}

int32_t WordLeftStart(const char* text, int32_t length, int32_t col) {
    if (!text) {
        return 0;
    }
    int32_t i = std::clamp(col, 0, std::max(length, 0));
    while (i > 0 && IsBlank(text[i - 1])) {
        --i;
    }
    while (i > 0 && !IsBlank(text[i - 1])) {
        --i;
    }
    return i;
}

TextRange CharRightRange(const LineStore& doc, int32_t line, int32_t col) {
    if (!PositionInDoc(doc, line, col)) {
        return At(line, col);
    }
    const int32_t length = LengthOfLine(doc, line);
    if (col == length) {
        return {line, line + 1, length, 0};
    }
    return {line, line, col, col + 1};
}

TextRange CharLeftRange(const LineStore& doc, int32_t line, int32_t col) {
    if (!PositionInDoc(doc, line, col)) {
        return At(line, col);
    }
    if (col > 0) {
        return {line, line, col - 1, col};
    }
    if (line > 0) {
        return {line - 1, line, LengthOfLine(doc, line - 1), 0};
    }
    return At(line, col);
}

TextRange WordRightRange(const LineStore& doc, int32_t line, int32_t col) {
    if (!PositionInDoc(doc, line, col)) {
        return At(line, col);
    }
    return {line, line, col, WordRightEnd(doc.Get(line), LengthOfLine(doc, line), col)};
}

TextRange WordLeftRange(const LineStore& doc, int32_t line, int32_t col) {
    if (!PositionInDoc(doc, line, col)) {
        return At(line, col);
    }
    return {line, line, WordLeftStart(doc.Get(line), LengthOfLine(doc, line), col), col};
}

TextRange CaretLineRange(const LineStore& doc, int32_t line) {
    if (!LineExists(&doc, line)) {
        return At(line, 0);
    }
    if (line == doc.Count() - 1) {
        return {line, line, 0, LengthOfLine(doc, line)};
    }
    return {line, line + 1, 0, 0};
}
