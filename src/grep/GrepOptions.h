// GrepOptions: the choices of the global search that live from start-up to
// exit (options, histories, the directory and files of the next run), with
// the update rules the grep dialog's "&Run" applies to them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Bits of the packed option word G_FL.
inline constexpr uint16_t kGrepCaseSensitive = 0x01;
inline constexpr uint16_t kGrepAsciiChars = 0x02;
inline constexpr uint16_t kGrepWholeWords = 0x04;
inline constexpr uint16_t kGrepFilesOnly = 0x08;
inline constexpr uint16_t kGrepSubdirectories = 0x10;
// Added to the five of old: a settings file written before it has the bit
// clear, so the box starts unchecked.
inline constexpr uint16_t kGrepRegex = 0x20;
inline constexpr uint16_t kGrepFlagMask = 0x3F;

// Text limits of the dialog's fields.
inline constexpr size_t kGrepTextMax = 80;
inline constexpr size_t kGrepSpecMax = 60;
inline constexpr size_t kGrepPathMax = 140;
// A history holds at most this many entries after an update; one above it
// is what a history may reach between two updates.
inline constexpr size_t kGrepHistoryKeep = 30;

// The separators between the patterns of a file specification.
inline constexpr const char* kSpecSeparators = ";,";

struct GrepOptions {
    bool caseSensitive = false;
    bool asciiChars = false;  // the text is matched in the DOS character set
    bool wholeWords = false;
    bool filesOnly = false;  // list matching files, not their lines
    bool subdirectories = false;
    bool regex = false;  // searchText is a regular expression
    // Newest first.
    std::vector<std::string> textHistory;
    std::vector<std::string> specHistory;
    std::vector<std::string> pathHistory;
    // Names taken from the dialog's lists at "&Run"; the run consumes them.
    std::vector<std::string> chosenFiles;
    std::vector<std::string> chosenDirs;
    std::string searchText;  // empty: list files only
    std::string fileSpec;
    std::string directory;  // the directory whose files are scanned (absolute)
    // Threads that scan the files of a run; 0: one per hardware thread.
    unsigned scanThreads = 0;
    // Screen rectangle of the results window.
    int16_t resultsX = 0;
    int16_t resultsY = 0;
    int16_t resultsWidth = 0;
    int16_t resultsHeight = 0;

    // G_FL: bit i set when option i (in the order of the bits above) is on.
    uint16_t PackFlags() const;
    // Sets the six options from bits 0..5; other bits are ignored.
    void UnpackFlags(uint16_t word);
};

// What "&Run" read from the dialog's three text fields.
struct GrepRunTexts {
    std::string text;       // "&Text to find:" (cut to kGrepTextMax)
    std::string spec;       // "File sp&ecification:" as typed (cut to kGrepSpecMax)
    std::string directory;  // the current directory (empty when it cannot be read)
};

// Applies the texts of "&Run" to opts: searchText (an empty text turns on
// filesOnly), fileSpec without its directory parts (an empty field keeps the
// previous one), directory, and the three histories. A text or directory is
// put on top of its history when it differs from the entry on top (texts by
// exact comparison, specifications ignoring the case of letters, directories
// exactly); a history that held more than kGrepHistoryKeep entries before
// then loses its last entry. The text and the directory histories always
// take part in that trimming, the file-specification history only when its field
// was not empty.
void ApplyRunTexts(GrepOptions& opts, const GrepRunTexts& texts);

// A file specification without the directories typed in front of it:
// everything up to and including each '/' is cut away ("src/*.c;*.h" gives
// "*.c;*.h").
std::string StripSpecDirectories(std::string_view spec);

// The patterns of a file specification, split at ';' and ','; spaces right
// after a separator are skipped, the first pattern is taken as it is (even
// empty). "*.c, *.h" gives {"*.c", "*.h"}.
std::vector<std::string> SplitFileSpec(std::string_view spec);
