/*
 * Records a file's use in the desktop's shared XBEL list of recent files, changing only the spans
 * of text concerned so that other programs' entries and layout stay as they were. The XML tree
 * locates the file's bookmark, ListEditor turns the use into edits, KeepWithin adds removals when
 * the result would be too large, and Apply joins them in one pass. Edits hold offsets into the
 * text as read, so that text and its tree must stay unchanged until Apply is done. Around this, a
 * loop reads the list, builds the new text and replaces the file, starting again when another
 * program changed the list meanwhile.
 */
#include "platform/RecentlyUsed.h"

#include "platform/AtomicFile.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "platform/RecentlyUsedXml.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

using recent_xml::Attribute;
using recent_xml::AttributeText;
using recent_xml::Binding;
using recent_xml::Element;
using recent_xml::XmlTree;

namespace {

constexpr const char* kListName = "recently-used.xbel";
constexpr std::string_view kBookmarkNs = "http://www.freedesktop.org/standards/desktop-bookmarks";
constexpr std::string_view kMimeNs = "http://www.freedesktop.org/standards/shared-mime-info";
constexpr std::string_view kMetadataOwner = "http://freedesktop.org";
constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kLocalHost = "localhost";
constexpr std::string_view kIndentStep = "  ";
// Also the name under which this program's entry is looked up in a bookmark. With another name,
// Touch no longer finds the entries made before and adds new ones beside them.
constexpr const char* kProgramName = "scrivo";
// The leading space lets this follow a command word directly; %f is the desktop entry code a
// launcher replaces with one file path.
constexpr const char* kFileCode = " %f";

// A list with no bookmarks, in the layout the desktop's own programs write;
// a new list starts from it.
constexpr std::string_view kEmptyList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xbel version=\"1.0\"\n"
    "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
    "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
    ">\n"
    "</xbel>\n";

constexpr mode_t kNewListMode = 0600;
constexpr mode_t kNewDirectoryMode = 0700;
// Cuts the file type and special bits out of st_mode: 0100644 becomes 0644.
constexpr mode_t kPermissionBits = 0777;
constexpr size_t kReadChunk = 64 * 1024;
// Another program may write the list between our read and our rename; the
// update is then made again on its list, a few times at most.
constexpr int kWriteAttempts = 3;
constexpr int64_t kMicrosPerSecond = 1000000;

// --- The list's values ----------------------------------------------------

// Path bytes a file URI keeps as they are; every other byte is written as
// %XX, as the desktop's own programs write their URIs.
bool KeptInUri(unsigned char c) {
    // '%' is not in the set, so a '%' in a file name is written as %25 and UriPath gets the same
    // bytes back.
    static constexpr std::string_view kKept = "!$&'()*+,-./:=@_~";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kKept.find(static_cast<char>(c)) != std::string_view::npos;
}

std::string FileUri(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri(kFileScheme);
    for (const char ch : path) {
        // Where char is signed, a byte such as 0xC3 would be negative and c >> 4 would index
        // before kHex. As unsigned it gives 12 and 3, so "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (KeptInUri(c)) {
            uri += ch;
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xF];
        }
    }
    return uri;
}

// The value of one hexadecimal digit in either case, or -1 for any other character, which UriPath
// takes as a broken escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The local path a file URI names; nothing for another URI.
std::optional<std::string> UriPath(std::string_view uri) {
    if (!uri.starts_with(kFileScheme)) {
        return std::nullopt;
    }
    uri.remove_prefix(kFileScheme.size());
    if (uri.starts_with(kLocalHost)) {
        uri.remove_prefix(kLocalHost.size());
    }
    if (!uri.starts_with('/')) {
        return std::nullopt;
    }
    std::string path;
    for (size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] != '%') {
            path += uri[i];
            continue;
        }
        // Both digits must lie inside the text: in "/a%4" the '%' is at 2 and the size is 4, so 2
        // + 2 < 4 fails and the URI is refused. "%41" gives 4 * 16 + 1 = 65, the letter A.
        const int high = i + 2 < uri.size() ? HexValue(uri[i + 1]) : -1;
        const int low = i + 2 < uri.size() ? HexValue(uri[i + 2]) : -1;
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return path;
}

// text quoted for a shell in single quotes, as the list keeps the command
// lines of its programs.
std::string ShellQuoted(std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
        // A single quote cannot stand inside single quotes, so the string is closed, an escaped
        // quote added and the string opened again: it's becomes 'it'\''s'.
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

// A path as one word of a command line.
std::string CommandWord(std::string_view path) {
    // An empty path is not plain, because without quotes it would vanish from the command line
    // instead of being an empty word.
    const bool plain = !path.empty() && std::all_of(path.begin(), path.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '/' || c == '.' || c == '_' || c == '-' || c == '+';
    });
    return plain ? std::string(path) : ShellQuoted(path);
}

// UTC with six decimals, and times before 1970 are raised to 0: 1500000 gives
// 1970-01-01T00:00:01.500000Z.
std::string IsoTime(int64_t micros) {
    micros = std::max<int64_t>(micros, 0);
    const auto seconds = static_cast<std::time_t>(micros / kMicrosPerSecond);
    std::tm tm{};
    ::gmtime_r(&seconds, &tm);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(micros % kMicrosPerSecond));
    return text;
}

// The seconds of a time written in the list; 0 when it cannot be read.
int64_t IsoSeconds(const std::string& text) {
    // Fractions and any zone suffix after the seconds are ignored and the time is taken as UTC.
    // The result serves only to order bookmarks by age, where an unreadable time counts as the
    // oldest.
    std::tm tm{};
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                    &tm.tm_hour, &tm.tm_min, &tm.tm_sec) != 6) {
        return 0;
    }
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return static_cast<int64_t>(::timegm(&tm));
}

// A media type "type/subtype" of the characters such names use.
bool IsMimeType(std::string_view type) {
    // Both sides of the first slash must hold something: "text/plain" passes, "text", "/plain" and
    // "text/" do not.
    const size_t slash = type.find('/');
    if (slash == 0 || slash == std::string_view::npos || slash + 1 == type.size()) {
        return false;
    }
    return std::all_of(type.begin(), type.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("/!#$&^_.+-").find(c) != std::string_view::npos;
    });
}

// --- Changes to the list's text -------------------------------------------

struct Edit {
    // A half-open span of the original text and what takes its place. With begin equal to end it
    // is an insertion; with empty text, a removal.
    size_t begin;
    size_t end;
    std::string text;
};

// text with each [begin, end) replaced, an insertion at the start of a
// replaced span before the replacement; nothing when two spans overlap.
std::optional<std::string> Apply(std::string_view text, std::vector<Edit> edits) {
    // An insertion and a replacement can share a start: for a self-closed bookmark, Touch inserts
    // missing attributes at the offset where AddChild replaces the "/>". The attributes must come
    // first to land inside the start tag. The stable sort keeps several insertions at one place in
    // the order they were made.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        if (a.begin != b.begin) {
            return a.begin < b.begin;
        }
        return a.end == a.begin && b.end != b.begin;
    });
    std::string out;
    size_t at = 0;
    for (const Edit& e : edits) {
        // at is the end of the last span used, so a smaller begin means an overlap; an insertion
        // exactly at that end is allowed.
        if (e.begin < at || e.end < e.begin) {
            return std::nullopt;
        }
        out.append(text.substr(at, e.begin - at));
        out += e.text;
        at = e.end;
    }
    out.append(text.substr(at));
    return out;
}

// Builds the edits of one use of one file.
class ListEditor {
public:
    // Holds views and references to text, tree and use, which must outlive the editor. The strings
    // app and exec arrive already escaped for an attribute, and the time is fixed here so that all
    // attributes of one use carry the same one.
    ListEditor(std::string_view text, const XmlTree& tree, const RecentUse& use, std::string app,
               std::string exec, std::string mime)
        : text_(text),
          tree_(tree),
          use_(use),
          now_(IsoTime(use.nowMicros)),
          app_(std::move(app)),
          exec_(std::move(exec)),
          mime_(std::move(mime)) {}

    std::vector<Edit> UseOf(const Element* bookmark) {
        if (bookmark == nullptr) {
            AddChild(tree_.Root(), NewBookmark(std::string(kIndentStep)));
        } else {
            Touch(*bookmark);
        }
        // Comes after the other edits, since building them is what finds out which namespaces the
        // root still has to declare.
        Declare();
        // Moves the edits out, so an editor serves for one call.
        return std::move(edits_);
    }

private:
    // The white space before e on its line, when e begins its line.
    std::string IndentOf(const Element& e) const {
        size_t start = e.begin;
        while (start > 0 && (text_[start - 1] == ' ' || text_[start - 1] == '\t')) {
            --start;
        }
        // Something other than white space stands before e on its line, so there is no indent to
        // copy and the result is empty.
        if (start > 0 && text_[start - 1] != '\n') {
            return {};
        }
        return std::string(text_.substr(start, e.begin - start));
    }

    // Puts block (written for childIndent) as the last child of parent.
    void AddChild(const Element& parent, const std::string& block) {
        const std::string indent = IndentOf(parent);
        const std::string childIndent = indent + std::string(kIndentStep);
        // A self-closed parent has no end tag to insert before, so its "/>" is replaced by ">",
        // the block and a new end tag.
        if (parent.selfClosed) {
            edits_.push_back({parent.close, parent.end,
                              ">\n" + childIndent + block + "\n" + indent + "</" +
                                  std::string(parent.name) + ">"});
            return;
        }
        size_t lineStart = parent.contentEnd;
        while (lineStart > parent.contentBegin &&
               (text_[lineStart - 1] == ' ' || text_[lineStart - 1] == '\t')) {
            --lineStart;
        }
        // The end tag has a line to itself: the block goes in as a whole line before it, leaving
        // the end tag's own indent untouched. Otherwise, as in <a><b/></a>, the block is put right
        // before the end tag without new line breaks.
        if (lineStart > parent.contentBegin && text_[lineStart - 1] == '\n') {
            edits_.push_back({lineStart, lineStart, childIndent + block + "\n"});
        } else {
            edits_.push_back({parent.contentEnd, parent.contentEnd, block});
        }
    }

    // Sets the attribute of e's start tag, adding it when missing.
    void SetAttribute(const Element& e, std::string_view name, const std::string& value,
                      std::string& added) {
        // An existing attribute has just its value replaced. Missing ones are gathered in added,
        // which the caller must insert at the end of the start tag as a single edit.
        if (const Attribute* a = e.Find(name)) {
            edits_.push_back({a->valueBegin, a->valueEnd, value});
        } else {
            added += " " + std::string(name) + "=\"" + value + "\"";
        }
    }

    // The prefix for a namespace: the one the root declares, else a new one
    // declared on the root.
    std::string Prefix(std::string_view uri, const std::string& wanted) {
        // A binding with an empty prefix is the default namespace and is passed over, since the
        // tags built here are written as prefix, colon and name.
        for (const Binding& b : tree_.RootBindings()) {
            if (b.uri == uri && !b.prefix.empty()) {
                return b.prefix;
            }
        }
        for (const Binding& b : declared_) {
            if (b.uri == uri) {
                return b.prefix;
            }
        }
        // When the wanted prefix is bound to another namespace, a number is added: "bookmark"
        // taken gives "bookmark2", then "bookmark3".
        std::string prefix = wanted;
        for (int n = 2; Taken(prefix); ++n) {
            prefix = wanted + std::to_string(n);
        }
        declared_.push_back({prefix, std::string(uri)});
        return prefix;
    }
    bool Taken(const std::string& prefix) const {
        const auto same = [&prefix](const Binding& b) { return b.prefix == prefix; };
        return std::any_of(tree_.RootBindings().begin(), tree_.RootBindings().end(), same) ||
               std::any_of(declared_.begin(), declared_.end(), same);
    }
    void Declare() {
        std::string text;
        for (const Binding& b : declared_) {
            text += " xmlns:" + b.prefix + "=\"" + b.uri + "\"";
        }
        if (!text.empty()) {
            edits_.push_back({tree_.Root().close, tree_.Root().close, text});
        }
    }

    // Each prefix is asked for in a statement of its own, so the namespaces
    // are declared in one order.
    std::string Application(int64_t count) {
        const std::string prefix = Prefix(kBookmarkNs, "bookmark");
        return "<" + prefix + ":application name=\"" + app_ + "\" exec=\"" + exec_ +
               "\" modified=\"" + now_ + "\" count=\"" + std::to_string(count) + "\"/>";
    }
    // In the block builders, indent is that of the line the block starts on. The first line is
    // returned without it because the caller has already written it; the later lines carry it.
    std::string Applications(const std::string& indent) {
        const std::string tag = Prefix(kBookmarkNs, "bookmark") + ":applications";
        const std::string application = Application(1);
        return "<" + tag + ">\n" + indent + std::string(kIndentStep) + application + "\n" + indent +
               "</" + tag + ">";
    }
    std::string Metadata(const std::string& indent) {
        const std::string inner = indent + std::string(kIndentStep);
        const std::string applications = Applications(inner);
        const std::string mimeTag = Prefix(kMimeNs, "mime") + ":mime-type";
        return "<metadata owner=\"" + std::string(kMetadataOwner) + "\">\n" + inner + "<" +
               mimeTag + " type=\"" + mime_ + "\"/>\n" + inner + applications + "\n" + indent +
               "</metadata>";
    }
    std::string Info(const std::string& indent) {
        const std::string inner = indent + std::string(kIndentStep);
        return "<info>\n" + inner + Metadata(inner) + "\n" + indent + "</info>";
    }
    std::string NewBookmark(const std::string& indent) {
        // The AttributeText result is used without a test, which relies on it accepting what
        // FileUri makes: printable ASCII alone.
        const std::string inner = indent + std::string(kIndentStep);
        return "<bookmark href=\"" + *AttributeText(FileUri(use_.file)) + "\" added=\"" + now_ +
               "\" modified=\"" + now_ + "\" visited=\"" + now_ + "\">\n" + inner + Info(inner) +
               "\n" + indent + "</bookmark>";
    }
    std::string IndentBelow(const Element& e) const {
        return IndentOf(e) + std::string(kIndentStep);
    }

    // The file's bookmark is there: new times, and this program's entry
    // counted once more (or added).
    void Touch(const Element& bookmark) {
        std::string added;
        // The "added" attribute is left as it is, so the bookmark keeps the time it first entered
        // the list.
        SetAttribute(bookmark, "modified", now_, added);
        SetAttribute(bookmark, "visited", now_, added);
        if (!added.empty()) {
            edits_.push_back({bookmark.close, bookmark.close, added});
        }
        // Goes down info, metadata, applications and application. At the first level that is
        // missing, one block with that level and all below it is added, and the work ends there.
        const Element* info = tree_.Child(bookmark, "", "info");
        if (info == nullptr) {
            AddChild(bookmark, Info(IndentBelow(bookmark)));
            return;
        }
        // A bookmark may hold metadata of several owners, so the block is chosen by its owner
        // attribute and the others stay untouched.
        const Element* metadata = tree_.Child(*info, "", "metadata", [](const Element& e) {
            const Attribute* owner = e.Find("owner");
            return owner != nullptr && owner->value == kMetadataOwner;
        });
        if (metadata == nullptr) {
            AddChild(*info, Metadata(IndentBelow(*info)));
            return;
        }
        const Element* apps = tree_.Child(*metadata, kBookmarkNs, "applications");
        if (apps == nullptr) {
            AddChild(*metadata, Applications(IndentBelow(*metadata)));
            return;
        }
        const Element* mine =
            tree_.Child(*apps, kBookmarkNs, "application", [this](const Element& e) {
                const Attribute* name = e.Find("name");
                return name != nullptr && name->value == use_.appName;
            });
        if (mine == nullptr) {
            AddChild(*apps, Application(1));
            return;
        }
        // A missing or unreadable count is taken as 0, so the entry restarts at 1. At most nine
        // digits are accepted, which keeps std::stoll from throwing on a huge number.
        int64_t count = 0;
        if (const Attribute* c = mine->Find("count")) {
            const std::string digits = c->value;
            if (!digits.empty() && digits.size() < 10 &&
                digits.find_first_not_of("0123456789") == std::string::npos) {
                count = std::stoll(digits);
            }
        }
        // The entry is replaced as a whole, so its command line is brought up to date along with
        // time and count: a count of "12" becomes 13.
        edits_.push_back({mine->begin, mine->end, Application(count + 1)});
    }

    std::string_view text_;
    const XmlTree& tree_;
    const RecentUse& use_;
    std::string now_;
    std::string app_;
    std::string exec_;
    std::string mime_;
    std::vector<Binding> declared_;
    std::vector<Edit> edits_;
};

// The span a bookmark takes, with the white space before it on its line and
// the line end after it when it has its lines to itself.
Edit Removal(std::string_view text, const Element& e) {
    size_t begin = e.begin;
    while (begin > 0 && (text[begin - 1] == ' ' || text[begin - 1] == '\t')) {
        --begin;
    }
    // Other text shares the line, so the white space before the bookmark is left in place.
    if (begin > 0 && text[begin - 1] != '\n') {
        begin = e.begin;
    }
    size_t end = e.end;
    // For an indented bookmark that starts at 102 and ends at 113, with its line starting at 100
    // and a line end at 113, the span is [100, 114), so no blank line remains.
    if (begin != e.begin || begin == 0) {
        if (end < text.size() && text[end] == '\n') {
            ++end;
        }
    }
    return {begin, end, {}};
}

// The latest time a bookmark was added, changed or visited.
int64_t LastUse(const Element& e) {
    int64_t last = 0;
    for (const char* name : {"added", "modified", "visited"}) {
        if (const Attribute* a = e.Find(name)) {
            last = std::max(last, IsoSeconds(a->value));
        }
    }
    return last;
}

// Edits that leave out the bookmarks used longest ago, other than keep,
// until size is at most maxBytes.
void KeepWithin(std::string_view text, const XmlTree& tree, const Element* keep, size_t size,
                size_t maxBytes, std::vector<Edit>& edits) {
    if (size <= maxBytes) {
        return;
    }
    std::vector<const Element*> bookmarks;
    for (const size_t i : tree.Root().children) {
        const Element& e = tree.At(i);
        // The bookmark being touched is spared, as a removal would overlap its edits. A new
        // bookmark is not in the tree and so cannot be chosen; when nothing else is left to
        // remove, the result may stay above maxBytes.
        if (&e != keep && e.Is("", "bookmark")) {
            bookmarks.push_back(&e);
        }
    }
    std::stable_sort(bookmarks.begin(), bookmarks.end(),
                     [](const Element* a, const Element* b) { return LastUse(*a) < LastUse(*b); });
    for (const Element* e : bookmarks) {
        if (size <= maxBytes) {
            break;
        }
        Edit removal = Removal(text, *e);
        // The span counted is the one removed, line end and indent included, so size stays the
        // exact length Apply will produce.
        size -= removal.end - removal.begin;
        edits.push_back(std::move(removal));
    }
}

// --- Files -----------------------------------------------------------------

std::string AbsoluteEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // A relative or empty value is treated as if the variable were not set.
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string HomeDirectory() {
    std::string home = AbsoluteEnvironment("HOME");
    if (home.empty()) {
        if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_dir != nullptr) {
            // Copied at once, because getpwuid returns storage that a later call may overwrite.
            home = pw->pw_dir;
        }
    }
    return home;
}

// Makes directory and the missing directories above it.
bool MakeDirectories(const std::string& directory) {
    // Starts at 1 to step over the leading slash: "/home/u/.local" makes "/home", "/home/u" and
    // then the full path, where find returns npos and substr takes everything.
    for (size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string part = directory.substr(0, slash);
        if (::mkdir(part.c_str(), kNewDirectoryMode) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    // EEXIST is also what mkdir reports when a plain file has the name, so the last part is
    // checked to be a directory.
    struct stat st {};
    return ::stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    // A list replaced by rename shows another inode, one written in place another size or
    // modification time.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// What stands at the list's name when it was read.
struct ReadList {
    // Written here means that nothing stands in the way. A missing file keeps it too, with exists
    // false and empty text, and so leads to a new list.
    RecentListStatus status = RecentListStatus::Written;
    bool exists = false;
    struct stat st {};
    std::string text;
};

ReadList ReadExisting(const std::string& path, size_t maxReadBytes) {
    ReadList list;
    // O_NOFOLLOW makes a symbolic link at the list's name fail with ELOOP, reported as NotAList;
    // O_NONBLOCK keeps a FIFO from holding up the open.
    const FileDescriptor fd(
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) {
        if (errno != ENOENT) {
            list.status = errno == ELOOP ? RecentListStatus::NotAList : RecentListStatus::Unwritten;
        }
        return list;
    }
    list.exists = true;
    // Taken before the text is read, so a write by another program during the reading also shows
    // as a change in StillAsRead.
    if (::fstat(fd.Get(), &list.st) != 0) {
        list.status = RecentListStatus::Unwritten;
        return list;
    }
    if (!S_ISREG(list.st.st_mode) || list.st.st_uid != ::geteuid() ||
        static_cast<uint64_t>(list.st.st_size) > maxReadBytes) {
        list.status = RecentListStatus::NotAList;
        return list;
    }
    std::vector<char> chunk(kReadChunk);
    for (int64_t offset = 0;;) {
        const ssize_t n = ReadFullyAt(fd.Get(), chunk.data(), chunk.size(), offset);
        if (n < 0) {
            list.status = RecentListStatus::Unwritten;
            return list;
        }
        list.text.append(chunk.data(), static_cast<size_t>(n));
        offset += n;
        // Tested again while reading, since the file may have grown after fstat.
        if (list.text.size() > maxReadBytes) {
            list.status = RecentListStatus::NotAList;
            return list;
        }
        // A short chunk marks the end of the file. A size that is an exact multiple of the chunk
        // takes one more read, which returns 0.
        if (static_cast<size_t>(n) < chunk.size()) {
            break;
        }
    }
    return list;
}

// Whether the list's name still holds what was read.
bool StillAsRead(const std::string& path, const ReadList& read) {
    struct stat now {};
    // lstat looks at the name itself, so a link put there meanwhile counts as a change. A list
    // that was missing must still be missing.
    if (::lstat(path.c_str(), &now) != 0) {
        return !read.exists && errno == ENOENT;
    }
    return read.exists && SameFile(now, read.st);
}

std::string ProgramPath() {
    std::array<char, PATH_MAX> self{};
    const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    // readlink does not terminate its result, so the length comes from n.
    return n > 0 ? std::string(self.data(), static_cast<size_t>(n)) : std::string(kProgramName);
}

int64_t NowMicros() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * kMicrosPerSecond + now.tv_nsec / 1000;
}

}  // namespace

std::string RecentlyUsedListPath() {
    std::string data = AbsoluteEnvironment("XDG_DATA_HOME");
    if (data.empty()) {
        const std::string home = HomeDirectory();
        if (home.empty()) {
            return {};
        }
        data = home + "/.local/share";
    }
    return ExpandPath(data + "/" + kListName);
}

std::optional<std::string> RecentListWithUse(std::string_view text, const RecentUse& use,
                                             size_t maxBytes) {
    if (use.file.empty() || use.file[0] != '/') {
        return std::nullopt;
    }
    // An empty file is treated like a missing one: both start from the empty list.
    const std::string_view source = text.empty() ? kEmptyList : text;
    XmlTree tree;
    if (!tree.Parse(source) || !tree.Root().Is("", "xbel")) {
        return std::nullopt;
    }
    // Entries are found again by this name, so an empty one, or one that AttributeText gives
    // nothing for, is refused.
    const auto app = AttributeText(use.appName);
    if (!app || app->empty()) {
        return std::nullopt;
    }
    // A command line the list cannot hold falls back to the program's name.
    auto exec = AttributeText(ShellQuoted(use.appExec));
    if (!exec) {
        exec = AttributeText(ShellQuoted(std::string(kProgramName) + kFileCode));
    }
    const std::string mime = IsMimeType(use.mimeType) ? use.mimeType : kRecentBinaryType;

    const Element* bookmark = nullptr;
    for (const size_t i : tree.Root().children) {
        const Element& e = tree.At(i);
        const Attribute* href = e.Is("", "bookmark") ? e.Find("href") : nullptr;
        // Decoded paths are compared, not URIs, so a bookmark whose program escaped other
        // characters or wrote lower-case hex digits still matches. A URI that is not a local file
        // gives nothing and equals no path.
        if (href != nullptr && UriPath(href->value) == use.file) {
            bookmark = &e;
            break;
        }
    }
    ListEditor editor(source, tree, use, *app, *exec, mime);
    std::vector<Edit> edits = editor.UseOf(bookmark);
    size_t size = source.size();
    for (const Edit& e : edits) {
        // The difference may wrap below zero, but unsigned arithmetic still gives the right sum:
        // 20 characters in place of 27 lower size by 7.
        size += e.text.size() - (e.end - e.begin);
    }
    KeepWithin(source, tree, bookmark, size, maxBytes, edits);
    return Apply(source, std::move(edits));
}

RecentListStatus RecordRecentUse(const std::string& listPath, const RecentUse& use,
                                 const RecentListLimits& limits) {
    const auto directory = DirectoryPart(listPath);
    if (!directory || !MakeDirectories(*directory)) {
        return RecentListStatus::Unwritten;
    }
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        // Each attempt reads the list afresh, so the use is added to what the other program wrote
        // rather than to an outdated copy.
        const ReadList read = ReadExisting(listPath, limits.maxReadBytes);
        if (read.status != RecentListStatus::Written) {
            return read.status;
        }
        const auto text = RecentListWithUse(read.text, use, limits.maxBytes);
        if (!text) {
            return RecentListStatus::NotAList;
        }
        ReplaceOptions options;
        // The replacement is a new file, so the old list's permission bits are carried over to it.
        options.newFileMode = read.exists ? read.st.st_mode & kPermissionBits : kNewListMode;
        options.exactNewFileMode = true;
        options.replaceName = true;
        bool overtaken = false;
        const ReplaceResult result = ReplaceFileAtomically(listPath, options, [&](int fd) {
            if (const int error = WriteAllBytes(fd, text->data(), text->size()); error != 0) {
                return error;
            }
            // Checked after the new text is written, as late as the callback allows. The EAGAIN
            // makes the replacement fail, and overtaken tells this case, which is tried again,
            // from a real write error, which is not.
            overtaken = !StillAsRead(listPath, read);
            return overtaken ? EAGAIN : 0;
        });
        if (result.Ok()) {
            return RecentListStatus::Written;
        }
        if (!overtaken) {
            return RecentListStatus::Unwritten;
        }
    }
    return RecentListStatus::Unwritten;
}

bool AddToRecentlyUsed(const std::string& path, const std::string& mimeType) {
    const std::string list = RecentlyUsedListPath();
    const std::string file = ExpandPath(path);
    if (list.empty() || file.empty()) {
        return false;
    }
    // The command is quoted twice: CommandWord makes the program's path one word, then
    // RecentListWithUse quotes the whole line for the list. A plain path ends up as
    // '/usr/bin/scrivo %f'.
    const RecentUse use{file, mimeType, kProgramName, CommandWord(ProgramPath()) + kFileCode,
                        NowMicros()};
    return RecordRecentUse(list, use) == RecentListStatus::Written;
}
