// What the main window takes from the settings file while it is built and
// gives back when it is destroyed, behind a store that the settings file
// code implements. Without a store every value keeps its default.
#pragma once

#include <QColor>
#include <QRect>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/FontRecord.h"
#include "settings/SettingsFile.h"  // Settings, FileFilter, PageSetupValues, WindowRect

// The nine words of the settings record (SIZ ... STP) come from Settings.
struct MainSettings : Settings {
    // Read only when SIZ is on; nothing keeps the system's default placement.
    // The window's geometry without the window manager's frame; written back
    // at exit unless the window is maximised or minimised.
    std::optional<QRect> windowRect;
    bool maximized = false;
    bool minimized = false;  // at exit only: nothing is written under WinSize
    // The grep results window's place (read when SIZ is on).
    WindowRect grepRect = kDefaultGrepRect;
    // Read only when FNT is on; written back when FNT is on at exit.
    std::optional<LogFontRecord> textFont;
    std::optional<LogFontRecord> hexFont;
    // Read only when COL is on; written back when COL is on at exit.
    std::optional<QColor> textColor;
    std::optional<QColor> backColor;
    std::optional<QColor> addressColor;
    // Most recent first, at most five, with the caret line of each.
    std::vector<std::string> recentFiles;
    std::vector<int32_t> recentLines;
    // The character set chosen for a file, by path (written for the recent files).
    FileCharsets fileCharsets;
    // The directory of the last run (Paths OPEN), made current at set-up.
    std::optional<std::string> openDirectory;
    // The file filters of the open and save dialogs, and how many filter
    // keys the file held at start (the surplus ones are emptied at exit).
    std::vector<FileFilter> filters{{"All Files", "*.*"}};
    int storedFilterCount = 0;
    // The eight search flag bits (0x40 when not restored) and the five grep
    // flag bits.
    uint16_t searchFlags = 0x40;
    uint8_t grepFlags = 0;
    // Read only when STP is on.
    PageSetupValues page;
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // Fills in what the file holds; missing values keep their defaults.
    virtual void Read(MainSettings& settings) = 0;
    // The only write of a run, while the main window is destroyed.
    virtual void Write(const MainSettings& settings) = 0;
};
