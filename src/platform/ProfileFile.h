// A private profile file (INI form) held in memory: read once, queried and
// changed, written back once with an atomic replace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The file is kept as its lines, so comments, blank lines and lines this
// class does not understand survive a rewrite unchanged.
//
// Reading rules: section names ("[name]") and key names ("key=value") are
// compared without case (letters of code page 1252); spaces, tabs and stray
// CRs around names and values are ignored; lines whose first non-blank
// character is ';' are comments (a ';' later in a line is part of the value);
// a header without its ']' names the section with the rest of its line;
// lines without '=' are kept but hold no key; lines end with LF or CR LF.
// Lines that are not changed are written back byte for byte, and new lines
// take the file's first line end. When a section or a key appears twice, the
// first one is the one read and changed; keys before the first section
// belong to no section (the one named "" is the first "[]" header).
class ProfileFile {
public:
    enum class LoadStatus {
        Loaded,   // the file was read
        Missing,  // there is no file: empty, and Save creates it
        Failed,   // the file exists but could not be read: empty, and Save
                  // refuses so that a file we could not read is not replaced
    };

    // A one-key-per-line view of a section, in file order.
    using Entries = std::vector<std::pair<std::string, std::string>>;

    // Files larger than this are not read (LoadStatus::Failed, EFBIG). A
    // settings file is a few kilobytes; the bound keeps a garbage file of
    // short lines from costing gigabytes of line records.
    static constexpr size_t kMaxFileBytes = 1u << 20;

    ProfileFile() = default;

    // Reads the file at path and makes it the file Save writes. The previous
    // contents are dropped whatever the result.
    LoadStatus Load(const std::string& path);
    // The errno of the last failed Load, 0 otherwise.
    int LoadError() const { return loadError_; }
    // Replaces the contents with text, as if read from a file.
    void Parse(std::string_view text);
    // The text Save writes.
    std::string Text() const;
    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }

    // The key's value, or nothing when the section or key is missing.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    // The key's value as a decimal integer: an optional sign and the digits
    // that follow, up to the first other character (0 when there is none;
    // values beyond 32 bits are clamped). defaultValue when the key is
    // missing or its value empty.
    int32_t GetInt(std::string_view section, std::string_view key, int32_t defaultValue) const;
    // The key's value, or defaultValue when the key is missing.
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view defaultValue) const;
    // The same into buffer, cut to size - 1 characters and terminated;
    // returns the number of characters copied (0 and nothing written when
    // size is 0).
    size_t GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                     char* buffer, size_t size) const;
    bool HasSection(std::string_view section) const;
    // The keys and values of the section's first occurrence.
    Entries SectionEntries(std::string_view section) const;

    // Creates or replaces the key (in the section's first occurrence; a
    // missing section is added at the end). An empty value keeps the key
    // with an empty value. Refused (false) when a name or the value would
    // not read back as written: an empty key, a key that begins with ';' or
    // '[' or holds '=', a section name holding ']', names or a value with
    // blanks at either end, or line breaks or NUL bytes anywhere.
    bool SetString(std::string_view section, std::string_view key, std::string_view value);
    // Writes value as decimal text.
    bool SetInt(std::string_view section, std::string_view key, int32_t value);
    // Removes the key from every occurrence of the section; false when there
    // was none.
    bool DeleteKey(std::string_view section, std::string_view key);
    // Removes every occurrence of the section with its lines; false when
    // there was none.
    bool DeleteSection(std::string_view section);
    // Makes the section hold exactly entries, in order, where its first
    // occurrence stood (at the end when it is new). Refused, with nothing
    // changed, when any name or value would be refused by SetString.
    bool ReplaceSection(std::string_view section, const Entries& entries);

    // Whether anything was changed since the last Load, Parse or Save.
    bool IsModified() const { return modified_; }

    // Writes the contents to Path() by the program's save rule
    // (ReplaceFileAtomically), so the old file stays as it was when anything
    // fails. A symbolic link of the user's own is followed and its target
    // written; one of another user is refused (EACCES), since in the
    // settings directory it can only be a trap. An existing file that the
    // user may not write is left alone (EACCES); an existing file keeps its
    // owner, mode and links, a new one is made with mode 0600. Returns 0, or
    // the errno of the step that failed. A text larger than kMaxFileBytes,
    // which Load would refuse, first loses lines, oldest first (those read
    // from the file, then those set, in the order they were set), and a
    // note on stderr says how many.
    int Save();

private:
    enum class LineKind { Other, Section, Key };
    struct Line {
        LineKind kind = LineKind::Other;
        std::string raw;    // the line as in the file, with its line end (the
                            // file's last line may have none)
        std::string name;   // section or key name (trimmed)
        std::string value;  // key value (trimmed)
        // 0 for a line read from the file, else when it was made (a larger
        // stamp is newer); the oldest go first when the file is too large.
        uint64_t stamp = 0;
    };

    static Line ParseLine(std::string raw);
    Line MakeKeyLine(std::string_view key, std::string_view value) const;
    Line MakeSectionLine(std::string_view section) const;
    Line MakeBlankLine() const;
    Line Stamped(Line line) const;
    // Drops lines, oldest first, until Text() fits into kMaxFileBytes;
    // returns how many.
    size_t DropOldestToFit();
    // Appends a blank line unless the file is empty or already ends blank,
    // so a new section stands apart from the one before it.
    void SeparateFromEnd();
    static bool ValidSectionName(std::string_view section);
    static bool ValidKeyName(std::string_view key);
    static bool ValidValue(std::string_view value);

    // Index of the first header of section, or lines_.size().
    size_t FindSection(std::string_view section, size_t from = 0) const;
    // One past the last line of the section whose header is at header.
    size_t SectionEnd(size_t header) const;
    // Index of the key line in the section whose header is at header, or
    // lines_.size().
    size_t FindKey(size_t header, std::string_view key) const;

    std::vector<Line> lines_;
    std::string path_;
    // The line end of new lines: the file's first one, LF when it has none.
    std::string lineEnd_ = "\n";
    bool modified_ = false;
    int loadError_ = 0;
    mutable uint64_t nextStamp_ = 1;
};
