// Utf16File: loading and saving UTF-16 text through the codec of Utf16Text.
#include "text/Utf16File.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/FileIo.h"
#include "platform/Memory.h"
#include "text/FileObj.h"
#include "text/SaveParts.h"
#include "text/TextFile.h"
#include "text/TextLoadParts.h"

namespace {

// Kept free beyond the file, its UTF-8 and the lines (as the loader does).
constexpr int64_t kMemoryReserve = 200000;
// UTF-8 takes at most three bytes for the two of a UTF-16 unit.
constexpr int64_t kDecodedPerByte = 2;
constexpr int32_t kLinesGrowBy = 1024;
// Only sizes the first slot block: 4000 bytes of UTF-8 give 4000 / 40 + 1 = 101 slots. A poor
// guess costs memory or regrowth, not correctness.
constexpr int32_t kBytesPerLineGuess = 40;

// The whole file from offset 0 (the position is not used); false with the
// errno on a failed read.
bool ReadWhole(int fd, int64_t size, std::string& bytes, int& error) {
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        // LoadUtf16Text tells a memory failure from a read failure by this value alone, so it must
        // stay ENOMEM.
        error = ENOMEM;
        return false;
    }
    const ssize_t got = ReadFullyAt(fd, bytes.data(), bytes.size(), 0);
    if (got < 0) {
        error = errno;
        return false;
    }
    // A file that shrank meanwhile is what is there now.
    bytes.resize(static_cast<size_t>(got));
    return true;
}

// The UTF-8 a save of the store writes before it is encoded; false without
// memory.
bool Utf8OfStore(const LineStore& store, const TextRange* range, LineEnd lineEnd,
                 std::string& text) {
    const TextRange r = textsave::ClampSaveRange(store, range);
    const char* ending = lineEnd == LineEnd::CrLf ? "\r\n" : "\n";
    try {
        // Reserving up front lets the appends below run without regrowing the string, as far as
        // the computed size covers them.
        text.reserve(static_cast<size_t>(textsave::SaveRangeBytes(store, r, lineEnd)));
        for (int32_t i = r.FromLine; i <= r.ToLine; ++i) {
            // The ending goes in front of every line but the first, so nothing follows the last
            // one. Lines "a" and "" with LF give "a\n", while "a" alone gives "a".
            if (i > r.FromLine)
                text += ending;
            const size_t from = i == r.FromLine ? static_cast<size_t>(r.FromCol) : 0;
            const size_t to = i == r.ToLine ? static_cast<size_t>(r.ToCol) : store.LengthAt(i);
            // An empty line may have a null slot and then adds only its ending. Testing to > from
            // also keeps the unsigned to - from from wrapping around.
            if (const char* line = store.Get(i); line != nullptr && to > from)
                text.append(line + from, to - from);
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

// Probes the mark, reads the file, decodes it to UTF-8 and splits that into a new store. The
// caller's store, longest and traits are written only after the last step that can return a
// failure.
std::optional<FileOutcome> LoadUtf16Text(FileObj& file, int64_t size,
                                         std::unique_ptr<LineStore>& store, int32_t& longest,
                                         TextTraits* traits) {
    char mark[kUtf16MarkBytes];
    if (size < static_cast<int64_t>(kUtf16MarkBytes) ||
        ReadFullyAt(file.Handle(), mark, sizeof mark, 0) != static_cast<ssize_t>(sizeof mark) ||
        !Utf16OrderOf(mark, sizeof mark)) {
        return std::nullopt;
    }
    // Checked before the large allocations: a file of 1000000 bytes needs more than 3 * 1000000 +
    // 200000 = 3200000 bytes free, or exactly that many. The raw bytes and their UTF-8 exist
    // together while decoding.
    if (size * (1 + kDecodedPerByte) + kMemoryReserve > FreeMemory())
        return FileOutcome::Failed(kLoadNoMemory, FileStep::Memory);
    std::string bytes;
    int error = 0;
    if (!ReadWhole(file.Handle(), size, bytes, error)) {
        return error == ENOMEM ? FileOutcome::Failed(kLoadNoMemory, FileStep::Memory)
                               : FileOutcome::Failed(kLoadNotText, FileStep::Read, error);
    }
    Utf16Order order = Utf16Order::Le;
    std::optional<std::string> utf8;
    try {
        utf8 = DecodeUtf16File(bytes, &order);
    } catch (const std::bad_alloc&) {
        return FileOutcome::Failed(kLoadNoMemory, FileStep::Memory);
    }
    // An empty optional means the content was refused; lack of memory arrives as the exception
    // caught above.
    if (!utf8)
        return FileOutcome::Failed(kLoadNotText, FileStep::Content);
    // Swapping with a temporary releases the buffer, which clear() need not do, before the lines
    // take their memory.
    std::string().swap(bytes);
    // The + 1 keeps the guess above zero for a short text, and the cap at MaxLines is applied in
    // 64 bits, before the cast narrows it.
    const int64_t lineGuess = static_cast<int64_t>(utf8->size()) / kBytesPerLineGuess + 1;
    std::unique_ptr<LineStore> lines = LineStore::Create(
        static_cast<int32_t>(std::min<int64_t>(lineGuess, MaxLines)), kLinesGrowBy);
    if (!lines)
        return FileOutcome::Failed(kLoadNoMemory, FileStep::Memory);
    SplitState state;
    const int status =
        textload::LoadResultOf(AppendTextAsBlock(utf8->data(), utf8->size(), *lines, state));
    if (status != kLoadOk) {
        lines->FreeAll();
        return FileOutcome::Failed(status,
                                   status == kLoadNoMemory ? FileStep::Memory : FileStep::Content);
    }
    if (traits != nullptr) {
        *traits = ScanTextTraits(utf8->data(), utf8->size());
        // Must follow the assignment above, which replaces the whole struct and would overwrite
        // the order.
        traits->utf16 = order;
    }
    store = std::move(lines);
    longest = state.Longest;
    return FileOutcome{};
}

FileOutcome SaveUtf16Text(const char* fileName, const LineStore& store, const TextRange* range,
                          LineEnd lineEnd, Utf16Order order) {
    // A store without any line writes nothing, not even the mark, and this is decided before the
    // name is looked at.
    if (store.Count() == 0)
        return FileOutcome::NothingDone();
    if (fileName == nullptr || *fileName == '\0')
        return FileOutcome::Failed(kLoadCannotOpen, FileStep::Target, ENOENT);
    std::string text;
    std::optional<std::string> bytes;
    try {
        if (!Utf8OfStore(store, range, lineEnd, text))
            return FileOutcome::Failed(kLoadWriteFailed, FileStep::Memory, ENOMEM);
        bytes = EncodeUtf16File(text, order);
    } catch (const std::bad_alloc&) {
        return FileOutcome::Failed(kLoadWriteFailed, FileStep::Memory, ENOMEM);
    }
    // Decided before ReplaceFileAtomically is called, so text that cannot be encoded never reaches
    // the target.
    if (!bytes)
        return FileOutcome::Failed(kLoadWriteFailed, FileStep::Content, EILSEQ);
    std::string().swap(text);
    ReplaceOptions options;
    // Both lambdas hold bytes by reference, so it must outlive the call below; bytes is declared
    // before options for the same reason.
    options.contentSize = [&bytes] { return static_cast<int64_t>(bytes->size()); };
    const ReplaceResult result = ReplaceFileAtomically(fileName, options, [&bytes](int fd) {
        return WriteAllBytes(fd, bytes->data(), bytes->size());
    });
    return OutcomeOf(result);
}
