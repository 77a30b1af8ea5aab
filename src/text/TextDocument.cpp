// TextDocument: the edit operations, each followed by its notice.
#include "text/TextDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/Memory.h"
#include "text/FileIndex.h"
#include "text/FileSource.h"
#include "text/LoadedCharset.h"
#include "text/SaveParts.h"
#include "text/StreamSave.h"
#include "text/TextFile.h"
#include "text/Utf16File.h"

namespace {

// Runs the edits, loading, saving and undo of one document over its LineStore. An edit asks
// Editable, has history_ note the old text, changes the store through one of the "In" functions,
// then completes the note and tells the watchers. Load either keeps the lines in memory or backs
// the document by a FileSource, whose FileIndex hands over lines in parts: TakeIndexed fetches
// them until IndexEnded settles the traits and drops the index. A whole save is refused until
// then, and afterwards Rebind can point the lines at the file just written.
constexpr int32_t kNewDocCapacity = 100;
constexpr int32_t kNewDocGrowth = 10;
// A document backed by its file: the store grows by a sixteenth of the
// lines expected, at least this many slots.
constexpr int32_t kBackedGrowthDivisor = 16;
constexpr int32_t kBackedLeastGrowth = 1024;
// Memory kept free beyond the index's slots when such a document is made,
// and beyond the lines an edit of many of its lines reads into memory.
constexpr int64_t kBackedReserve = int64_t{16} << 20;

int64_t gBackedAbove = 0;  // SetBackedAbove

// The outcome of an index that stopped with status.
FileOutcome IndexFailure(int status) {
    switch (status) {
        case kLoadNoMemory:
            return FileOutcome::Failed(status, FileStep::Memory, ENOMEM);
        case kLoadCannotOpen:
            // The source was already open when the index ran, so this status is told as a failed
            // read of a changed file (ESTALE), not as a failed open.
            return FileOutcome::Failed(status, FileStep::Read, ESTALE);
        default:
            return FileOutcome::Failed(status, FileStep::Content);
    }
}

// The file starts with a UTF-16 byte order mark. Such a text is decoded
// whole into memory or not opened at all: its lines never stay in the file,
// whose bytes are no 8-bit lines.
bool MarkedUtf16(int fd) {
    char mark[kUtf16MarkBytes];
    // pread leaves the descriptor's position alone, so a source's own descriptor can be tested
    // here too. A file shorter than the mark gives fewer bytes and counts as unmarked.
    return ::pread(fd, mark, sizeof mark, 0) == static_cast<ssize_t>(sizeof mark) &&
           Utf16OrderOf(mark, sizeof mark).has_value();
}

// path is a regular file larger than the size set by SetBackedAbove that
// may stay in its file.
bool BackedBySize(const std::string& path) {
    if (gBackedAbove <= 0) {
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;  // the load says why
    }
    struct stat st {};
    // The mark is read last, and only from a regular file above the limit. A file of exactly
    // gBackedAbove bytes is still loaded into memory.
    const bool above = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > gBackedAbove &&
                       !MarkedUtf16(fd);
    ::close(fd);
    return above;
}

// Every kept line is counted in memory when a document backed by its file
// reads the lines of range into memory (converting, indenting them).
bool LinesFitInMemory(const LineStore& lines, const TextRange& range) {
    int64_t bytes = 0;
    const int32_t last = std::min(range.ToLine, lines.Count() - 1);
    for (int32_t i = std::max(range.FromLine, 0); i <= last; ++i) {
        if (IsFileLine(lines.SlotAt(i))) {
            // Only file lines count, since the others are in memory already. With 8-byte pointers
            // the overhead is 24 bytes, so 1,000 file lines of 76 characters count as 100,000
            // bytes. A range without file lines passes however little memory is free.
            bytes += static_cast<int64_t>(lines.LengthAt(i)) + kLineOverheadBytes;
        }
    }
    return bytes == 0 || bytes + kBackedReserve < FreeMemory();
}

// A change within one line from col on.
TextChange InLine(int32_t line, int32_t col) {
    return TextChange{line, 1, 1, col};
}

// The lines a change in place of range touched: its last line only when
// the range takes some of it.
TextChange InPlace(const TextRange& range, int32_t lineCount) {
    int32_t last =
        range.ToCol > 0 || range.ToLine == range.FromLine ? range.ToLine : range.ToLine - 1;
    last = std::min(last, lineCount - 1);
    const int32_t lines = std::max(last - range.FromLine + 1, 0);
    return TextChange{range.FromLine, lines, lines, range.FromCol};
}

TextRange At(int32_t line, int32_t col) {
    return TextRange{line, line, col, col};
}

// The whole lines of a block indent, as the history keeps them.
TextRange WholeLines(const LineStore& lines, const TextRange& range) {
    const TextChange touched = InPlace(range, lines.Count());
    // InPlace may report no lines for a range behind the text; counting at least one keeps last
    // from falling before FirstLine, and the test against Count() below keeps LengthAt inside the
    // store.
    const int32_t last = touched.FirstLine + std::max(touched.LinesInserted, 1) - 1;
    return TextRange{touched.FirstLine, last, 0,
                     last < lines.Count() ? static_cast<int32_t>(lines.LengthAt(last)) : 0};
}

}  // namespace

TextDocument::TextDocument(std::unique_ptr<LineStore> lines, std::unique_ptr<UndoRecorder> undo,
                           int32_t longest, const TextTraits& traits)
    : lines_(std::move(lines)),
      undo_(std::move(undo)),
      longest_(std::max(longest, 0)),
      traits_(traits),
      loadedTraits_(traits) {
    // One atomic counter serves the whole process, so documents made on different threads still
    // get different serials. The first one is 1.
    static std::atomic<uint64_t> made{0};
    serial_ = ++made;
}

TextDocument::~TextDocument() {
    // The threads stop first; the lines go before the file they lie in.
    index_.reset();
    lines_.reset();
    undo_.reset();
    if (backing_ != nullptr) {
        backing_->Release();
    }
}

void TextDocument::SetBackedAbove(int64_t bytes) {
    // The limit is shared by the documents of the process. Zero or less turns the choice by size
    // off; Load then backs a document by its file only after LoadText ran out of memory or lines.
    gBackedAbove = bytes > 0 ? bytes : 0;
}

std::unique_ptr<TextDocument> TextDocument::Create(std::unique_ptr<LineStore> lines,
                                                   int32_t longest, const TextTraits& traits) {
    if (!lines || lines->Count() == 0) {
        return nullptr;
    }
    std::unique_ptr<UndoRecorder> undo = UndoRecorder::Create();
    if (!undo) {
        return nullptr;
    }
    return std::unique_ptr<TextDocument>(
        new TextDocument(std::move(lines), std::move(undo), longest, traits));
}

std::unique_ptr<TextDocument> TextDocument::CreateEmpty() {
    std::unique_ptr<LineStore> lines = LineStore::Create(kNewDocCapacity, kNewDocGrowth);
    if (!lines) {
        return nullptr;
    }
    // An empty text is one empty line, stored as nullptr, because Create refuses a store without
    // lines. Append returns nothing, so the count tells whether the line went in.
    lines->Append(nullptr);
    if (lines->Count() != 1) {
        return nullptr;
    }
    return Create(std::move(lines), 0, TextTraits{LineEnd::Lf, true});
}

std::unique_ptr<TextDocument> TextDocument::Load(const std::string& path, FileOutcome& outcome) {
    if (BackedBySize(path)) {
        return OpenBackedByFile(path, outcome);
    }
    std::unique_ptr<LineStore> lines;
    int32_t longest = 0;
    TextTraits traits{LineEnd::Lf, true};
    if (!LoadText(path.c_str(), lines, longest, &traits, &outcome)) {
        if (outcome.status != kLoadNoMemory && outcome.status != kLoadTooManyLines) {
            return nullptr;
        }
        // Too large to hold: its lines stay in the file. Should even that
        // fail, a refusal of its text says more than the want of memory (a
        // UTF-16 file stays refused for the memory it needs).
        FileOutcome backed;
        std::unique_ptr<TextDocument> doc = OpenBackedByFile(path, backed);
        // The second outcome replaces the first when the file could be backed or was refused as no
        // text. For other failures the caller still sees why LoadText gave up.
        if (doc != nullptr || backed.status == kLoadNotText) {
            outcome = backed;
        }
        return doc;
    }
    std::unique_ptr<TextDocument> doc = Create(std::move(lines), longest, traits);
    if (!doc) {
        outcome = FileOutcome::Failed(kLoadNoMemory, FileStep::Memory);
    }
    return doc;
}

// Opens the file as a source, starts the index over it and sizes the store from the estimated line
// count. The first part of the lines is taken before the document is made; the index then goes to
// the document, which collects the rest through TakeIndexed. An early return leaves the source to
// the index's hold.
std::unique_ptr<TextDocument> TextDocument::OpenBackedByFile(const std::string& path,
                                                             FileOutcome& outcome) {
    int error = 0;
    FileSource* source = FileSource::Open(path, error);
    if (source == nullptr) {
        outcome = error == EFBIG ? FileOutcome::Failed(kLoadNoMemory, FileStep::Memory, error)
                                 : FileOutcome::Failed(kLoadCannotOpen, FileStep::Open, error);
        return nullptr;
    }
    if (MarkedUtf16(source->Fd())) {
        source->Release();
        outcome = FileOutcome::Failed(kLoadNoMemory, FileStep::Memory, ENOMEM);
        return nullptr;
    }
    auto index = std::make_unique<FileIndex>(*source);
    source->Release();  // the index holds it
    if (!index->Start()) {
        outcome = IndexFailure(index->Status());
        return nullptr;
    }
    const int64_t expected = index->EstimatedLines();
    // Only the slots are reckoned, as the text stays in the file: with 8-byte pointers, 1,000,000
    // expected lines need 8,000,000 bytes beside the 16 MiB reserve.
    if (expected * static_cast<int64_t>(sizeof(::Line)) + kBackedReserve > FreeMemory()) {
        outcome = FileOutcome::Failed(kLoadNoMemory, FileStep::Memory, ENOMEM);
        return nullptr;
    }
    const auto capacity = static_cast<int32_t>(expected);
    // An estimate of 160,000 lines gives growth steps of 10,000 slots. Below 16,384 lines a
    // sixteenth would be less than 1024, so the least step applies.
    std::unique_ptr<LineStore> lines =
        LineStore::Create(capacity, std::max(capacity / kBackedGrowthDivisor, kBackedLeastGrowth));
    if (!lines) {
        outcome = FileOutcome::Failed(kLoadNoMemory, FileStep::Memory, ENOMEM);
        return nullptr;
    }
    lines->SetMaxCount(kMaxFileBackedLines);
    // This has to come before the guess, which reads the first lines, and before Create, which
    // refuses a store that has none.
    if (index->Take(*lines) == FileIndex::State::Failed) {
        outcome = IndexFailure(index->Status());
        return nullptr;
    }
    // The set of an 8-bit text is guessed from its first lines, as a load does.
    TextTraits traits = index->Traits();
    GuessLoadedCodePage(*lines, traits);
    std::unique_ptr<TextDocument> doc = Create(std::move(lines), index->Longest(), traits);
    if (!doc) {
        outcome = FileOutcome::Failed(kLoadNoMemory, FileStep::Memory, ENOMEM);
        return nullptr;
    }
    // This hold is the document's own, beside the index's, and keeps the source when the index is
    // dropped. The destructor gives it back, or Rebind when it moves to another source.
    source->Hold();
    doc->backing_ = source;
    doc->expectedLines_ = capacity;
    doc->index_ = std::move(index);
    // A short file may be indexed by now. IndexEnded works on the document's own index and deletes
    // it, so it can run only after the index has been handed over.
    if (doc->index_->Current() != FileIndex::State::Running) {
        doc->IndexEnded();
    }
    outcome = {};
    return doc;
}

double TextDocument::IndexedFraction() const {
    if (!index_ || index_->Size() <= 0) {
        return 1.0;
    }
    return static_cast<double>(index_->BytesTaken()) / static_cast<double>(index_->Size());
}

int32_t TextDocument::ExpectedLineCount() const {
    const int32_t count = lines_->Count();
    if (!index_ || index_->BytesTaken() <= 0) {
        return index_ ? std::max(count, expectedLines_) : count;
    }
    // Projects the line count from the part read so far: 1,000 lines in 50,000 of 200,000 bytes
    // give 4,000. The limit is compared as a double before the cast, because a larger value would
    // not fit an int32_t.
    const double rate = static_cast<double>(count) / static_cast<double>(index_->BytesTaken());
    const double expected = rate * static_cast<double>(index_->Size());
    return expected >= kMaxFileBackedLines ? kMaxFileBackedLines
                                           : std::max(count, static_cast<int32_t>(expected));
}

bool TextDocument::TakeIndexed() {
    if (!index_) {
        return false;
    }
    const int32_t before = lines_->Count();
    // Called again and again while it returns true. Watchers hear of new lines through
    // LinesIndexed, not TextChanged, and modified_ stays as it is, since lines arriving from the
    // file are no edit. They are told before IndexEnded, which may still change the traits.
    const FileIndex::State state = index_->Take(*lines_);
    longest_ = std::max(longest_, index_->Longest());
    const int32_t added = lines_->Count() - before;
    if (added > 0) {
        // An index and a fresh size() on each turn keep the loop valid when a watcher adds another
        // one during its notice; the growing vector would invalidate iterators. The other notice
        // loops work the same way.
        for (size_t i = 0; i < watchers_.size(); ++i) {
            watchers_[i]->LinesIndexed(before, added);
        }
    }
    if (state == FileIndex::State::Running) {
        return true;
    }
    IndexEnded();
    return false;
}

void TextDocument::IndexEnded() {
    if (index_->Current() == FileIndex::State::Done) {
        // The whole file has spoken: a CR anywhere makes it a CR LF file, a
        // byte that is no UTF-8 takes it out of the UTF-8 view.
        const TextTraits found = index_->Traits();
        const bool wasUtf8 = loadedTraits_.utf8;
        for (TextTraits* traits : {&traits_, &loadedTraits_}) {
            traits->lineEnd = found.lineEnd;
            // The finished index can only take the UTF-8 view away, never give it back. This must
            // precede the guess below, because GuessLoadedCodePage does nothing while utf8 is set.
            traits->utf8 = traits->utf8 && found.utf8;
        }
        if (wasUtf8 && !loadedTraits_.utf8) {
            // Found to be 8-bit only now: the set a load would have guessed,
            // unless another one was chosen.
            const CodePageId before = loadedTraits_.codePage;
            GuessLoadedCodePage(*lines_, loadedTraits_);
            // traits_ still holding the earlier code page means nobody chose another, so it
            // follows the new guess. A different one is kept, and only loadedTraits_ changes.
            if (traits_.codePage == before) {
                traits_.codePage = loadedTraits_.codePage;
                traits_.guessed = loadedTraits_.guessed;
            }
        }
        // The slots the index held ready that it did not need go back.
        const int32_t count = lines_->Count();
        // Some room stays for edits: 1,000,000 lines keep 3,906 free slots if GrowBy() is no
        // smaller, and 1,000 lines keep 16. The result can be ignored, as a failed SetCapacity
        // leaves the store unchanged.
        lines_->SetCapacity(count + std::min(lines_->GrowBy(), std::max(count / 256, 16)));
    } else {
        // The lines found so far stay readable. The recorded outcome outlives the index and makes
        // WriteRefused turn down a whole save, which would otherwise write a cut-off text as the
        // file.
        indexOutcome_ = IndexFailure(index_->Status());
    }
    index_.reset();
}

void TextDocument::WaitIndexed(int ms) {
    if (index_) {
        index_->WaitForPart(ms);
    }
}

bool TextDocument::FileChangedUnder() const {
    return backing_ != nullptr && !backing_->Check();
}

bool TextDocument::IsEmpty() const {
    return lines_->Count() == 0 || (lines_->Count() == 1 && lines_->Get(0) == nullptr);
}

// Watchers are told even when the flag keeps its value; callers that want a notice only on a real
// change test modified_ first, as Changed does.
void TextDocument::SetModified(bool modified) {
    modified_ = modified;
    for (size_t i = 0; i < watchers_.size(); ++i) {
        watchers_[i]->ModifiedChanged(modified);
    }
}

FileOutcome TextDocument::WriteRefused(const TextRange* range) const {
    if (backing_ == nullptr) {
        return {};
    }
    // Lines it cannot vouch for, or not found yet, are never written; nor is
    // the part of a file the index found before it stopped, as the file.
    if (FileChangedUnder()) {
        return FileOutcome::Failed(kLoadWriteFailed, FileStep::Read, ESTALE);
    }
    // No range means the whole text. A write of a given range may go ahead while the index runs or
    // after it failed; only a changed file stops both kinds.
    if (range == nullptr && index_) {
        return FileOutcome::Failed(kLoadWriteFailed, FileStep::Content, EAGAIN);
    }
    if (range == nullptr && !indexOutcome_.Ok()) {
        return FileOutcome::Failed(kLoadWriteFailed, FileStep::Content, EINVAL);
    }
    return {};
}

FileOutcome TextDocument::Write(const std::string& path, const TextRange* range,
                                LineEnd lineEnd) const {
    if (FileOutcome refused = WriteRefused(range); !refused.Ok()) {
        return refused;
    }
    if (traits_.utf16) {
        return SaveUtf16Text(path.c_str(), *lines_, range, lineEnd, *traits_.utf16);
    }
    FileOutcome outcome;
    SaveText(path.c_str(), lines_.get(), range, lineEnd, &outcome);
    return outcome;
}

// Unlike Write, this ignores traits_.utf16: the lines go out as the 8-bit bytes the store holds,
// even when Write would encode them as UTF-16.
FileOutcome TextDocument::WriteAsBytes(const std::string& path, LineEnd lineEnd) const {
    if (FileOutcome refused = WriteRefused(nullptr); !refused.Ok()) {
        return refused;
    }
    FileOutcome outcome;
    SaveText(path.c_str(), lines_.get(), nullptr, lineEnd, &outcome);
    return outcome;
}

void TextDocument::Saved(LineEnd lineEnd) {
    traits_.lineEnd = lineEnd;
    SetModified(false);
}

FileOutcome TextDocument::Save(const std::string& path, LineEnd lineEnd) {
    // Without file lines there is nothing to stream. The other path needs no UTF-16 branch, as
    // OpenBackedByFile turns marked UTF-16 files away.
    if (backing_ == nullptr || !lines_->HasFileLines()) {
        const FileOutcome outcome = Write(path, nullptr, lineEnd);
        if (outcome.Ok()) {
            Saved(lineEnd);
        }
        return outcome;
    }
    FileOutcome outcome = WriteRefused(nullptr);
    if (!outcome.Ok()) {
        return outcome;
    }
    FileSource* written = nullptr;
    outcome = SaveStreamed(path.c_str(), *lines_, textsave::ClampSaveRange(*lines_, nullptr),
                           lineEnd, &written);
    if (outcome.Ok() && written != nullptr) {
        Rebind(*written, lineEnd);
    }
    if (written != nullptr) {
        // SaveStreamed hands the source over held once. Rebind takes a hold of its own when it
        // adopts the source, so this release ends only the one from the save; if Rebind declined,
        // none of the document's remains.
        written->Release();
    }
    if (outcome.Ok()) {
        Saved(lineEnd);
    }
    return outcome;
}

void TextDocument::Rebind(FileSource& written, LineEnd lineEnd) {
    const int64_t ending = lineEnd == LineEnd::CrLf ? 2 : 1;
    const int32_t count = lines_->Count();
    // The file written must hold the lines as the document has them, one
    // after another; anything else leaves the lines where they are.
    int64_t size = 0;
    for (int32_t i = 0; i < count; ++i) {
        // The last line has no line end. Lines of 3, 0 and 5 characters with CR LF make 3 + 2 + 0
        // + 2 + 5 = 12 bytes, and the loop below places them at offsets 0, 5 and 7.
        size += static_cast<int64_t>(lines_->LengthAt(i)) + (i + 1 < count ? ending : 0);
    }
    if (size != written.Size()) {
        return;
    }
    std::array<int64_t, kMaxFileSources> given{};  // file lines given up, by source
    int64_t offset = 0;
    for (int32_t i = 0; i < count; ++i) {
        const auto length = static_cast<int32_t>(lines_->LengthAt(i));
        ::Line slot = lines_->SlotAt(i);
        if (IsFileLine(slot)) {
            // File lines given up are only counted here, so that each old source is told once with
            // a total. Other lines are freed at once, because ReplaceAt releases nothing; their
            // length was read before that.
            ++given[FileLineOf(slot).source];
        } else {
            lines_->FreeLine(slot);
        }
        lines_->ReplaceAt(i, MakeFileLine(written.Id(), offset, length));
        offset += length + ending;
    }
    written.AddLines(count);
    // The save put the same line end between all lines, so a later streamed save with that ending
    // can copy neighbouring lines as one run.
    written.SetUniformLineEnd(static_cast<int>(ending));
    written.Hold();
    for (uint32_t id = 0; id < kMaxFileSources; ++id) {
        if (given[id] > 0) {
            if (FileSource* source = FileSourceById(id)) {
                source->DropLines(given[id]);
            }
        }
    }
    backing_->Release();
    backing_ = &written;
}

void TextDocument::AddWatcher(TextWatcher* watcher) {
    // A second registration is ignored, so a watcher gets each notice once. The document keeps the
    // bare pointer and does not own it: a watcher must be removed before it is destroyed.
    if (std::find(watchers_.begin(), watchers_.end(), watcher) == watchers_.end()) {
        watchers_.push_back(watcher);
    }
}

void TextDocument::RemoveWatcher(TextWatcher* watcher) {
    watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), watcher), watchers_.end());
}

void TextDocument::Changed(const TextChange& change) {
    for (size_t i = 0; i < watchers_.size(); ++i) {
        watchers_[i]->TextChanged(change);
    }
    // The first edit after a save sends two notices, the change and then the new modified state;
    // further edits send only the change.
    if (!modified_) {
        SetModified(true);
    }
}

bool TextDocument::TypeChar(int32_t line, int32_t col, char ch) {
    if (!Editable()) {
        return false;
    }
    // The note must be taken before the store changes, as the old text is gone afterwards. The
    // range is empty because typing replaces nothing; After then gets the range the new character
    // fills. A failed edit leaves the note uncompleted.
    UndoNote note = history_.Before(*lines_, At(line, col));
    if (!TypeCharIn(*lines_, *undo_, line, col, ch)) {
        return false;
    }
    history_.After(*lines_, note, EditKind::Insert, TextRange{line, line, col, col + 1});
    Changed(InLine(line, col));
    return true;
}

bool TextDocument::OverwriteChar(int32_t line, int32_t col, char ch) {
    if (!Editable()) {
        return false;
    }
    UndoNote note =
        history_.Before(*lines_, TextRange{line, line, col, std::min(col + 1, LineLength(line))});
    if (!OverwriteCharIn(*lines_, *undo_, line, col, ch)) {
        return false;
    }
    history_.After(*lines_, note, EditKind::Overwrite, TextRange{line, line, col, col + 1});
    Changed(InLine(line, col));
    return true;
}

bool TextDocument::InsertText(int32_t line, int32_t col, const char* text) {
    if (!Editable()) {
        return false;
    }
    UndoNote note = history_.Before(*lines_, At(line, col));
    if (!InsertTextIn(*lines_, *undo_, line, col, text)) {
        return false;
    }
    // Null or empty text succeeds without a history entry or a notice, and the document does not
    // become modified.
    if (text != nullptr && *text != '\0') {
        const auto length = static_cast<int32_t>(std::strlen(text));
        history_.After(*lines_, note, EditKind::Insert, TextRange{line, line, col, col + length});
        Changed(InLine(line, col));
    }
    return true;
}

bool TextDocument::OverwriteText(int32_t line, int32_t col, int32_t oldLength, const char* text) {
    if (!Editable()) {
        return false;
    }
    UndoNote note = history_.Before(*lines_, TextRange{line, line, col, col + oldLength});
    if (!OverwriteTextIn(*lines_, *undo_, line, col, oldLength, text)) {
        return false;
    }
    const auto length = static_cast<int32_t>(std::strlen(text));
    // The new text may differ in length from the old: putting 5 characters over 3 at column 4
    // notes columns 4 to 7 before the edit and 4 to 9 after it.
    history_.After(*lines_, note, EditKind::Overwrite, TextRange{line, line, col, col + length});
    Changed(InLine(line, col));
    return true;
}

bool TextDocument::SplitLine(int32_t line, int32_t col, bool autoIndent, int32_t* indentLength) {
    if (!Editable()) {
        return false;
    }
    UndoNote note = history_.Before(*lines_, At(line, col));
    int32_t indent = 0;
    if (!SplitLineIn(*lines_, *undo_, line, col, autoIndent, &indent)) {
        return false;
    }
    if (indentLength) {
        *indentLength = indent;
    }
    history_.After(*lines_, note, EditKind::Insert, TextRange{line, line + 1, col, indent});
    Changed(TextChange{line, 1, 2, col});
    return true;
}

bool TextDocument::Delete(TextRange& range) {
    if (!Editable()) {
        return false;
    }
    const TextRange before = range;
    UndoNote note = history_.Before(*lines_, range);
    if (!DeleteSelectionIn(*lines_, *undo_, range)) {
        return false;
    }
    history_.After(*lines_, note, EditKind::Delete, range);
    Changed(TextChange{before.FromLine, before.ToLine - before.FromLine + 1, 1, before.FromCol});
    return true;
}

bool TextDocument::InsertStore(LineStore& store, int32_t& line, int32_t& col) {
    if (!Editable()) {
        return false;
    }
    const int32_t fromLine = line;
    const int32_t fromCol = col;
    UndoNote note = history_.Before(*lines_, At(line, col));
    if (!InsertStoreAt(*lines_, *undo_, store, line, col, nullptr)) {
        return false;
    }
    if (line != fromLine || col != fromCol) {
        history_.After(*lines_, note, EditKind::Insert, TextRange{fromLine, line, fromCol, col});
        Changed(TextChange{fromLine, 1, line - fromLine + 1, fromCol});
    }
    return true;
}

int32_t TextDocument::Indent(TextRange& range, bool unindent) {
    // Indenting turns file lines into strings in memory, so the room is checked before anything
    // changes. A refusal returns 0, the same as when no line changed.
    if (!Editable() || (backing_ != nullptr && !LinesFitInMemory(*lines_, range))) {
        return 0;
    }
    TextRange touched = range;
    touched.FromCol = 0;
    UndoNote note = history_.Before(*lines_, WholeLines(*lines_, touched));
    const int32_t changed = IndentBlockIn(*lines_, *undo_, range, unindent);
    if (changed > 0) {
        // The whole lines are worked out anew, because the indent changed their lengths and the
        // end column noted before no longer fits. touched is a copy, so what IndentBlockIn does to
        // range has no effect here.
        history_.After(*lines_, note, EditKind::Other, WholeLines(*lines_, touched));
        Changed(InPlace(touched, lines_->Count()));
    }
    return changed;
}

bool TextDocument::Convert(const TextRange& range, int kind, bool dosMode) {
    if (!Editable() || (backing_ != nullptr && !LinesFitInMemory(*lines_, range))) {
        return false;
    }
    UndoNote note = history_.Before(*lines_, range);
    if (!ConvertTextIn(*lines_, *undo_, range, kind, dosMode)) {
        return false;
    }
    history_.After(*lines_, note, EditKind::Other, range);
    Changed(InPlace(range, lines_->Count()));
    return true;
}

// One undo or redo may report several changes. This passes each on but leaves modified_ alone; the
// caller sets it once at the end, when changed says that something happened.
void TextDocument::Told(const TextChange& change, bool& changed) {
    changed = true;
    for (size_t i = 0; i < watchers_.size(); ++i) {
        watchers_[i]->TextChanged(change);
    }
}

void TextDocument::SetUndoLimits(int32_t levels, size_t maxBytes) {
    // Read before SetLimits, which may switch the history on or off. New limits that leave it
    // active, or inactive, keep the recorder's spans.
    const bool wasActive = history_.Active();
    history_.SetLimits(levels, maxBytes);
    if (wasActive != history_.Active()) {
        // The recorder's spans no longer describe the text once the history
        // has changed it behind them.
        undo_->ForgetInserted();
        undo_->ForgetDeleted();
    }
}

bool TextDocument::Undo(int32_t& caretLine, int32_t& caretCol, TextRange& sel) {
    undoLackedMemory_ = false;
    if (!Editable()) {
        return false;
    }
    bool changed = false;
    const auto told = [this, &changed](const TextChange& change) { Told(change, changed); };
    bool undone = false;
    // An active history does the undo; otherwise the recorder undoes its own last edits through
    // UndoIn. Only the history can report a want of memory.
    if (history_.Active()) {
        const UndoResult result = history_.Undo(*lines_, told, caretLine, caretCol, sel);
        undoLackedMemory_ = result == UndoResult::NoMemory;
        undone = result == UndoResult::Done;
    } else {
        undone = UndoIn(*lines_, *undo_, caretLine, caretCol, sel, told);
    }
    // Tests changed, not undone: an undo that reported a change and then failed has still altered
    // the text.
    if (changed && !modified_) {
        SetModified(true);
    }
    return undone;
}

bool TextDocument::Redo(int32_t& caretLine, int32_t& caretCol, TextRange& sel) {
    undoLackedMemory_ = false;
    if (!Editable()) {
        return false;
    }
    bool changed = false;
    // Redo exists only in the history, so unlike Undo there is no way round through the recorder.
    const UndoResult result = history_.Redo(
        *lines_, [this, &changed](const TextChange& change) { Told(change, changed); }, caretLine,
        caretCol, sel);
    undoLackedMemory_ = result == UndoResult::NoMemory;
    if (changed && !modified_) {
        SetModified(true);
    }
    return result == UndoResult::Done;
}
