// UndoHistory: the steps, how edits join them, and replacing text for Undo
// and Redo with every allocation made before the document changes.
#include "text/UndoHistory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "text/EditCommands.h"

namespace {

// What a change costs beyond its text: the record, the vectors' blocks.
constexpr size_t kChangeOverhead = 96;

// Negative: allocations never fail on purpose.
int32_t gUndoAllocationsAllowed = -1;

// With 2 allowed, two calls return true, the third returns false and sets the count back to -1, so
// the calls after it succeed again.
bool AllocationAllowed() {
    if (gUndoAllocationsAllowed < 0)
        return true;
    if (gUndoAllocationsAllowed == 0) {
        gUndoAllocationsAllowed = -1;  // once
        return false;
    }
    --gUndoAllocationsAllowed;
    return true;
}

int32_t LengthOf(const LineStore& doc, int32_t line) {
    return static_cast<int32_t>(doc.LengthAt(line));
}

// A column equal to the line's length is accepted: it is the place behind the last character. The
// ends must be in order, while an empty range passes.
bool InDocument(const LineStore& doc, const TextRange& r) {
    const auto posIn = [&doc](int32_t line, int32_t col) {
        return line >= 0 && line < doc.Count() && col >= 0 && col <= LengthOf(doc, line);
    };
    return posIn(r.FromLine, r.FromCol) && posIn(r.ToLine, r.ToCol) &&
           (r.FromLine < r.ToLine || (r.FromLine == r.ToLine && r.FromCol <= r.ToCol));
}

// The bytes of range, line ends not counted.
size_t RangeBytes(const LineStore& doc, const TextRange& r) {
    if (r.FromLine == r.ToLine)
        return static_cast<size_t>(r.ToCol - r.FromCol);
    // The rest of the first line and the start of the last, then the whole lines between. From
    // column 2 of a 5-byte line, over a 7-byte line, to column 3 of the next: 5 - 2 + 3 + 7 = 13.
    size_t bytes = static_cast<size_t>(LengthOf(doc, r.FromLine) - r.FromCol + r.ToCol);
    for (int32_t i = r.FromLine + 1; i < r.ToLine; ++i)
        bytes += doc.LengthAt(i);
    return bytes;
}

// A line without text (null) reads as an empty view. The view points at the store's own bytes, so
// it must not be used once that line is freed.
std::string_view LineView(const LineStore& doc, int32_t line) {
    const char* text = doc.Get(line);
    return text == nullptr ? std::string_view() : std::string_view(text, doc.LengthAt(line));
}

// The document holds text at span.
bool Holds(const LineStore& doc, const TextRange& span, const TextPiece& text) {
    // Checked first because the columns are used unchecked below: substr throws when it starts
    // beyond the end of the line.
    if (!InDocument(doc, span) || span.ToLine - span.FromLine + 1 != text.LineCount())
        return false;
    for (int32_t k = 0; k < text.LineCount(); ++k) {
        const int32_t line = span.FromLine + k;
        const std::string_view whole = LineView(doc, line);
        const size_t from = k == 0 ? static_cast<size_t>(span.FromCol) : 0;
        const size_t to = line == span.ToLine ? static_cast<size_t>(span.ToCol) : whole.size();
        if (whole.substr(from, to - from) != text.LineText(k))
            return false;
    }
    return true;
}

// Null entries stand for empty lines, and free ignores them.
void FreeLines(const std::vector<Line>& lines) {
    for (Line line : lines)
        std::free(line);
}

}  // namespace

void FailUndoAllocationAfterForTesting(int32_t allowed) {
    gUndoAllocationsAllowed = allowed;
}

// ---------------------------------------------------------------- TextPiece

bool TextPiece::Copy(const LineStore& doc, const TextRange& range, TextPiece& out) {
    try {
        TextPiece piece;
        piece.bytes_.reserve(RangeBytes(doc, range));
        // Emptied so that the entries pushed below are the only ones: one for each line touched,
        // and one of length 0 for an empty range. Line ends take no byte; the entries alone tell
        // the lines apart.
        piece.lengths_.clear();
        piece.starts_.clear();
        for (int32_t line = range.FromLine; line <= range.ToLine; ++line) {
            const std::string_view whole = LineView(doc, line);
            const size_t from = line == range.FromLine ? static_cast<size_t>(range.FromCol) : 0;
            const size_t to =
                line == range.ToLine ? static_cast<size_t>(range.ToCol) : whole.size();
            piece.starts_.push_back(piece.bytes_.size());
            piece.lengths_.push_back(static_cast<int32_t>(to - from));
            piece.bytes_.append(whole.substr(from, to - from));
        }
        // Handed over only when complete, so a failed copy leaves out as it was.
        out = std::move(piece);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::string_view TextPiece::LineText(int32_t i) const {
    const auto at = static_cast<size_t>(i);
    return std::string_view(bytes_).substr(starts_[at], static_cast<size_t>(lengths_[at]));
}

TextRange TextPiece::SpanFrom(int32_t line, int32_t col) const {
    const int32_t last = LineCount() - 1;
    return TextRange{line, line + last, col, last == 0 ? col + lengths_[0] : lengths_.back()};
}

bool TextPiece::Reserve(const TextPiece& more) {
    // Room grows by halves at least, so a run of appends costs no more than
    // a copy of its text.
    const auto grow = [](auto& container, size_t needed) {
        if (needed > container.capacity())
            container.reserve(std::max(needed, container.capacity() + container.capacity() / 2));
    };
    try {
        grow(bytes_, bytes_.size() + more.bytes_.size());
        // One entry fewer than more has, because its first line runs on from the last line here.
        grow(lengths_, lengths_.size() + more.lengths_.size() - 1);
        grow(starts_, starts_.size() + more.starts_.size() - 1);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Needs a successful Reserve(more) just before it, so that nothing here has to allocate. "ab", "c"
// followed by "d", "ef" become "ab", "cd", "ef": base is 3, the last length grows from 1 to 2, and
// the line "ef", at 1 in more, starts at 3 + 1 = 4.
void TextPiece::AppendReserved(const TextPiece& more) {
    const size_t base = bytes_.size();
    bytes_.append(more.bytes_);
    lengths_.back() += more.lengths_[0];
    for (size_t k = 1; k < more.lengths_.size(); ++k) {
        starts_.push_back(base + more.starts_[k]);
        lengths_.push_back(more.lengths_[k]);
    }
}

bool TextPiece::Append(const TextPiece& more) {
    if (!Reserve(more))
        return false;
    AppendReserved(more);
    return true;
}

// Counts capacity, not length, so the room Reserve takes ahead also weighs against the history's
// byte limit.
size_t TextPiece::Bytes() const {
    return bytes_.capacity() + lengths_.capacity() * sizeof(int32_t) +
           starts_.capacity() * sizeof(size_t);
}

// ---------------------------------------------------------------- ReplaceSpan

bool ReplaceSpan(LineStore& doc, const TextRange& span, const TextPiece& put, TextChange& change) {
    if (!InDocument(doc, span))
        return false;
    const std::string_view first = LineView(doc, span.FromLine);
    const std::string_view last = LineView(doc, span.ToLine);
    // Both views point into lines about to be replaced, so those lines must live until every new
    // one is built. Putting "X", "Y" over columns 2 .. 4 of "abcdef" keeps "ab" and "ef" and makes
    // "abX" and "Yef".
    const std::string_view prefix = first.substr(0, static_cast<size_t>(span.FromCol));
    const std::string_view suffix = last.substr(static_cast<size_t>(span.ToCol));
    const int32_t count = put.LineCount();
    // The new lines, all made before the document changes.
    std::vector<Line> made;
    try {
        // With the room taken here, push_back below cannot throw and lose a line just allocated.
        made.reserve(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int32_t k = 0; k < count; ++k) {
        const std::string_view head = k == 0 ? prefix : std::string_view();
        const std::string_view tail = k == count - 1 ? suffix : std::string_view();
        const std::string_view body = put.LineText(k);
        const size_t length = head.size() + body.size() + tail.size();
        Line line = nullptr;
        // A line that would grow too long is refused just like a failed allocation. An empty line
        // needs no memory and stays null.
        if (length > static_cast<size_t>(MaxLineLength) ||
            (length > 0 && (!AllocationAllowed() ||
                            (line = static_cast<Line>(std::malloc(length + 1))) == nullptr))) {
            FreeLines(made);
            return false;
        }
        if (line != nullptr) {
            char* p = line;
            for (const std::string_view part : {head, body, tail}) {
                if (!part.empty()) {
                    std::memcpy(p, part.data(), part.size());
                    p += part.size();
                }
            }
            *p = '\0';
        }
        made.push_back(line);
    }
    const int32_t old = span.ToLine - span.FromLine + 1;
    // The last step that may refuse. The extra slots go in behind the span: one line replaced by
    // three needs two more, at ToLine + 1.
    if (count > old && !doc.InsertEmpty(span.ToLine + 1, count - old)) {
        FreeLines(made);
        return false;
    }
    // From here on nothing can fail: the lines replaced go as they are, a
    // line that stays in its file without being read.
    for (int32_t k = 0; k < old; ++k) {
        if (Line gone = doc.SlotAt(span.FromLine + k))
            doc.FreeLine(gone);
    }
    // The store takes over the new lines here, which is why made is not freed on this path.
    for (int32_t k = 0; k < count; ++k)
        doc.ReplaceAt(span.FromLine + k, made[static_cast<size_t>(k)]);
    // Fewer lines than before: with three replaced by one, the two slots behind the first are
    // taken out.
    if (count < old)
        doc.RemoveRange(span.FromLine + count, old - count);
    change = TextChange{span.FromLine, old, count, span.FromCol};
    return true;
}

// ---------------------------------------------------------------- the history

size_t UndoHistory::Change::Bytes() const {
    return kChangeOverhead + before.Bytes() + after.Bytes();
}

void UndoHistory::SetLimits(int32_t levels, size_t maxBytes) {
    // Compared with the state after the new limits are set: a switch between on and off drops the
    // whole history, while other changes only trim it. A level count below 1 is taken as 1.
    const bool wasActive = Active();
    levels_ = std::max(levels, 1);
    maxBytes_ = maxBytes;
    if (wasActive != Active()) {
        Clear();
        return;
    }
    Trim();
}

void UndoHistory::Clear() {
    undo_.clear();
    redo_.clear();
    bytes_ = 0;
    open_ = false;
    stepMade_ = false;
    // Inside a BeginStep group the changes recorded so far are gone, so the rest of the group must
    // not be recorded as if it were the whole. depth_ stays, so the EndStep calls still match.
    stepLost_ = depth_ > 0;
}

// Must be called before the edit, while range still holds the text to be replaced; After is then
// given the same note once the edit is done.
UndoNote UndoHistory::Before(const LineStore& doc, const TextRange& range) const {
    UndoNote note;
    if (!Active() || stepLost_ || !InDocument(doc, range))
        return note;
    note.active = true;
    note.line = range.FromLine;
    note.col = range.FromCol;
    // The note stays active even when its text could not be kept, so that After learns of an edit
    // that cannot be undone.
    note.lost = RangeBytes(doc, range) > maxBytes_ || !TextPiece::Copy(doc, range, note.before);
    return note;
}

void UndoHistory::After(const LineStore& doc, UndoNote& note, EditKind kind,
                        const TextRange& replacedBy) {
    if (!note.active || stepLost_)
        return;
    Change change;
    change.line = note.line;
    change.col = note.col;
    change.before = std::move(note.before);
    // An edit that cannot be recorded drops all steps: their positions and text fit the document
    // only if every later edit can be undone first.
    if (note.lost || !InDocument(doc, replacedBy) ||
        RangeBytes(doc, replacedBy) + change.before.Bytes() > maxBytes_ ||
        !TextPiece::Copy(doc, replacedBy, change.after)) {
        Clear();
        return;
    }
    redo_.clear();
    // Later changes of a group go into the step its first change made, whatever their kind.
    if (depth_ > 0 && stepMade_ && !undo_.empty()) {
        Step& step = undo_.back();
        // Counted before the move below takes the text out of change.
        step.bytes += change.Bytes();
        bytes_ += change.Bytes();
        step.changes.push_back(std::move(change));
    } else if (!(open_ && !undo_.empty() && Join(undo_.back(), kind, change))) {
        Push(kind, std::move(change));
        stepMade_ = depth_ > 0;
    }
    // Outside a group, an edit of any kind but Other leaves its step open for the next one to
    // join. Set before Trim, which closes it again when no step is left.
    open_ = depth_ == 0 && kind != EditKind::Other;
    Trim();
}

// Tries to merge change into the step's last change, so a run of typing is undone at once. On
// false the change is still whole, and After pushes it as a step of its own.
bool UndoHistory::Join(Step& step, EditKind kind, Change& change) {
    if (step.changes.empty())
        return false;
    Change& last = step.changes.back();
    // Taken before the texts grow; the totals below are corrected by the difference.
    const size_t lastBytes = last.Bytes();
    // The point is where the run goes on: behind the text put in, or where deleted text stood.
    const bool atPoint = change.line == step.pointLine && change.col == step.pointCol;
    bool joined = false;
    if (kind == EditKind::Insert && atPoint &&
        (step.kind == EditKind::Insert || step.kind == EditKind::Delete)) {
        // Typing on, or typing where a run of deletions took text away (a
        // selection typed over): the step puts the new text in its place.
        joined = last.after.Append(change.after);
        if (joined) {
            step.kind = EditKind::Insert;
            const TextRange end = last.after.SpanFrom(last.line, last.col);
            step.pointLine = end.ToLine;
            step.pointCol = end.ToCol;
        }
    } else if (kind == EditKind::Delete && step.kind == EditKind::Delete) {
        // With "c" deleted at column 2 the point is column 2. Backspace over "b" covers columns 1
        // .. 2 and ends at the point, so the kept text becomes "bc" and the change moves to column
        // 1.
        const TextRange gone = change.before.SpanFrom(change.line, change.col);
        if (gone.ToLine == step.pointLine && gone.ToCol == step.pointCol) {
            // Backspace: the text deleted now stood just before the run's.
            joined = change.before.Append(last.before);
            if (joined) {
                last.before = std::move(change.before);
                last.line = change.line;
                last.col = change.col;
                step.pointLine = change.line;
                step.pointCol = change.col;
            }
        } else if (atPoint) {
            // Delete: the text deleted now followed the run's.
            joined = last.before.Append(change.before);
        }
    } else if (kind == EditKind::Overwrite && step.kind == EditKind::Overwrite && atPoint) {
        // Both grow or neither: the room first, then the text.
        joined = last.before.Reserve(change.before) && last.after.Reserve(change.after);
        if (joined) {
            last.before.AppendReserved(change.before);
            last.after.AppendReserved(change.after);
            const TextRange end = last.after.SpanFrom(last.line, last.col);
            step.pointLine = end.ToLine;
            step.pointCol = end.ToCol;
        }
    }
    if (joined) {
        bytes_ = bytes_ - lastBytes + last.Bytes();
        step.bytes = step.bytes - lastBytes + last.Bytes();
    }
    return joined;
}

void UndoHistory::Push(EditKind kind, Change&& change) {
    Step step;
    step.kind = kind;
    const TextRange end = change.after.SpanFrom(change.line, change.col);
    // Deleted text leaves no width behind, so the point of a deletion is its start; otherwise it
    // is the end of the new text.
    step.pointLine = kind == EditKind::Delete ? change.line : end.ToLine;
    step.pointCol = kind == EditKind::Delete ? change.col : end.ToCol;
    step.bytes = change.Bytes();
    try {
        step.changes.push_back(std::move(change));
        undo_.push_back(std::move(step));
    } catch (const std::bad_alloc&) {
        // The edit is already in the document, so older steps cannot stay without it.
        Clear();
        return;
    }
    bytes_ += undo_.back().bytes;
}

void UndoHistory::Trim() {
    // The oldest steps go first. A step that alone exceeds maxBytes_ goes too, which can leave
    // nothing to undo.
    while (!undo_.empty() && (undo_.size() > static_cast<size_t>(levels_) || bytes_ > maxBytes_)) {
        bytes_ -= undo_.front().bytes;
        undo_.pop_front();
    }
    // The front of redo_ was undone first and would be redone last, so the steps nearest to the
    // present text are kept longest.
    while (!redo_.empty() && bytes_ > maxBytes_) {
        bytes_ -= redo_.front().bytes;
        redo_.pop_front();
    }
    if (undo_.empty()) {
        open_ = false;
        // The group's own step was dropped: what follows in the group would be only part of it, so
        // it is no longer recorded.
        stepLost_ = stepLost_ || (depth_ > 0 && stepMade_);
        stepMade_ = false;
    }
}

void UndoHistory::BeginStep() {
    // Groups nest; only the outermost call starts a new step, and inner ones add to it.
    if (depth_++ == 0) {
        open_ = false;
        stepMade_ = false;
        stepLost_ = false;
    }
}

void UndoHistory::EndStep() {
    // A call without its BeginStep is ignored, so depth_ never falls below zero.
    if (depth_ == 0)
        return;
    if (--depth_ == 0) {
        open_ = false;
        stepMade_ = false;
        stepLost_ = false;
    }
}

UndoResult UndoHistory::Apply(LineStore& doc, const Step& step, bool forward,
                              const ChangeSink& told) {
    const auto n = static_cast<int64_t>(step.changes.size());
    // Undo: each change's After gives way to its Before, last change first.
    const auto replace = [&doc, &told](const Change& c, bool ahead) {
        const TextPiece& gone = ahead ? c.before : c.after;
        const TextPiece& put = ahead ? c.after : c.before;
        const TextRange span = gone.SpanFrom(c.line, c.col);
        TextChange change;
        if (!ReplaceSpan(doc, span, put, change))
            return false;
        // Told of each replacement made, including those that take back earlier ones after a
        // failure, so a listener can follow the document throughout.
        if (told)
            told(change);
        return true;
    };
    // Each change's position counts in the text as it stood when the change was made, so Undo
    // walks from the last to the first and Redo from the first to the last.
    const auto at = [&step, n, forward](int64_t k) -> const Change& {
        return step.changes[static_cast<size_t>(forward ? k : n - 1 - k)];
    };
    for (int64_t k = 0; k < n; ++k) {
        const Change& c = at(k);
        // Checked just before each change and not for all up front, since the changes before it in
        // the step may have moved its text.
        if (!Holds(doc, (forward ? c.before : c.after).SpanFrom(c.line, c.col),
                   forward ? c.before : c.after)) {
            if (k == 0)
                return UndoResult::Nothing;
            // Only an earlier change of the same step could have moved it:
            // the step does not fit the text.
            for (int64_t back = k - 1; back >= 0; --back)
                replace(at(back), !forward);
            return UndoResult::Nothing;
        }
        // The span was just proved, so a refusal here comes from making or inserting the lines.
        // The changes already made are taken back in reverse: when k is 2, change 1 and then
        // change 0.
        if (!replace(c, forward)) {
            for (int64_t back = k - 1; back >= 0; --back)
                replace(at(back), !forward);
            return UndoResult::NoMemory;
        }
    }
    return UndoResult::Done;
}

UndoResult UndoHistory::Undo(LineStore& doc, const ChangeSink& told, int32_t& caretLine,
                             int32_t& caretCol, TextRange& sel) {
    return TakeStep(doc, false, told, caretLine, caretCol, sel);
}

UndoResult UndoHistory::Redo(LineStore& doc, const ChangeSink& told, int32_t& caretLine,
                             int32_t& caretCol, TextRange& sel) {
    return TakeStep(doc, true, told, caretLine, caretCol, sel);
}

UndoResult UndoHistory::TakeStep(LineStore& doc, bool redo, const ChangeSink& told,
                                 int32_t& caretLine, int32_t& caretCol, TextRange& sel) {
    // Typing after an Undo or Redo starts a step of its own, even when there was nothing to take.
    open_ = false;
    std::deque<Step>& from = redo ? redo_ : undo_;
    std::deque<Step>& to = redo ? undo_ : redo_;
    // Refused inside a group, whose step is still being gathered.
    if (from.empty() || depth_ > 0)
        return UndoResult::Nothing;
    const UndoResult result = Apply(doc, from.back(), redo, told);
    // The text no longer matches the step, so none of the history can be relied on. After NoMemory
    // the step stays where it is and can be tried again.
    if (result == UndoResult::Nothing)
        Clear();
    if (result != UndoResult::Done)
        return result;
    // The text put back: Undo's first change's Before, Redo's last After.
    const Change& edge = redo ? from.back().changes.back() : from.back().changes.front();
    // Selects the text put back, with the caret at its end; when nothing was put back the
    // selection is empty at the place of the change.
    sel = (redo ? edge.after : edge.before).SpanFrom(edge.line, edge.col);
    caretLine = sel.ToLine;
    caretCol = sel.ToCol;
    // edge refers into this step, so the selection had to be read before the move. The step is
    // kept unchanged for the other direction, since Before and After serve both.
    to.push_back(std::move(from.back()));
    from.pop_back();
    Trim();
    return result;
}
