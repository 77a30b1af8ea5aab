// EditOps: in-line edits, line splitting and joining, fragment moves between
// stores, range deletion, conversions and block indent.
#include "text/EditOps.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/Charset.h"
#include "platform/Memory.h"
#include "text/Utf8Text.h"

namespace {

// Negative: allocations never fail on purpose.
int32_t gAllocationsAllowed = -1;
// The failure at gAllocationsAllowed == 0 is the only one.
bool gFailOnce = false;

// A stretch of characters that BuildLine copies from. It does not own its text, which must stay
// alive until the copy is made. A null text goes with length 0, as for an empty line.
struct Piece {
    const char* text = nullptr;
    size_t length = 0;
};

// Returns room for length characters and the terminating zero. The test counter is spent here:
// with 2 allowed, two calls succeed and the third returns null. In the one-failure mode that third
// call also resets the counter to -1, so the fourth succeeds again.
char* AllocateLine(size_t length) {
    if (gAllocationsAllowed == 0) {
        if (gFailOnce) {
            gAllocationsAllowed = -1;
        }
        return nullptr;
    }
    if (gAllocationsAllowed > 0) {
        --gAllocationsAllowed;
    }
    return static_cast<char*>(std::malloc(length + 1));
}

// Builds a line from up to three pieces into *out: nullptr for no text at
// all (an empty line, no allocation). False when the line would be longer
// than MaxLineLength (such a line could not be loaded again) or the
// allocation fails.
bool BuildLine(Line* out, Piece a, Piece b = {}, Piece c = {}) {
    const size_t length = a.length + b.length + c.length;
    // Checked before anything is allocated, so a refused line costs nothing. On every false return
    // *out keeps its former value.
    if (length > static_cast<size_t>(MaxLineLength)) {
        return false;
    }
    if (length == 0) {
        *out = nullptr;
        return true;
    }
    char* s = AllocateLine(length);
    if (!s) {
        return false;
    }
    char* p = s;
    for (const Piece& piece : {a, b, c}) {
        // An empty piece may carry a null pointer, which must not reach memcpy even with a size of
        // 0.
        if (piece.length > 0) {
            std::memcpy(p, piece.text, piece.length);
            p += piece.length;
        }
    }
    *p = '\0';
    *out = s;
    return true;
}

// Takes null as the empty line, since an empty line has no string at all.
size_t LengthOf(const char* s) {
    return s ? std::strlen(s) : 0;
}

// The position (line, col) lies in store: the line exists, 0 <= col <= length.
bool PositionIn(const LineStore& store, int32_t line, int32_t col, size_t* length) {
    if (!LineExists(&store, line) || col < 0) {
        return false;
    }
    *length = store.LengthAt(line);
    return static_cast<size_t>(col) <= *length;
}

bool ReserveAvailable() {
    return FreeMemory() >= kEditReserve;
}

// Puts a rebuilt line into slot i and frees the one it replaces.
void ReplaceLine(LineStore& store, int32_t i, Line line) {
    // The new line goes in before the old one is freed, so the slot never refers to freed text.
    // Callers must have finished building the new line by now, as its pieces usually point into
    // the old one.
    Line old = store.SlotAt(i);
    store.ReplaceAt(i, line);
    if (old) {
        store.FreeLine(old);
    }
}

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t';
}

}  // namespace

bool LineExists(const LineStore* store, int32_t line) {
    return store && line >= 0 && line < store->Count();
}

bool InsertCharAt(LineStore& store, int32_t line, int32_t col, char ch) {
    // A NUL has to be stopped here: InsertTextAt would see it as an empty text and report success
    // without inserting anything.
    if (ch == '\0') {
        return false;
    }
    const char text[] = {ch, '\0'};
    return InsertTextAt(store, line, col, text);
}

bool InsertTextAt(LineStore& store, int32_t line, int32_t col, const char* text) {
    size_t length = 0;
    if (!PositionIn(store, line, col, &length)) {
        return false;
    }
    const size_t textLength = LengthOf(text);
    if (textLength == 0) {
        return true;
    }
    const char* old = store.Get(line);
    const size_t at = static_cast<size_t>(col);
    Line rebuilt = nullptr;
    // The line is put together from the part before col, the new text and the part behind col.
    // Inserting "XY" at column 2 of "abcd" joins "ab", "XY" and "cd". An empty line has a null
    // old, so both outer pieces are null with length 0.
    if (!BuildLine(&rebuilt, {old, at}, {text, textLength},
                   {old ? old + at : nullptr, length - at})) {
        return false;
    }
    ReplaceLine(store, line, rebuilt);
    return true;
}

bool DeleteCharsAt(LineStore& store, int32_t line, int32_t col, int32_t n) {
    size_t length = 0;
    if (!PositionIn(store, line, col, &length)) {
        return false;
    }
    const size_t at = static_cast<size_t>(col);
    if (n <= 0 || at == length) {
        return true;
    }
    // Cuts n down to what is left of the line: for "abcdef" with col 2 and n 10, removed is 4 and
    // "ab" remains. If nothing remains, BuildLine yields null and the slot becomes an empty line.
    const size_t removed = std::min(static_cast<size_t>(n), length - at);
    const char* old = store.Get(line);
    Line rebuilt = nullptr;
    if (!BuildLine(&rebuilt, {old, at}, {old + at + removed, length - at - removed})) {
        return false;
    }
    ReplaceLine(store, line, rebuilt);
    return true;
}

bool OverwriteCharAt(LineStore& store, int32_t line, int32_t col, char ch) {
    size_t length = 0;
    if (ch == '\0' || !PositionIn(store, line, col, &length)) {
        return false;
    }
    // Behind the last character there is nothing to replace, so the line grows by one and the
    // length limit and allocation failure apply. Inside the line neither can refuse the change.
    if (static_cast<size_t>(col) == length) {
        return InsertCharAt(store, line, col, ch);
    }
    Line text = store.LineAt(line);
    if (!text) {
        return false;  // a file line that cannot be read
    }
    text[col] = ch;
    return true;
}

bool InsertLineAt(LineStore& store, int32_t index, const char* text) {
    if (store.Count() >= store.MaxCount() || !ReserveAvailable() || index < 0 ||
        index > store.Count()) {
        return false;
    }
    Line copy = nullptr;
    // The copy is made before the store is touched, so a failure here leaves no slot to take back.
    if (!BuildLine(&copy, {text, LengthOf(text)})) {
        return false;
    }
    const int32_t before = store.Count();
    store.InsertAt(index, copy);
    // An unchanged count is how a failed slot insertion shows. The copy then never entered the
    // store and is still owned here, so it has to be dropped.
    if (store.Count() == before) {
        DropLine(copy);
        return false;
    }
    return true;
}

bool JoinWithNext(LineStore& store, int32_t line) {
    // The last line has no successor. An empty store is refused too, because Count() - 1 is then
    // -1.
    if (line < 0 || line >= store.Count() - 1) {
        return false;
    }
    // A null slot is an empty line: joining it adds no text, so removing its slot is enough and no
    // allocation is needed.
    Line next = store.SlotAt(line + 1);
    if (next) {
        const char* first = store.Get(line);
        const char* nextText = store.Get(line + 1);
        Line joined = nullptr;
        if (!BuildLine(&joined, {first, store.LengthAt(line)},
                       {nextText, store.LengthAt(line + 1)})) {
            return false;
        }
        // Both old lines were read to build the joined one, so they may be freed only from here
        // on. The freed successor's slot goes with RemoveAt below.
        ReplaceLine(store, line, joined);
        store.FreeLine(next);
    }
    store.RemoveAt(line + 1);
    return true;
}

int32_t InsertFragment(LineStore& dest, LineStore* source, const TextRange* range, int32_t& line,
                       int32_t& col, bool measure) {
    if (!source || source == &dest || source->Count() == 0) {
        return -1;
    }
    // Without a range the span is the whole source, from column 0 of its first line to the end of
    // its last.
    int32_t firstSrc = 0;
    int32_t lastSrc = source->Count() - 1;
    size_t fromCol = 0;
    size_t toCol = source->LengthAt(lastSrc);
    if (range) {
        if (range->FromLine < 0 || range->ToLine >= source->Count() ||
            range->FromLine > range->ToLine || range->FromCol < 0 || range->ToCol < 0) {
            return -1;
        }
        firstSrc = range->FromLine;
        lastSrc = range->ToLine;
        fromCol = static_cast<size_t>(range->FromCol);
        toCol = static_cast<size_t>(range->ToCol);
        // The columns are compared with each other only when both lie on one line. Across lines, a
        // start at (1, 8) and an end at (2, 3) is a valid range.
        if (fromCol > source->LengthAt(firstSrc) || toCol > source->LengthAt(lastSrc) ||
            (firstSrc == lastSrc && fromCol > toCol)) {
            return -1;
        }
    }
    const int32_t taken = lastSrc - firstSrc + 1;
    // The sum is formed in 64 bits so that it cannot overflow before it is compared with the
    // limit.
    if (static_cast<int64_t>(dest.Count()) + taken >= dest.MaxCount() || !ReserveAvailable()) {
        return -1;
    }
    size_t destLength = 0;
    if (!PositionIn(dest, line, col, &destLength)) {
        return -1;
    }
    const char* destText = dest.Get(line);
    const size_t at = static_cast<size_t>(col);
    // The destination line is split at the insertion point: head stays in front of the inserted
    // text and tail ends up behind it. Both point into the old line and are valid only until
    // ReplaceLine frees it.
    const Piece head{destText, at};
    const Piece tail{destText ? destText + at : nullptr, destLength - at};
    const char* firstText = source->Get(firstSrc);

    // A fragment within one line adds no slots, so the destination line is simply rebuilt around
    // it. An empty piece leaves the line as it is, though a source taken whole is still emptied.
    if (taken == 1) {
        const Piece piece{firstText ? firstText + fromCol : nullptr, toCol - fromCol};
        if (piece.length > 0) {
            Line rebuilt = nullptr;
            if (!BuildLine(&rebuilt, head, piece, tail)) {
                return -1;
            }
            ReplaceLine(dest, line, rebuilt);
        }
        if (!range) {
            source->FreeAll();
        }
        col += static_cast<int32_t>(piece.length);
        return col;
    }

    // Everything that can fail comes first: the two rebuilt lines and the
    // room for the new slots. After that only slots change hands.
    const size_t firstLength = source->LengthAt(firstSrc);
    const Piece firstPiece{firstText ? firstText + fromCol : nullptr, firstLength - fromCol};
    Line newFirst = nullptr;
    if (!BuildLine(&newFirst, head, firstPiece)) {
        return -1;
    }
    const char* lastText = source->Get(lastSrc);
    Line lastSlot = source->SlotAt(lastSrc);
    // Counts only the source text of the last line, without the tail appended to it, because this
    // is the column where the inserted text ends.
    const size_t lastPieceLength = range ? toCol : source->LengthAt(lastSrc);
    // The last source line can move as it stands only if the source is given up whole and nothing
    // from the destination has to follow it. Otherwise a new string is built, and newLast must be
    // dropped if a later step fails.
    const bool reuseLast = !range && tail.length == 0;
    Line newLast = lastSlot;
    if (!reuseLast && !BuildLine(&newLast, {lastText, lastPieceLength}, tail)) {
        DropLine(newFirst);
        return -1;
    }
    // The fragment's first line shares the existing slot, so only taken - 1 new ones are needed.
    // If they cannot be had, the strings built above are dropped, but a reused last line still
    // belongs to the source and must not be.
    if (!dest.InsertEmpty(line + 1, taken - 1)) {
        DropLine(newFirst);
        if (!reuseLast) {
            DropLine(newLast);
        }
        return -1;
    }

    size_t longest = std::max(firstPiece.length, lastPieceLength);
    ReplaceLine(dest, line, newFirst);
    for (int32_t k = 1; k < taken - 1; ++k) {
        Line moved = source->SlotAt(firstSrc + k);
        if (measure) {
            longest = std::max(longest, source->LengthAt(firstSrc + k));
        }
        dest.ReplaceAt(line + k, moved);
    }
    dest.ReplaceAt(line + taken - 1, newLast);

    if (!range) {
        // The first line was copied and the last one too unless it moved as
        // it was; the lines between now belong to dest.
        if (Line firstSlot = source->SlotAt(0)) {
            source->FreeLine(firstSlot);
        }
        if (!reuseLast && lastSlot) {
            source->FreeLine(lastSlot);
        }
        // The source's slots still refer to lines that dest now owns or that were just freed.
        // Detaching makes it forget them, so that it cannot free them a second time.
        source->Detach();
    }
    line += taken - 1;
    col = static_cast<int32_t>(lastPieceLength);
    return static_cast<int32_t>(std::min<size_t>(longest, INT32_MAX));
}

bool DeleteRange(LineStore& store, TextRange& range, bool movedOut) {
    if (range.FromLine < 0 || range.ToLine >= store.Count() || range.FromLine > range.ToLine ||
        range.FromCol < 0 || range.ToCol < 0) {
        return false;
    }
    const size_t firstLength = store.LengthAt(range.FromLine);
    const size_t fromCol = static_cast<size_t>(range.FromCol);
    // An end column past the line's end is cut to its length before the order check, so a start
    // beyond that length on the same line is refused.
    const size_t toCol = std::min(static_cast<size_t>(range.ToCol), store.LengthAt(range.ToLine));
    if (fromCol > firstLength || (range.FromLine == range.ToLine && fromCol > toCol)) {
        return false;
    }
    if (range.FromLine == range.ToLine) {
        if (!DeleteCharsAt(store, range.FromLine, range.FromCol,
                           static_cast<int32_t>(toCol - fromCol))) {
            return false;
        }
    } else {
        const char* first = store.Get(range.FromLine);
        const char* last = store.Get(range.ToLine);
        Line firstSlot = store.SlotAt(range.FromLine);
        Line lastSlot = store.SlotAt(range.ToLine);
        const size_t lastLength = store.LengthAt(range.ToLine);
        // A block of whole lines keeps its last line as it is.
        const bool reuseLast = fromCol == 0 && toCol == 0;
        Line joined = lastSlot;
        if (!reuseLast && !BuildLine(&joined, {first, fromCol},
                                     {last ? last + toCol : nullptr, lastLength - toCol})) {
            return false;
        }
        if (firstSlot) {
            store.FreeLine(firstSlot);
        }
        // A reused last line must survive: its slot is about to be copied to FromLine, and
        // RemoveRange then drops only the second reference to it.
        if (!reuseLast && lastSlot) {
            store.FreeLine(lastSlot);
        }
        // After a move the inner lines belong to the other store, and freeing them here would
        // leave that store with dangling slots.
        if (!movedOut) {
            for (int32_t i = range.FromLine + 1; i < range.ToLine; ++i) {
                if (Line inner = store.SlotAt(i)) {
                    store.FreeLine(inner);
                }
            }
        }
        store.ReplaceAt(range.FromLine, joined);
        store.RemoveRange(range.FromLine + 1, range.ToLine - range.FromLine);
    }
    range.ToLine = range.FromLine;
    range.ToCol = range.FromCol;
    return true;
}

bool ConvertChars(char* text, int32_t n, int kind, bool dosMode) {
    if (!ValidConvertKind(kind)) {
        return false;
    }
    if (!text || n <= 0) {
        return true;
    }
    const size_t length = static_cast<size_t>(n);
    if (kind >= kConvertSetCaseFirst) {
        // Each set has two kinds, the even offset for upper case and the odd one for lower. Kind
        // 19 has offset 3, which gives set 1 and lower case. A set without a page leaves the text
        // unchanged and still counts as success.
        const int set = (kind - kConvertSetCaseFirst) / 2;
        if (const CodePage* page = CodePage::Get(static_cast<CodePageId>(set))) {
            if ((kind - kConvertSetCaseFirst) % 2 == 0) {
                page->UpperBuf(text, length);
            } else {
                page->LowerBuf(text, length);
            }
        }
        return true;
    }
    switch (kind) {
        case kConvertUtf8Upper:
        case kConvertUtf8Lower:
            Utf8CaseBuf(text, length, kind == kConvertUtf8Upper);
            break;
        case kConvertOemToAnsi:
            OemToAnsiBuf(text, length);
            break;
        case kConvertAnsiToOem:
            AnsiToOemBuf(text, length);
            break;
        case kConvertUpper:
            if (dosMode) {
                for (size_t i = 0; i < length; ++i) {
                    text[i] = static_cast<char>(DosUpper(static_cast<unsigned char>(text[i])));
                }
            } else {
                AnsiUpperBuf(text, length);
            }
            break;
        default:
            if (dosMode) {
                for (size_t i = 0; i < length; ++i) {
                    text[i] = static_cast<char>(DosLower(static_cast<unsigned char>(text[i])));
                }
            } else {
                AnsiLowerBuf(text, length);
            }
            break;
    }
    return true;
}

bool ConvertLines(LineStore* store, int kind, bool dosMode) {
    if (!store || store->Count() == 0 || !ValidConvertKind(kind)) {
        return false;
    }
    for (int32_t i = 0; i < store->Count(); ++i) {
        // Lines without text are skipped. The kind was checked above, so the result of
        // ConvertChars needs no look.
        if (Line text = store->LineAt(i)) {
            ConvertChars(text, static_cast<int32_t>(std::strlen(text)), kind, dosMode);
        }
    }
    return true;
}

int32_t IndentLines(LineStore& store, TextRange& range, bool unindent) {
    const int32_t first = std::max(range.FromLine, 0);
    const int32_t last =
        std::min(range.ToCol > 0 ? range.ToLine : range.ToLine - 1, store.Count() - 1);
    if (!unindent) {
        // The block moves as one: when one line is already as long as a
        // line may be, no line is indented.
        for (int32_t i = first; i <= last; ++i) {
            if (store.LengthAt(i) >= static_cast<size_t>(MaxLineLength)) {
                return kIndentRefused;
            }
        }
    }
    int32_t changed = 0;
    bool firstChanged = false;
    bool toLineChanged = false;
    for (int32_t i = first; i <= last; ++i) {
        bool done = false;
        if (unindent) {
            const char* text = store.Get(i);
            done = text && IsBlank(text[0]) && DeleteCharsAt(store, i, 0, 1);
        } else {
            done = InsertCharAt(store, i, 0, ' ');
        }
        if (done) {
            ++changed;
            firstChanged = firstChanged || i == range.FromLine;
            toLineChanged = toLineChanged || i == range.ToLine;
        }
    }
    const int32_t step = unindent ? -1 : 1;
    // On unindent a start at column 0 stays there, since it cannot go lower. On indent it moves
    // too, so the new blank lies outside the range: from (2, 0) the start becomes (2, 1).
    if (firstChanged && (!unindent || range.FromCol > 0)) {
        range.FromCol += step;
    }
    if (toLineChanged && range.ToCol > 0) {
        range.ToCol += step;
    }
    return changed;
}

void FailEditAllocationsAfterForTesting(int32_t allowed) {
    gAllocationsAllowed = allowed;
    gFailOnce = false;
}

void FailOneEditAllocationAfterForTesting(int32_t allowed) {
    gAllocationsAllowed = allowed;
    gFailOnce = true;
}
