// Where the installer puts things: joining listed names, the directory
// keys, the default places and the destination check.
#include "setup/SetupPlaces.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "setup/SetupHome.h"

namespace {

using setup::ExpandDirKey;
using setup::JoinInside;
using setup::ReachDirectory;

// Checks the path rules of the installer, first on plain strings and then against the user, the
// environment and real directories of a temporary home. JoinInside and ExpandDirKey turn listed
// names with either kind of slash into paths below a fixed directory, and ReachDirectory tidies a
// typed directory and may create it. All three refuse by returning nullopt, so no partly built
// path reaches a caller.
TEST(SetupPlaces, JoinInsideNeverLeavesTheDirectory) {
    struct Case {
        const char* dir;
        const char* name;
        std::optional<std::string> joined;
    };
    // A leading slash is dropped, so an absolute name lands inside the directory. Empty and "."
    // parts vanish, any ".." shown here is refused, and so is a name with nothing left, which
    // would mean the directory itself.
    const Case cases[] = {
        {"/d", "a", "/d/a"},
        {"/d", "x\\y.txt", "/d/x/y.txt"},
        {"/d", "\\a", "/d/a"},
        {"/d", "/etc/passwd", "/d/etc/passwd"},
        {"/d", "./a//b", "/d/a/b"},
        {"/", "a", "/a"},
        {"/d", "..\\etc\\passwd", std::nullopt},
        {"/d", "a/../../b", std::nullopt},
        {"/d", "..", std::nullopt},
        {"/d", "", std::nullopt},
        {"/d", ".\\", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JoinInside(c.dir, c.name), c.joined) << c.dir << " + " << c.name;
    }
    // The length is given because the literal would otherwise end at the zero byte. System calls
    // stop there too and would see /d/a instead of the listed name.
    EXPECT_EQ(JoinInside("/d", std::string_view("a\0b", 3)), std::nullopt);
}

TEST(SetupPlaces, DirectoryKeysNameTheirPlaces) {
    const setup::SetupPlaces places{"/opt/q", "/home/u/.config/scrivo", "/home/u/.local/share"};
    EXPECT_EQ(ExpandDirKey("INSTDIR\\scrivo", places), "/opt/q/scrivo");
    EXPECT_EQ(ExpandDirKey("WINDOWS\\SCRIVO.INI", places), "/home/u/.config/scrivo/SCRIVO.INI");
    EXPECT_EQ(ExpandDirKey("SYSTEM\\lib\\x", places), "/home/u/.local/share/lib/x");
    // A name without a key belongs to the destination directory, with or without a leading
    // backslash.
    EXPECT_EQ(ExpandDirKey("README.TXT", places), "/opt/q/README.TXT");
    EXPECT_EQ(ExpandDirKey("\\README.TXT", places), "/opt/q/README.TXT");
    // Two steps up from /home/u/.config/scrivo would reach /home/u/.bashrc; the directory of the
    // key is the boundary.
    EXPECT_EQ(ExpandDirKey("WINDOWS\\..\\..\\.bashrc", places), std::nullopt);
    EXPECT_EQ(ExpandDirKey("INSTDIR\\", places), std::nullopt);
}

TEST(SetupPlaces, DefaultsFollowTheUserAndTheEnvironment) {
    SetupHome home;
    // Each run checks one branch, depending on whether the tests run as root.
    if (::geteuid() == 0) {
        EXPECT_EQ(setup::DefaultDestination(), "/opt/scrivo");
        EXPECT_EQ(setup::SharedDataDirectory(), "/usr/local/share");
    } else {
        EXPECT_EQ(setup::DefaultDestination(), home.Path("home/scrivo"));
        EXPECT_EQ(setup::SharedDataDirectory(), home.Path("home/.local/share"));
    }
    EXPECT_EQ(setup::CommandDirectory(false), home.Path("home/.local/bin"));
    EXPECT_EQ(setup::CommandDirectory(true), "/usr/local/bin");
    const setup::SetupPlaces places = setup::PlacesFor("/x");
    EXPECT_EQ(places.windowsDir, home.Path("home/.config/scrivo"));
    // readlink adds no terminating zero; the cleared buffer and the byte held back supply it.
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    EXPECT_EQ(setup::InstallerDirectory() + "/",
              std::string(self).substr(0, std::string(self).rfind('/') + 1));
}

TEST(SetupPlaces, ReachDirectoryCreatesOneLevelOnly) {
    SetupHome home;
    const std::string base = home.Path("home");
    EXPECT_EQ(ReachDirectory(base + "/", false), base);
    EXPECT_EQ(ReachDirectory(base + "//.//", false), base);
    EXPECT_EQ(ReachDirectory("/", false), "/");
    EXPECT_EQ(ReachDirectory(base + "/new", false), std::nullopt);
    EXPECT_FALSE(SetupHome::Exists(base + "/new"));
    EXPECT_EQ(ReachDirectory(base + "/new/", true), base + "/new");
    EXPECT_TRUE(std::filesystem::is_directory(base + "/new"));
    // Two levels are missing here. The call must fail without leaving the first one behind, which
    // the next check confirms.
    EXPECT_EQ(ReachDirectory(base + "/two/levels", true), std::nullopt);
    EXPECT_FALSE(SetupHome::Exists(base + "/two"));
    home.Write("home/file", "x");
    // The name exists but is a file, so being allowed to create does not help.
    EXPECT_EQ(ReachDirectory(base + "/file", true), std::nullopt);
    EXPECT_EQ(ReachDirectory("", true), std::nullopt);
}

}  // namespace
