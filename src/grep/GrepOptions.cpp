// GrepOptions: the G_FL word, the "&Run" update of the fields and histories,
// and the file-specification helpers.
#include "grep/GrepOptions.h"

#include <algorithm>
#include <cctype>

#include "platform/Tokens.h"

// Keeps the choices of the global search: it packs the six options into one word and back, and
// takes over the dialog's texts at a run. ApplyRunTexts cuts the texts to their limits, strips
// directories from the specification and updates the three histories. SplitFileSpec later turns
// the stored specification into the patterns the file list matches.
uint16_t GrepOptions::PackFlags() const {
    return static_cast<uint16_t>(
        (caseSensitive ? kGrepCaseSensitive : 0) | (asciiChars ? kGrepAsciiChars : 0) |
        (wholeWords ? kGrepWholeWords : 0) | (filesOnly ? kGrepFilesOnly : 0) |
        (subdirectories ? kGrepSubdirectories : 0) | (regex ? kGrepRegex : 0));
}

// Sets all six options, so a clear bit turns one off: 0x15 leaves case, whole words and
// subdirectories on.
void GrepOptions::UnpackFlags(uint16_t word) {
    caseSensitive = (word & kGrepCaseSensitive) != 0;
    asciiChars = (word & kGrepAsciiChars) != 0;
    wholeWords = (word & kGrepWholeWords) != 0;
    filesOnly = (word & kGrepFilesOnly) != 0;
    subdirectories = (word & kGrepSubdirectories) != 0;
    regex = (word & kGrepRegex) != 0;
}

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // Texts of different length are unequal. The casts matter because tolower is undefined for
    // negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Puts entry on top unless it is already there; then trims a history that
// was longer than the kept length before the update.
void UpdateHistory(std::vector<std::string>& history, const std::string& entry, bool ignoreCase) {
    // Measured before the insert: 30 entries and a new one become 31 with nothing dropped, while
    // 31 and a new one stay at 31.
    const bool wasLong = history.size() > kGrepHistoryKeep;
    if (!entry.empty()) {
        const bool same = !history.empty() && (ignoreCase ? SameIgnoringCase(history.front(), entry)
                                                          : history.front() == entry);
        if (!same) {
            history.insert(history.begin(), entry);
        }
    }
    if (wasLong) {
        history.pop_back();
    }
}

}  // namespace

void ApplyRunTexts(GrepOptions& opts, const GrepRunTexts& texts) {
    opts.searchText = texts.text.substr(0, kGrepTextMax);
    if (opts.searchText.empty()) {
        // Only ever turned on here; a later text does not turn it off again.
        opts.filesOnly = true;
    }
    UpdateHistory(opts.textHistory, opts.searchText, false);

    const std::string spec = texts.spec.substr(0, kGrepSpecMax);
    if (!spec.empty()) {
        opts.fileSpec = StripSpecDirectories(spec);
        UpdateHistory(opts.specHistory, opts.fileSpec, true);
    }

    // An empty directory adds nothing but can still trim the history.
    UpdateHistory(opts.pathHistory, texts.directory, false);
    if (!texts.directory.empty()) {
        opts.directory = texts.directory;
    }
}

std::string StripSpecDirectories(std::string_view spec) {
    const size_t slash = spec.rfind('/');
    return std::string(slash == std::string_view::npos ? spec : spec.substr(slash + 1));
}

std::vector<std::string> SplitFileSpec(std::string_view spec) {
    std::string copy(spec);
    std::vector<std::string> patterns;
    TokenScan scan;
    // The first call passes the text; later ones pass null and go on from the state in scan.
    for (char* token = SplitToken(scan, copy.data(), kSpecSeparators, true); token;
         token = SplitToken(scan, nullptr, kSpecSeparators, true)) {
        patterns.emplace_back(token);
    }
    return patterns;
}
