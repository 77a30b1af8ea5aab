// Arbitrary settings files: parsing, reading every setting, writing them back
// and reading the result again gives the same settings.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ProfileFile.h"
#include "settings/SettingsFile.h"

namespace {

// Checks that settings survive being written and read again. The input is parsed and read,
// ExitFrom turns the start settings into exit settings, and WriteSettings puts them into the same
// ProfileFile, whose text is then parsed afresh. The comparison covers three of the words and both
// sets of flags.
ExitSettings ExitFrom(const StartSettings& s) {
    ExitSettings v;
    v.words = s.words;
    v.mainRect = s.mainRect;
    v.grepRect = s.grepRect;
    v.windowState = s.maximized ? WindowState::Maximized : WindowState::Normal;
    // A colour the settings do not give is written as black, or as white for the background.
    v.textColor = s.textColor.value_or(0);
    v.backColor = s.backColor.value_or(0xFFFFFF);
    v.addressColor = s.addressColor.value_or(0);
    v.textFont = s.textFont;
    v.hexFont = s.hexFont;
    v.recentFiles = s.recentFiles;
    v.currentDirectory = s.openDirectory;
    v.filters = s.filters;
    v.storedFilterCount = s.storedFilterCount;
    v.page = s.page;
    v.searchFlags = s.searchFlags;
    v.grepFlags = s.grepFlags;
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Both reads use the same screen size, so it cannot cause a difference between them.
    constexpr ScreenSize kScreen{1920, 1080};
    ProfileFile file;
    file.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const StartSettings first = ReadSettings(file, kScreen);
    WriteSettings(file, ExitFrom(first));

    ProfileFile again;
    again.Parse(file.Text());
    const StartSettings second = ReadSettings(again, kScreen);
    if (second.words.SIZ != first.words.SIZ || second.words.TAB != first.words.TAB ||
        second.words.IND != first.words.IND || second.searchFlags != first.searchFlags ||
        second.grepFlags != first.grepFlags) {
        std::abort();
    }
    return 0;
}
