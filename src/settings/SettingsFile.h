// The settings file SCRIVO.INI: every value the editor keeps between runs,
// read once while the main window is built and written once when it goes.
#pragma once

#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/LogFont.h"

class ProfileFile;

inline constexpr int kMaxRecentFiles = 5;
inline constexpr int kMaxFilters = 9;
inline constexpr int kFilterTextMax = 49;
// The longest recent file or OPEN directory read back; a longer entry is
// skipped, never cut, since a cut path names another file.
inline constexpr int kPathTextMax = PATH_MAX - 1;
inline constexpr int kPageTemplateMax = 39;
inline constexpr uint16_t kMarginMax = 5000;
inline constexpr int kMinWindowSide = 140;
inline constexpr const char* kDefaultFilter = "All Files@*.*";

// The words of the settings record.
struct Settings {
    int16_t SIZ = 1;   // restore window size and position
    int16_t FNT = 0;   // restore fonts
    int16_t COL = 0;   // restore colours
    int16_t FIL = 1;   // reopen the last file when none is named
    int16_t SOP = 0;   // restore search and grep options
    int16_t IND = 1;   // auto indent on
    int16_t BAK = 0;   // backup files when saving
    int16_t TAB = 8;   // tab width, stored as read
    int16_t STP = 0;   // restore page setup
    int16_t CRLF = 0;  // write CR LF line ends whatever the file had
    // Threads that scan the files of a global search: 0 one per hardware
    // thread, fewer when set lower.
    int16_t GREPTHREADS = 0;
    // Text files larger than this many MiB open backed by their file (their
    // unedited lines stay in it); 0: only those the memory cannot hold.
    int16_t LARGEMB = 0;
    // Undo levels: 1 the one level that a second Undo takes back; more keep
    // a history of that many steps (stored as read; below 1 counts as 1).
    int16_t UNDO = 1;
    // The most text that history holds, in megabytes (below 1 counts as 1).
    int16_t UNDOMEM = 64;
};

inline constexpr int16_t kMaxUndoLevels = 9999;
// The history's bound in bytes for the words as stored.
size_t UndoHistoryBytes(const Settings& words);

struct WindowRect {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t W = 0;
    int32_t H = 0;
    bool operator==(const WindowRect&) const = default;
};

inline constexpr WindowRect kDefaultMainRect{20, 20, 600, 400};
inline constexpr WindowRect kDefaultGrepRect{20, 20, 600, 200};

struct PageSetupValues {
    std::string headerTemplate;
    std::string footerTemplate;
    uint16_t leftMargin = 0;  // hundredths of a centimetre
    uint16_t topMargin = 0;
    uint16_t bottomMargin = 0;
};

// One file filter of the common dialogs: display name and pattern.
using FileFilter = std::pair<std::string, std::string>;

// Everything read at start. Values whose switch was off keep their defaults
// and the matching `have...` flag stays false.
struct StartSettings {
    Settings words;

    bool haveWindow = false;  // SIZ
    bool maximized = false;
    WindowRect mainRect = kDefaultMainRect;  // the outer rectangle as measured
    WindowRect grepRect = kDefaultGrepRect;

    bool haveFonts = false;  // FNT
    LogFontRecord textFont;
    LogFontRecord hexFont;

    uint16_t searchFlags = 0x40;  // SOP; bit 6 alone when not restored
    uint8_t grepFlags = 0;        // the six grep flag bits

    std::vector<std::string> filterValues;  // the FLTn values kept, as stored
    int storedFilterCount = 0;              // how many FLTn keys were read
    std::vector<FileFilter> filters;        // the pairs of the filter buffer

    std::vector<std::string> recentFiles;  // expanded, most recent first
    // The character set chosen for each recent file ("" for none): a name
    // of CodePage.h or "UTF-8".
    std::vector<std::string> recentCharsets;
    std::optional<std::string> openDirectory;  // Paths OPEN when longer than 2 characters

    bool haveColors = false;            // COL: false keeps the system colours
    std::optional<uint32_t> textColor;  // 0x00BBGGRR as stored
    std::optional<uint32_t> backColor;
    std::optional<uint32_t> addressColor;

    PageSetupValues page;  // read only when STP is on
};

// The screen the main window's rectangle must fit on.
struct ScreenSize {
    int32_t width = 0;
    int32_t height = 0;
};

// Reads every value. The caller changes to openDirectory itself.
StartSettings ReadSettings(const ProfileFile& file, ScreenSize screen);

// The filter buffer of the stored values: joined with zero bytes, every "@"
// made a zero byte, then taken as name/pattern pairs up to the first empty
// string. A value without "@" therefore pairs with the next one.
std::vector<FileFilter> FilterPairs(const std::vector<std::string>& values);

// The main window at exit.
enum class WindowState { Normal, Maximized, Minimized };

// Everything written at exit.
struct ExitSettings {
    Settings words;  // TAB holds the working tab width

    WindowState windowState = WindowState::Normal;
    WindowRect mainRect = kDefaultMainRect;  // outer rectangle as measured
    WindowRect grepRect = kDefaultGrepRect;  // the open grep window, else its remembered fields

    uint32_t textColor = 0;
    uint32_t backColor = 0;
    uint32_t addressColor = 0;

    LogFontRecord textFont;
    LogFontRecord hexFont;

    std::vector<std::string> recentFiles;
    std::vector<std::string> recentCharsets;  // beside recentFiles; "" or missing: none
    std::optional<std::string> currentDirectory;

    std::vector<FileFilter> filters;
    int storedFilterCount = 0;  // as read at start

    PageSetupValues page;

    uint16_t searchFlags = 0;
    uint8_t grepFlags = 0;
};

// Writes the values into file in the order and under the switches that the
// settings file keeps. The caller saves the file.
void WriteSettings(ProfileFile& file, const ExitSettings& values);

// The character sets chosen for files, by path, as the main window keeps
// them: the recent files' sets of the settings file, and the sets of the
// recent files to write back.
using FileCharsets = std::map<std::string, std::string>;
FileCharsets CharsetsByPath(const StartSettings& settings);
std::vector<std::string> CharsetsOfFiles(const std::vector<std::string>& files,
                                         const FileCharsets& charsets);
// The name the settings file keeps for the UTF-8 view.
inline constexpr const char* kUtf8CharsetName = "UTF-8";

// Colours as the file keeps them: six upper-case hexadecimal digits of the
// value 0x00BBGGRR.
std::string FormatColor(uint32_t bgr);
// A stored hexadecimal value ("$" put in front and converted): nothing when
// it does not convert as a 32-bit number.
std::optional<uint32_t> ParseHexValue(const std::string& text);
