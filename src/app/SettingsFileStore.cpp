// Maps the settings file's values to the main window's and back.
#include "app/SettingsFileStore.h"

#include <QGuiApplication>
#include <QScreen>

#include <unistd.h>

#include <cstdlib>

#include "platform/Paths.h"
#include "platform/ProfileFile.h"

namespace {

constexpr uint32_t kByteMask = 0xFFu;
constexpr int kGreenShift = 8;
constexpr int kBlueShift = 16;

// The file keeps colours as 0x00BBGGRR.
QColor ColorFromBgr(uint32_t bgr) {
    // Red is in the lowest byte: 0x00FF8000 gives red 0, green 0x80 and blue 0xFF.
    return QColor(static_cast<int>(bgr & kByteMask),
                  static_cast<int>((bgr >> kGreenShift) & kByteMask),
                  static_cast<int>((bgr >> kBlueShift) & kByteMask));
}

// The reverse of ColorFromBgr: red 1, green 2 and blue 3 give 0x00030201. Alpha is not stored.
uint32_t BgrFromColor(const QColor& colour) {
    return static_cast<uint32_t>(colour.red()) |
           (static_cast<uint32_t>(colour.green()) << kGreenShift) |
           (static_cast<uint32_t>(colour.blue()) << kBlueShift);
}

ScreenSize PrimaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the size is a default ScreenSize, which ReadSettings then has to
    // work with.
    if (screen == nullptr) {
        return {};
    }
    const QRect r = screen->geometry();
    return {r.width(), r.height()};
}

std::optional<std::string> CurrentDirectory() {
    // With a null buffer and size 0, getcwd allocates the space itself, so the result is copied
    // and then released with free. It returns null on failure, for example when the directory has
    // been deleted.
    char* cwd = getcwd(nullptr, 0);
    if (cwd == nullptr) {
        return std::nullopt;
    }
    std::string dir = cwd;
    std::free(cwd);
    return dir;
}

}  // namespace

SettingsFileStore::SettingsFileStore(std::string path)
    : path_(path.empty() ? SettingsFilePath() : std::move(path)) {}

// Replaces everything in settings. Window, fonts and colours are taken over only if the file had
// them; otherwise they keep the defaults of a new MainSettings.
void SettingsFileStore::Read(MainSettings& settings) {
    ProfileFile file;
    file.Load(path_);
    const StartSettings s = ReadSettings(file, PrimaryScreenSize());
    settings = MainSettings{};
    static_cast<Settings&>(settings) = s.words;
    if (s.haveWindow) {
        settings.windowRect = QRect(s.mainRect.X, s.mainRect.Y, s.mainRect.W, s.mainRect.H);
        settings.maximized = s.maximized;
        settings.grepRect = s.grepRect;
    }
    if (s.haveFonts) {
        settings.textFont = s.textFont;
        settings.hexFont = s.hexFont;
    }
    if (s.haveColors) {
        // Each colour may be missing on its own. It then stays unset, and Write falls back to
        // black, or to white for the background.
        if (s.textColor) {
            settings.textColor = ColorFromBgr(*s.textColor);
        }
        if (s.backColor) {
            settings.backColor = ColorFromBgr(*s.backColor);
        }
        if (s.addressColor) {
            settings.addressColor = ColorFromBgr(*s.addressColor);
        }
    }
    settings.searchFlags = s.searchFlags;
    settings.grepFlags = s.grepFlags;
    settings.filters = s.filters;
    settings.storedFilterCount = s.storedFilterCount;
    settings.recentFiles = s.recentFiles;
    // One entry for each recent file, all starting at 0. The size is taken from recentFiles, so
    // that list has to be filled first.
    settings.recentLines.assign(settings.recentFiles.size(), 0);
    settings.fileCharsets = CharsetsByPath(s);
    settings.openDirectory = s.openDirectory;
    settings.page = s.page;
}

// Loads the present file, lets WriteSettings put the new values into it and saves it last.
// Rectangles, fonts and colours go from the window's form to the file's on the way.
void SettingsFileStore::Write(const MainSettings& settings) {
    ProfileFile file;
    if (file.Load(path_) == ProfileFile::LoadStatus::Failed) {
        // A file that could not be read is not replaced by a partial one.
        return;
    }
    file.SetPath(path_);
    ExitSettings v;
    // Copies only the Settings part of the main settings; the other values are set one by one
    // below.
    v.words = settings;
    // Minimized is tested first and wins when both flags are set, so a maximized window that was
    // then minimized is stored as Minimized.
    v.windowState = settings.minimized   ? WindowState::Minimized
                    : settings.maximized ? WindowState::Maximized
                                         : WindowState::Normal;
    // Without a known rectangle, mainRect keeps the default of ExitSettings.
    if (settings.windowRect) {
        const QRect& r = *settings.windowRect;
        v.mainRect = {r.x(), r.y(), r.width(), r.height()};
    }
    v.grepRect = settings.grepRect;
    v.textColor = BgrFromColor(settings.textColor.value_or(Qt::black));
    v.backColor = BgrFromColor(settings.backColor.value_or(Qt::white));
    v.addressColor = BgrFromColor(settings.addressColor.value_or(Qt::black));
    v.textFont = settings.textFont.value_or(DefaultLogFont());
    v.hexFont = settings.hexFont.value_or(DefaultLogFont());
    v.recentFiles = settings.recentFiles;
    v.recentCharsets = CharsetsOfFiles(settings.recentFiles, settings.fileCharsets);
    // Asked of the system at the time of writing, not taken from settings; it is empty if the
    // directory cannot be found out.
    v.currentDirectory = CurrentDirectory();
    v.filters = settings.filters;
    v.storedFilterCount = settings.storedFilterCount;
    v.page = settings.page;
    v.searchFlags = settings.searchFlags;
    v.grepFlags = settings.grepFlags;
    WriteSettings(file, v);
    file.Save();
}
