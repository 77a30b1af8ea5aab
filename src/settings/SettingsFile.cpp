// The settings file: reading at start, writing at exit.
#include "settings/SettingsFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "grep/GrepOptions.h"
#include "platform/CodePage.h"
#include "platform/NumberText.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "search/SearchOpts.h"

namespace {

// ReadSettings fills a StartSettings from the profile file at start, and WriteSettings puts an
// ExitSettings back under the same sections and keys. The flag words are read first, because SIZ,
// FNT, COL, SOP and STP decide whether the window, font, colour, search and page groups are read
// or written; recent files, filters and the open directory are handled in either case. The helpers
// turn raw file values into usable ones by cutting, masking or falling back to a default. The key
// formats and limits below are shared by both directions, so a change to one side must be made on
// the other.
constexpr const char* kFlags = "Flags";
constexpr const char* kValues = "Values";
constexpr const char* kWinSize = "WinSize";
constexpr const char* kGrepSize = "GrepSize";
constexpr const char* kTxtFont = "TxtFont";
constexpr const char* kHexFont = "HexFont";
constexpr const char* kLastFiles = "LastFiles";
constexpr const char* kPaths = "Paths";
constexpr const char* kFilter = "Filter";
constexpr const char* kPage = "Page";

constexpr int kFlagTextMax = 11;
constexpr size_t kFlagWordChars = 4;  // FormatFlagWord's digits
constexpr int kFaceNameMax = kFaceNameBytes - 1;
constexpr int16_t kDefaultWeight = 400;
// Budget for the filter texts written at exit; each pair counts its two texts plus 2 bytes.
constexpr size_t kFilterScanBytes = 1000;
// Used when the NAME key is absent; kEmptyFace is for a key that is present but has no text. The
// two differ in letter case.
constexpr const char* kMissingFace = "Fixedsys";
constexpr const char* kEmptyFace = "FixedSys";

std::string Cut(std::string text, size_t max) {
    if (text.size() > max) {
        text.resize(max);
    }
    return text;
}

// Numbered keys count from 1: Key("FLT", 1) gives "FLT1".
std::string Key(const char* stem, int n) {
    return stem + std::to_string(n);
}

constexpr size_t kBytesPerMegabyte = size_t{1} << 20;
constexpr const char* kCharsetKey = "CHARSET";

// WriteSettings applies the same test before it stores a set, so a name that is written is also
// accepted by ReadCharset.
bool KnownCharset(std::string_view name) {
    return name == kUtf8CharsetName || CodePageByName(name).has_value();
}

// A recent file's set is kept with the path it was chosen for, "set path",
// so that a FILEn another program's run wrote over never takes it.
std::string ReadCharset(const ProfileFile& file, int n, const std::string& path) {
    const std::string value = file.GetString(kLastFiles, Key(kCharsetKey, n), "");
    const size_t space = value.find(' ');
    // Splits at the first blank, so a set name cannot contain one while the path may: "X /tmp/a
    // b.txt" gives the set X and the path "/tmp/a b.txt". The path must equal the FILEn text
    // exactly, otherwise the file has no set.
    if (space == std::string::npos || value.compare(space + 1, std::string::npos, path) != 0) {
        return {};
    }
    std::string name = value.substr(0, space);
    return KnownCharset(name) ? name : std::string();
}

// Free text without the blanks at its ends, which reading drops anyway (the
// settings file refuses to write them, since they would not read back).
std::string TrimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    // The last position exists because a non-blank was found above. For "  a b " first is 2 and
    // last is 4, so 3 characters, "a b", remain.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Writes a path, or removes the key when the file cannot hold the path as it
// is (a line break in it, blanks at an end): a stale path of an earlier run,
// or a trimmed one, would name another file.
void SetPathOrDelete(ProfileFile& file, const char* section, const std::string& key,
                     const std::string& path) {
    if (!file.SetString(section, key, path)) {
        file.DeleteKey(section, key);
    }
}

bool On(int16_t word) {
    return word != 0;
}

void ReadFont(const ProfileFile& file, const char* section, LogFontRecord& font) {
    // Starts from a fresh record, so the fields that are not stored, such as pitchAndFamily, hold
    // their defaults and nothing of an earlier font.
    font = LogFontRecord{};
    font.height = static_cast<int16_t>(file.GetInt(section, "HEIGHT", 0));
    // A stored weight of zero or less counts as not set and becomes 400.
    int32_t weight = file.GetInt(section, "WEIGHT", kDefaultWeight);
    font.weight = static_cast<int16_t>(weight <= 0 ? kDefaultWeight : weight);
    font.italic = static_cast<uint8_t>(file.GetInt(section, "ITALIC", 0));
    font.charSet = static_cast<uint8_t>(file.GetInt(section, "CHSET", 0));
    // Find is used instead of GetString because a missing key and an empty one lead to different
    // face names.
    const std::optional<std::string> name = file.Find(section, "NAME");
    std::string face = !name ? kMissingFace : (name->empty() ? kEmptyFace : *name);
    face = Cut(face, kFaceNameMax);
    // The cut to kFaceNameMax leaves room for the terminating zero, which size() + 1 copies along.
    std::memcpy(font.faceName, face.c_str(), face.size() + 1);
}

void WriteFont(ProfileFile& file, const char* section, const LogFontRecord& font) {
    file.SetInt(section, "HEIGHT", font.height);
    file.SetInt(section, "WEIGHT", font.weight);
    file.SetInt(section, "ITALIC", font.italic);
    file.SetInt(section, "CHSET", font.charSet);
    // strnlen bounds the length, so a name that fills the whole field without a terminating zero
    // is not read past its end.
    file.SetString(section, "NAME",
                   std::string(font.faceName, strnlen(font.faceName, kFaceNameBytes)));
}

uint16_t ReadFlagWord(const ProfileFile& file, const char* key) {
    return ParseFlagWord(Cut(file.GetString(kValues, key, "0"), kFlagTextMax).c_str());
}

std::string FormatFlagText(uint16_t word) {
    char text[kFlagWordChars + 1];
    FormatFlagWord(word, text);
    return text;
}

// Sums in 64 bits: the stored values are whatever the file holds.
bool RectFits(int64_t x, int64_t y, int64_t w, int64_t h, ScreenSize screen) {
    // The left and top edges may lie one pixel outside the screen, and the right and bottom edges
    // may touch its border. On a screen 1920 wide, x = -1 with w = 1921 fits, but x = 0 with w =
    // 1921 does not.
    return !(x < -1 || y < -1 || x + w > screen.width || y + h > screen.height ||
             w < kMinWindowSide || h < kMinWindowSide);
}

uint16_t ReadMargin(const ProfileFile& file, const char* key) {
    const auto value = static_cast<uint16_t>(file.GetInt(kPage, key, 0));
    // A margin above the maximum becomes 0; it is not lowered to the maximum.
    return value > kMarginMax ? 0 : value;
}

}  // namespace

size_t UndoHistoryBytes(const Settings& words) {
    // UNDOMEM counts megabytes. Zero and negative values are raised to 1, so the history has at
    // least 1048576 bytes.
    return static_cast<size_t>(std::max<int16_t>(words.UNDOMEM, 1)) * kBytesPerMegabyte;
}

// Pairs the two lists by index and stops at the shorter one. Files without a set get no entry; for
// a path listed twice the later non-empty set wins.
FileCharsets CharsetsByPath(const StartSettings& settings) {
    FileCharsets sets;
    for (size_t i = 0; i < settings.recentFiles.size() && i < settings.recentCharsets.size(); ++i) {
        if (!settings.recentCharsets[i].empty()) {
            sets[settings.recentFiles[i]] = settings.recentCharsets[i];
        }
    }
    return sets;
}

// The way back from CharsetsByPath: the result has one element for each file, empty where no set
// is known, so that its indexes match those of files, as WriteSettings expects.
std::vector<std::string> CharsetsOfFiles(const std::vector<std::string>& files,
                                         const FileCharsets& charsets) {
    std::vector<std::string> sets;
    for (const std::string& path : files) {
        const auto found = charsets.find(path);
        sets.push_back(found != charsets.end() ? found->second : std::string());
    }
    return sets;
}

std::string FormatColor(uint32_t bgr) {
    char text[16];
    // Pads to six digits but does not mask, so 0xFF gives "0000FF" and a value above 24 bits gives
    // up to eight digits, which the buffer still holds.
    std::snprintf(text, sizeof text, "%06lX", static_cast<unsigned long>(bgr));
    return text;
}

std::optional<uint32_t> ParseHexValue(const std::string& text) {
    // The "$" prefix makes ParseInt32 take the text as hexadecimal, so "0000FF" gives 255.
    const std::optional<int32_t> value = ParseInt32("$" + text);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(*value);
}

// Splits every value at '@' into one running list, then takes the parts two by two. A pair may
// therefore span two values: "A@*.a@B" followed by "*.b" gives (A, *.a) and (B, *.b). An odd part
// at the end is dropped.
std::vector<FileFilter> FilterPairs(const std::vector<std::string>& values) {
    std::vector<std::string> parts;
    for (const std::string& value : values) {
        size_t start = 0;
        for (;;) {
            const size_t at = value.find('@', start);
            parts.push_back(
                value.substr(start, at == std::string::npos ? std::string::npos : at - start));
            if (at == std::string::npos) {
                break;
            }
            start = at + 1;
        }
    }
    std::vector<FileFilter> pairs;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        // An empty half ends the list, so pairs after it are lost too: "A@*.a@@*.b" yields only
        // the first pair.
        if (parts[i].empty() || parts[i + 1].empty()) {
            break;
        }
        pairs.emplace_back(parts[i], parts[i + 1]);
    }
    return pairs;
}

StartSettings ReadSettings(const ProfileFile& file, ScreenSize screen) {
    StartSettings s;
    Settings& w = s.words;
    const Settings defaults;
    auto word = [&](const char* section, const char* key, int16_t def) {
        return static_cast<int16_t>(file.GetInt(section, key, def));
    };
    w.SIZ = word(kFlags, "SIZ", defaults.SIZ);
    w.FNT = word(kFlags, "FNT", defaults.FNT);
    w.COL = word(kFlags, "COL", defaults.COL);
    w.FIL = word(kFlags, "FIL", defaults.FIL);
    w.STP = word(kFlags, "STP", defaults.STP);
    w.SOP = word(kFlags, "SOP", defaults.SOP);
    w.IND = word(kFlags, "IND", defaults.IND);
    w.BAK = word(kFlags, "BAK", defaults.BAK);
    w.CRLF = word(kFlags, "CRLF", defaults.CRLF);
    w.GREPTHREADS = word(kFlags, "GREPTHREADS", defaults.GREPTHREADS);
    w.UNDO = word(kFlags, "UNDO", defaults.UNDO);
    w.UNDOMEM = word(kFlags, "UNDOMEM", defaults.UNDOMEM);
    w.TAB = word(kValues, "TAB", defaults.TAB);
    // A negative size is raised to 0.
    w.LARGEMB = std::max<int16_t>(word(kValues, "LARGEMB", defaults.LARGEMB), 0);

    if (On(w.SIZ)) {
        s.haveWindow = true;
        s.maximized = file.GetInt(kWinSize, "Z", 0) != 0;
        // Width and height are kept one less than measured; the pixel is
        // added back so the window keeps its size from run to run.
        const int64_t left = file.GetInt(kWinSize, "X", kDefaultMainRect.X);
        const int64_t top = file.GetInt(kWinSize, "Y", kDefaultMainRect.Y);
        // Widened before the 1 is added, so a stored 2147483647 does not overflow and RectFits
        // sees the true sum.
        const int64_t width = int64_t{file.GetInt(kWinSize, "W", kDefaultMainRect.W - 1)} + 1;
        const int64_t height = int64_t{file.GetInt(kWinSize, "H", kDefaultMainRect.H - 1)} + 1;
        // A rectangle that does not fit is replaced as a whole; its size is not kept with a
        // corrected position. One that fits is small enough for the casts to 32 bits.
        s.mainRect = RectFits(left, top, width, height, screen)
                         ? WindowRect{static_cast<int32_t>(left), static_cast<int32_t>(top),
                                      static_cast<int32_t>(width), static_cast<int32_t>(height)}
                         : kDefaultMainRect;
        // The grep window's size is stored as it is, without the pixel taken off and added back
        // for the main window.
        s.grepRect = {file.GetInt(kGrepSize, "X", kDefaultGrepRect.X),
                      file.GetInt(kGrepSize, "Y", kDefaultGrepRect.Y),
                      file.GetInt(kGrepSize, "W", kDefaultGrepRect.W),
                      file.GetInt(kGrepSize, "H", kDefaultGrepRect.H)};
    }

    if (On(w.FNT)) {
        s.haveFonts = true;
        ReadFont(file, kTxtFont, s.textFont);
        ReadFont(file, kHexFont, s.hexFont);
        // The pitch is not in the file, so it is set here: the hex font asks for a fixed pitch
        // whatever face was stored.
        s.hexFont.pitchAndFamily =
            static_cast<uint8_t>((s.hexFont.pitchAndFamily & ~kVariablePitch) | kFixedPitch);
    }

    if (On(w.SOP)) {
        // The masks drop bits the file may hold beyond the known flags; WriteSettings applies the
        // same masks.
        s.grepFlags = static_cast<uint8_t>(ReadFlagWord(file, "G_FL") & kGrepFlagMask);
        s.searchFlags = static_cast<uint16_t>(ReadFlagWord(file, "S_FL") & kSearchFlagMask);
    }

    for (int n = 1; n <= kMaxFilters; ++n) {
        std::string value = Cut(file.GetString(kFilter, Key("FLT", n), ""), kFilterTextMax);
        if (value.empty()) {
            // The first empty key ends the list: with FLT1 and FLT3 but no FLT2, only FLT1 is
            // read. WriteSettings relies on this when it empties left-over keys.
            break;
        }
        s.filterValues.push_back(std::move(value));
    }
    // Counts the stored keys, not the pairs made from them, because WriteSettings needs to know
    // how many FLTn keys may have to be emptied.
    s.storedFilterCount = static_cast<int>(s.filterValues.size());
    // The default filter stands in only when no key is stored; stored values that form no pair
    // leave the list empty.
    s.filters = FilterPairs(s.filterValues.empty() ? std::vector<std::string>{kDefaultFilter}
                                                   : s.filterValues);

    for (int n = 1; n <= kMaxRecentFiles; ++n) {
        const std::string value = file.GetString(kLastFiles, Key("FILE", n), "");
        // Unlike the filters, an empty or overlong entry is skipped and the loop goes on, so an
        // entry's position in the list can be lower than its key number. An overlong path is not
        // cut, since the cut path would name another file.
        if (!value.empty() && value.size() <= static_cast<size_t>(kPathTextMax)) {
            s.recentFiles.push_back(ExpandPath(value));
            // Takes the text as stored, not the expanded path, because the CHARSET key repeats the
            // FILE text. Pushing to both lists together keeps their indexes in step.
            s.recentCharsets.push_back(ReadCharset(file, n, value));
        }
    }
    const std::string open = file.GetString(kPaths, "OPEN", "");
    // A text of two characters or fewer is ignored and leaves openDirectory as it was.
    if (open.size() > 2 && open.size() <= static_cast<size_t>(kPathTextMax)) {
        s.openDirectory = open;
    }

    if (On(w.COL)) {
        s.haveColors = true;
        std::optional<uint32_t>* colors[] = {&s.textColor, &s.backColor, &s.addressColor};
        const char* keys[] = {"CO_T", "CO_B", "CO_A"};
        for (int i = 0; i < 3; ++i) {
            const std::string text = Cut(file.GetString(kValues, keys[i], ""), kFlagTextMax);
            // An empty colour is merely skipped and the next one is still read, whereas an
            // unreadable one below ends the loop.
            if (text.empty()) {
                continue;
            }
            const std::optional<uint32_t> value = ParseHexValue(text);
            if (!value) {
                break;  // this colour and the later ones keep the system colours
            }
            *colors[i] = value;
        }
    }

    if (On(w.STP)) {
        s.page.headerTemplate = Cut(file.GetString(kPage, "HEAD", ""), kPageTemplateMax);
        s.page.footerTemplate = Cut(file.GetString(kPage, "FOOT", ""), kPageTemplateMax);
        s.page.leftMargin = ReadMargin(file, "MLEFT");
        s.page.topMargin = ReadMargin(file, "MTOP");
        s.page.bottomMargin = ReadMargin(file, "MBOTTOM");
    }
    return s;
}

void WriteSettings(ProfileFile& file, const ExitSettings& v) {
    const Settings& w = v.words;
    if (On(w.SIZ)) {
        // When maximized, only Z changes, so the position and size of the last normal window stay
        // in the file. In a state that is neither maximized nor normal, Z stays as well.
        if (v.windowState == WindowState::Maximized) {
            file.SetInt(kWinSize, "Z", 1);
        } else if (v.windowState == WindowState::Normal) {
            file.SetInt(kWinSize, "Z", 0);
            file.SetInt(kWinSize, "X", v.mainRect.X);
            file.SetInt(kWinSize, "Y", v.mainRect.Y);
            // ReadSettings adds the pixel back: a width of 800 is stored as 799 and read as 800.
            file.SetInt(kWinSize, "W", v.mainRect.W - 1);
            file.SetInt(kWinSize, "H", v.mainRect.H - 1);
        }
        file.SetInt(kGrepSize, "X", v.grepRect.X);
        file.SetInt(kGrepSize, "Y", v.grepRect.Y);
        file.SetInt(kGrepSize, "W", v.grepRect.W);
        file.SetInt(kGrepSize, "H", v.grepRect.H);
    }
    if (On(w.COL)) {
        file.SetString(kValues, "CO_T", FormatColor(v.textColor));
        file.SetString(kValues, "CO_B", FormatColor(v.backColor));
        file.SetString(kValues, "CO_A", FormatColor(v.addressColor));
    }
    if (On(w.FNT)) {
        WriteFont(file, kTxtFont, v.textFont);
        WriteFont(file, kHexFont, v.hexFont);
    }
    for (size_t i = 0; i < v.recentFiles.size() && i < static_cast<size_t>(kMaxRecentFiles); ++i) {
        const int n = static_cast<int>(i) + 1;
        SetPathOrDelete(file, kLastFiles, Key("FILE", n), v.recentFiles[i]);
        const std::string set = i < v.recentCharsets.size() ? v.recentCharsets[i] : "";
        if (KnownCharset(set)) {
            SetPathOrDelete(file, kLastFiles, Key(kCharsetKey, n), set + " " + v.recentFiles[i]);
        } else {
            // Removes the set an earlier run may have left under this number.
            file.DeleteKey(kLastFiles, Key(kCharsetKey, n));
        }
    }
    // Without a current directory the stored OPEN key is left alone.
    if (v.currentDirectory) {
        SetPathOrDelete(file, kPaths, "OPEN", *v.currentDirectory);
    }

    int n = 0;
    size_t scanned = 0;
    for (const FileFilter& filter : v.filters) {
        scanned += filter.first.size() + filter.second.size() + 2;
        // The pair that exceeds the budget is not written, and neither are the ones after it, even
        // shorter ones. Pairs that add up to exactly 1000 are still written.
        if (scanned > kFilterScanBytes || n == kMaxFilters) {
            break;
        }
        ++n;
        file.SetString(kFilter, Key("FLT", n), TrimBlanks(filter.first + "@" + filter.second));
    }
    // Empties the keys left from a longer list: with 5 stored and 3 written now, FLT4 and FLT5
    // become empty and the next read stops after FLT3.
    for (int k = n + 1; k <= kMaxFilters && k <= v.storedFilterCount; ++k) {
        file.SetString(kFilter, Key("FLT", k), "");
    }

    if (On(w.STP)) {
        file.SetString(kPage, "HEAD", TrimBlanks(v.page.headerTemplate));
        file.SetString(kPage, "FOOT", TrimBlanks(v.page.footerTemplate));
        file.SetInt(kPage, "MLEFT", v.page.leftMargin);
        file.SetInt(kPage, "MTOP", v.page.topMargin);
        file.SetInt(kPage, "MBOTTOM", v.page.bottomMargin);
    }
    if (On(w.SOP)) {
        file.SetString(kValues, "S_FL", FormatFlagText(v.searchFlags & kSearchFlagMask));
        file.SetString(kValues, "G_FL", FormatFlagText(v.grepFlags & kGrepFlagMask));
    }
    // The flag words are written even when their groups are off, since the next start decides by
    // them which groups to read.
    file.SetInt(kFlags, "SIZ", w.SIZ);
    file.SetInt(kFlags, "FNT", w.FNT);
    file.SetInt(kFlags, "COL", w.COL);
    file.SetInt(kFlags, "FIL", w.FIL);
    file.SetInt(kFlags, "STP", w.STP);
    file.SetInt(kFlags, "SOP", w.SOP);
    file.SetInt(kFlags, "IND", w.IND);
    file.SetInt(kFlags, "BAK", w.BAK);
    file.SetInt(kFlags, "CRLF", w.CRLF);
    file.SetInt(kFlags, "GREPTHREADS", w.GREPTHREADS);
    file.SetInt(kFlags, "UNDO", w.UNDO);
    file.SetInt(kFlags, "UNDOMEM", w.UNDOMEM);
    file.SetInt(kValues, "TAB", w.TAB);
    file.SetInt(kValues, "LARGEMB", w.LARGEMB);
}
