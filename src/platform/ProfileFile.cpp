// Reading, changing and atomically rewriting profile files.
#include "platform/ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/AtomicFile.h"
#include "platform/Charset.h"
#include "platform/Paths.h"

namespace {

// Keeps a profile as a list of lines, each with its raw text beside the parsed kind, name and
// value. Load reads the file and hands the text to Parse; lookups use the parsed fields, changes
// replace, insert or erase whole lines, and Text joins the raw texts again, so comments, odd lines
// and spacing that were not touched survive a rewrite. Lookups and changes find their place
// through FindSection, SectionEnd and FindKey, where lines_.size() means not found. Save writes
// Text through an atomic replacement, but refuses after a failed Load, so that a file that could
// not be read is not overwritten.
constexpr char kCommentMark = ';';
constexpr char kSectionOpen = '[';
constexpr char kSectionClose = ']';
constexpr char kAssign = '=';
constexpr mode_t kNewFileMode = 0600;
constexpr size_t kReadChunk = 64 * 1024;
constexpr int kDecimalBase = 10;

using Fd = FileDescriptor;

// A CR counts as blank so that a stray one before a line end (or at the end
// of the file) is not part of a name or value.
bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r';
}

bool EndsLine(std::string_view raw) {
    return !raw.empty() && raw.back() == '\n';
}

// The text of a line without its line end.
std::string_view Body(std::string_view raw) {
    if (EndsLine(raw)) {
        raw.remove_suffix(1);
        // The CR goes only together with its LF; a lone CR at the end of the file is left for
        // Trim, which counts it as blank.
        if (!raw.empty() && raw.back() == '\r') {
            raw.remove_suffix(1);
        }
    }
    return raw;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Case is ignored through AnsiLower, one byte at a time. The casts keep bytes from 0x80 up from
// turning negative where char is signed.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (AnsiLower(static_cast<unsigned char>(a[i])) !=
            AnsiLower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool HasLineBreakOrNul(std::string_view text) {
    // The length 3 is given because the string_view would otherwise end at the NUL and not search
    // for it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

ProfileFile::LoadStatus ProfileFile::Load(const std::string& path) {
    // Everything is reset before the file is opened, so a failed load leaves no lines of an
    // earlier file. The path is kept in each case, since Save needs it even when the file is
    // missing.
    path_ = path;
    lines_.clear();
    lineEnd_ = "\n";
    modified_ = false;
    loadError_ = 0;

    // O_NONBLOCK keeps a FIFO of that name from blocking the open; it is
    // refused below as not being a regular file.
    const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0) {
        // A missing file leaves loadError_ at 0, so a later Save may create it; the other failures
        // set it and thereby block Save.
        if (errno == ENOENT) {
            return LoadStatus::Missing;
        }
        loadError_ = errno;
        return LoadStatus::Failed;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        loadError_ = errno;
        return LoadStatus::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        loadError_ = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return LoadStatus::Failed;
    }
    // This refuses a large file before any of it is read. The check inside the loop is still
    // needed, because the file can grow after fstat.
    if (static_cast<uint64_t>(info.st_size) > kMaxFileBytes) {
        loadError_ = EFBIG;
        return LoadStatus::Failed;
    }
    std::string text;
    for (;;) {
        const size_t used = text.size();
        if (used > kMaxFileBytes) {
            loadError_ = EFBIG;
            return LoadStatus::Failed;
        }
        // The string is grown first so that read can write straight into it, then cut back to the
        // bytes that arrived; zero bytes mean the end of the file.
        text.resize(used + kReadChunk);
        const ssize_t got = ::read(fd.Get(), text.data() + used, kReadChunk);
        if (got < 0) {
            text.resize(used);
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            loadError_ = errno;
            return LoadStatus::Failed;
        }
        text.resize(used + static_cast<size_t>(got));
        if (got == 0) {
            break;
        }
    }
    Parse(text);
    return LoadStatus::Loaded;
}

// Replaces the whole content but leaves path_ alone. Clearing loadError_ means that Save accepts
// the parsed text even if an earlier Load failed.
void ProfileFile::Parse(std::string_view text) {
    lines_.clear();
    modified_ = false;
    loadError_ = 0;
    // The first line decides the line end for lines made later: "a=1\r\nb=2\n" gives "\r\n". Lines
    // already read keep their own ends in raw, so a mixed file stays mixed.
    const size_t firstBreak = text.find('\n');
    lineEnd_ =
        (firstBreak != std::string_view::npos && firstBreak > 0 && text[firstBreak - 1] == '\r')
            ? "\r\n"
            : "\n";
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // The length includes the newline, so raw holds the line exactly as read; a last line
        // without one takes the rest of the text.
        const size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines_.push_back(ParseLine(std::string(text.substr(0, length))));
        text.remove_prefix(length);
    }
}

std::string ProfileFile::Text() const {
    std::string text;
    // An upper bound for reserve: it allows a line end for each line, though few or none need one
    // added.
    size_t total = 0;
    for (const Line& line : lines_) {
        total += line.raw.size() + lineEnd_.size();
    }
    text.reserve(total);
    for (size_t i = 0; i < lines_.size(); ++i) {
        text += lines_[i].raw;
        // Only the file's last line may lack its end; once lines follow it,
        // it gets one.
        if (i + 1 < lines_.size() && !EndsLine(lines_[i].raw)) {
            text += lineEnd_;
        }
    }
    return text;
}

// Sorts one raw line into section, key or neither. Blank lines, comments, lines without '=' and
// lines with nothing before it keep the default kind; lookups pass over them, yet raw still
// carries them into Text.
ProfileFile::Line ProfileFile::ParseLine(std::string raw) {
    Line line;
    line.raw = std::move(raw);
    const std::string_view body = Trim(Body(line.raw));
    if (body.empty() || body.front() == kCommentMark) {
        return line;
    }
    if (body.front() == kSectionOpen) {
        const std::string_view inside = body.substr(1);
        line.kind = LineKind::Section;
        // Without a closing bracket find gives npos and substr takes the rest, so "[Main" is read
        // as "Main". Text after the bracket is ignored: "[ Main ] x" also names "Main".
        line.name.assign(Trim(inside.substr(0, inside.find(kSectionClose))));
        return line;
    }
    // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c". This is why a value
    // may contain '=' but a key may not.
    const size_t assign = body.find(kAssign);
    if (assign == std::string_view::npos) {
        return line;
    }
    const std::string_view key = Trim(body.substr(0, assign));
    if (key.empty()) {
        return line;
    }
    line.kind = LineKind::Key;
    line.name.assign(key);
    line.value.assign(Trim(body.substr(assign + 1)));
    return line;
}

// The raw text is built first and then parsed like a line of a file, so name and value are what a
// later Load would read. That holds only for names and values that passed the Valid checks, which
// callers make beforehand.
ProfileFile::Line ProfileFile::MakeKeyLine(std::string_view key, std::string_view value) const {
    std::string raw;
    raw.reserve(key.size() + 1 + value.size() + lineEnd_.size());
    raw.append(key);
    raw.push_back(kAssign);
    raw.append(value);
    raw.append(lineEnd_);
    return Stamped(ParseLine(std::move(raw)));
}

ProfileFile::Line ProfileFile::MakeSectionLine(std::string_view section) const {
    std::string raw;
    raw.push_back(kSectionOpen);
    raw.append(section);
    raw.push_back(kSectionClose);
    raw.append(lineEnd_);
    return Stamped(ParseLine(std::move(raw)));
}

ProfileFile::Line ProfileFile::MakeBlankLine() const {
    return Stamped(ParseLine(lineEnd_));
}

ProfileFile::Line ProfileFile::Stamped(Line line) const {
    // Numbers rise with each line made, and DropOldestToFit orders by them. A key whose value
    // changes gets a new line and thus counts as recent, wherever it stands in the file.
    line.stamp = nextStamp_++;
    return line;
}

size_t ProfileFile::DropOldestToFit() {
    // Lines read from the file are the oldest (stamp 0, in file order), then
    // the lines made since, in the order they were made. Section headers
    // go last, and only with their section's last line.
    std::vector<size_t> order;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind != LineKind::Section) {
            order.push_back(i);
        }
    }
    // The sort must be stable: lines read from the file share stamp 0, and only their original
    // order tells which goes first.
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return lines_[a].stamp < lines_[b].stamp; });
    size_t total = Text().size();
    // Lines are only marked here and removed later in one pass, because order and SectionEnd both
    // rely on the indexes staying as they are.
    std::vector<bool> drop(lines_.size(), false);
    size_t dropped = 0;
    for (size_t i = 0; i < order.size() && total > kMaxFileBytes; ++i) {
        drop[order[i]] = true;
        const std::string& raw = lines_[order[i]].raw;
        // A line without an end is counted with the one Text would add. The min keeps the unsigned
        // total from wrapping below zero when that end was not in it.
        total -= std::min(total, raw.size() + (EndsLine(raw) ? 0 : lineEnd_.size()));
        ++dropped;
    }
    // A header whose lines are all gone goes too; one that never had lines
    // stays.
    for (size_t header = 0; header < lines_.size(); ++header) {
        if (lines_[header].kind != LineKind::Section) {
            continue;
        }
        const size_t end = SectionEnd(header);
        bool anyDropped = false;
        bool anyKept = false;
        for (size_t i = header + 1; i < end; ++i) {
            anyDropped = anyDropped || drop[i];
            anyKept = anyKept || !drop[i];
        }
        // Both conditions are needed: a section that was empty from the start has nothing dropped
        // and nothing kept, and its header must stay.
        if (anyDropped && !anyKept) {
            drop[header] = true;
            ++dropped;
        }
    }
    std::vector<Line> kept;
    kept.reserve(lines_.size() - dropped);
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (!drop[i]) {
            kept.push_back(std::move(lines_[i]));
        }
    }
    lines_ = std::move(kept);
    // Headers alone can still be too many (a file of nothing else): the
    // oldest go.
    while (Text().size() > kMaxFileBytes && !lines_.empty()) {
        lines_.erase(lines_.begin());
        ++dropped;
    }
    return dropped;
}

void ProfileFile::SeparateFromEnd() {
    // Puts one blank line before a section added at the end, unless the file is empty or already
    // ends in a blank line. A last line of spaces or tabs counts as blank too.
    if (!lines_.empty() && !Trim(Body(lines_.back().raw)).empty()) {
        lines_.push_back(MakeBlankLine());
    }
}

bool ProfileFile::ValidSectionName(std::string_view section) {
    // A ']' inside the name would end it early on reading: "a]b" would come back as "a". An empty
    // name is accepted, unlike an empty key.
    return section == Trim(section) && !HasLineBreakOrNul(section) &&
           section.find(kSectionClose) == std::string_view::npos;
}

bool ProfileFile::ValidKeyName(std::string_view key) {
    // A leading ';' or '[' would turn the line into a comment or a header when read back, and an
    // '=' would move the split, so "a=b" with value "c" would return as key "a" with value "b=c".
    return !key.empty() && key == Trim(key) && !HasLineBreakOrNul(key) &&
           key.front() != kCommentMark && key.front() != kSectionOpen &&
           key.find(kAssign) == std::string_view::npos;
}

bool ProfileFile::ValidValue(std::string_view value) {
    // Reading trims blanks around a value, so a value with blanks at either
    // end would read back as another value.
    return value == Trim(value) && !HasLineBreakOrNul(value);
}

size_t ProfileFile::FindSection(std::string_view section, size_t from) const {
    // Starting at from lets callers go on to later sections of the same name; a from at or past
    // the end simply finds nothing.
    for (size_t i = from; i < lines_.size(); ++i) {
        if (lines_[i].kind == LineKind::Section && SameName(lines_[i].name, section)) {
            return i;
        }
    }
    return lines_.size();
}

// The index one past the section's last line, which is the next header or lines_.size(). Blank
// lines and comments before the next header belong to this section. The argument must be the index
// of an existing header.
size_t ProfileFile::SectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != LineKind::Section) {
        ++i;
    }
    return i;
}

// Finds the first such key of this one section; the search does not run on into the next section,
// even one of the same name.
size_t ProfileFile::FindKey(size_t header, std::string_view key) const {
    const size_t end = SectionEnd(header);
    for (size_t i = header + 1; i < end; ++i) {
        if (lines_[i].kind == LineKind::Key && SameName(lines_[i].name, key)) {
            return i;
        }
    }
    return lines_.size();
}

std::optional<std::string> ProfileFile::Find(std::string_view section, std::string_view key) const {
    // Only the first section of that name is searched. A key that stands only in a later repeat is
    // not found, although DeleteKey would remove it there.
    const size_t header = FindSection(section);
    if (header == lines_.size()) {
        return std::nullopt;
    }
    const size_t at = FindKey(header, key);
    if (at == lines_.size()) {
        return std::nullopt;
    }
    return lines_[at].value;
}

int32_t ProfileFile::GetInt(std::string_view section, std::string_view key,
                            int32_t defaultValue) const {
    const auto value = Find(section, key);
    // A missing key and an empty value both give the default, but text without leading digits does
    // not: "abc" gives 0, and "12px" gives 12.
    if (!value || value->empty()) {
        return defaultValue;
    }
    std::string_view text = *value;
    bool negative = false;
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The limit is 2147483648, one above the largest int32_t, so that "-2147483648" can be read
    // exactly. The same digits without the minus are lowered to 2147483647 at the end.
    constexpr int64_t kMagnitudeLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') {
            break;
        }
        magnitude = magnitude * kDecimalBase + (ch - '0');
        // Clamping after every digit keeps the 64-bit product from overflowing however long the
        // number is: "99999999999" stops at the limit and gives 2147483647.
        if (magnitude > kMagnitudeLimit) {
            magnitude = kMagnitudeLimit;
        }
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(signedValue);
}

std::string ProfileFile::GetString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const {
    auto value = Find(section, key);
    return value ? std::move(*value) : std::string(defaultValue);
}

size_t ProfileFile::GetString(std::string_view section, std::string_view key,
                              std::string_view defaultValue, char* buffer, size_t size) const {
    if (size == 0 || buffer == nullptr) {
        return 0;
    }
    const std::string value = GetString(section, key, defaultValue);
    // One byte is kept for the closing NUL: with size 4 the value "hello" is stored as "hel" and 3
    // is returned. The cut is by bytes, and the return value does not tell that there was one.
    const size_t count = value.size() < size - 1 ? value.size() : size - 1;
    std::memcpy(buffer, value.data(), count);
    buffer[count] = '\0';
    return count;
}

bool ProfileFile::HasSection(std::string_view section) const {
    return FindSection(section) != lines_.size();
}

// Gives the keys in file order, with repeated keys included, from the first section of that name.
// An empty result can mean a missing section or one without keys; HasSection tells them apart.
ProfileFile::Entries ProfileFile::SectionEntries(std::string_view section) const {
    Entries entries;
    const size_t header = FindSection(section);
    if (header == lines_.size()) {
        return entries;
    }
    const size_t end = SectionEnd(header);
    for (size_t i = header + 1; i < end; ++i) {
        if (lines_[i].kind == LineKind::Key) {
            entries.emplace_back(lines_[i].name, lines_[i].value);
        }
    }
    return entries;
}

bool ProfileFile::SetString(std::string_view section, std::string_view key,
                            std::string_view value) {
    // All three are checked before anything changes, so a refused call leaves the lines and
    // modified_ as they were.
    if (!ValidSectionName(section) || !ValidKeyName(key) || !ValidValue(value)) {
        return false;
    }
    const size_t header = FindSection(section);
    if (header == lines_.size()) {
        SeparateFromEnd();
        lines_.push_back(MakeSectionLine(section));
        lines_.push_back(MakeKeyLine(key, value));
        modified_ = true;
        return true;
    }
    const size_t at = FindKey(header, key);
    if (at != lines_.size()) {
        // Setting the same value again leaves the line untouched, with its spacing and its stamp,
        // and does not mark the profile as modified.
        if (lines_[at].value != value) {
            // The key keeps the spelling the file gave it.
            lines_[at] = MakeKeyLine(lines_[at].name, value);
            modified_ = true;
        }
        return true;
    }
    // A new key goes after the section's last key, before the blank lines
    // and comments that lead to the next section.
    size_t insertAt = header + 1;
    // In a section holding "a=1", a comment and a blank line, a new "b=2" lands right under "a=1".
    // With no keys, insertAt stays just below the header.
    const size_t end = SectionEnd(header);
    for (size_t i = header + 1; i < end; ++i) {
        if (lines_[i].kind == LineKind::Key) {
            insertAt = i + 1;
        }
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), MakeKeyLine(key, value));
    modified_ = true;
    return true;
}

bool ProfileFile::SetInt(std::string_view section, std::string_view key, int32_t value) {
    return SetString(section, key, std::to_string(value));
}

bool ProfileFile::DeleteKey(std::string_view section, std::string_view key) {
    bool removed = false;
    // Goes through all sections of that name and removes repeats of the key as well; otherwise a
    // second copy would become the one Find returns. The key is searched anew after each erase
    // because the later indexes have moved.
    for (size_t header = FindSection(section); header < lines_.size();
         header = FindSection(section, header + 1)) {
        for (size_t at = FindKey(header, key); at != lines_.size(); at = FindKey(header, key)) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
            removed = true;
        }
    }
    modified_ = modified_ || removed;
    return removed;
}

bool ProfileFile::DeleteSection(std::string_view section) {
    bool removed = false;
    // The next search starts at header itself, not behind it: the erase has moved the following
    // section to that index, and it may bear the same name.
    for (size_t header = FindSection(section); header < lines_.size();
         header = FindSection(section, header)) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                     lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
        removed = true;
    }
    modified_ = modified_ || removed;
    return removed;
}

bool ProfileFile::ReplaceSection(std::string_view section, const Entries& entries) {
    if (!ValidSectionName(section)) {
        return false;
    }
    // All entries are checked before the old section is touched, so one bad entry cannot leave it
    // half replaced.
    for (const auto& [key, value] : entries) {
        if (!ValidKeyName(key) || !ValidValue(value)) {
            return false;
        }
    }
    std::vector<Line> block;
    block.reserve(entries.size() + 1);
    block.push_back(MakeSectionLine(section));
    for (const auto& [key, value] : entries) {
        block.push_back(MakeKeyLine(key, value));
    }
    const size_t header = FindSection(section);
    if (header == lines_.size()) {
        SeparateFromEnd();
        lines_.insert(lines_.end(), block.begin(), block.end());
    } else {
        // The first occurrence keeps its header line and its place.
        block.front() = lines_[header];
        // The header line must be copied before this call erases it. Later repeats of the section
        // go as well, but nothing before the first one moves, so header is still the right place
        // to insert.
        DeleteSection(section);
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(header), block.begin(),
                      block.end());
    }
    // Set even when the new entries equal the old ones, unlike in SetString.
    modified_ = true;
    return true;
}

int ProfileFile::Save() {
    if (loadError_ != 0) {
        return loadError_;
    }
    if (path_.empty()) {
        return ENOENT;
    }
    // Never a file that Load would refuse.
    if (Text().size() > kMaxFileBytes) {
        // This shortens lines_ itself and not just the text written, so lookups afterwards agree
        // with the file. It must come before the text for writing is made below.
        const size_t dropped = DropOldestToFit();
        std::fprintf(
            stderr,
            "scrivo: %s: %zu lines dropped, oldest first, to keep the file within %zu bytes\n",
            path_.c_str(), dropped, kMaxFileBytes);
    }
    ReplaceOptions options;
    options.newFileMode = kNewFileMode;
    options.exactNewFileMode = true;
    options.ownLinksOnly = true;
    // Both lambdas refer to this string, so it has to outlive the call; it also gives the size and
    // the bytes from the same content.
    const std::string text = Text();
    options.contentSize = [&text] { return static_cast<int64_t>(text.size()); };
    const ReplaceResult result = ReplaceFileAtomically(
        path_, options, [&text](int fd) { return WriteAllBytes(fd, text.data(), text.size()); });
    // After a failed write modified_ keeps its value, so unsaved changes still show as such and
    // Save can be called again.
    if (result.Ok()) {
        modified_ = false;
    }
    return result.error;
}
