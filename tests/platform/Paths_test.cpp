// Path expansion, name parts and the settings directory.
#include "platform/Paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/CommandLine.h"
#include "support/TempDir.h"

namespace {

// The base is the directory a relative path starts from; an empty expanded text means that the
// path is refused.
struct ExpandCase {
    const char* path;
    const char* base;
    const char* expanded;
};

class ExpandPathTable : public testing::TestWithParam<ExpandCase> {};
TEST_P(ExpandPathTable, Normalises) {
    EXPECT_EQ(ExpandPath(GetParam().path, GetParam().base), GetParam().expanded)
        << GetParam().path << " in " << GetParam().base;
}
// Parts are taken from left to right: "a/../../b" in "/x/y" goes to "/x/y/a", "/x/y", "/x" and
// ends as "/x/b". A ".." at the root stays there. Just "." and ".." are special, so "..." and
// "..hidden" are plain names. The base is normalised as well, as "//base//" shows.
INSTANTIATE_TEST_SUITE_P(
    Paths, ExpandPathTable,
    testing::Values(ExpandCase{".", "/home/u", "/home/u"}, ExpandCase{"..", "/home/u", "/home"},
                    ExpandCase{"../..", "/home/u", "/"}, ExpandCase{"/..", "/home/u", "/"},
                    ExpandCase{"/../../etc", "/home/u", "/etc"}, ExpandCase{"//", "/home/u", "/"},
                    ExpandCase{"/", "/home/u", "/"},
                    ExpandCase{"a//b///c", "/home/u", "/home/u/a/b/c"},
                    ExpandCase{"./a/./b/.", "/x", "/x/a/b"},
                    ExpandCase{"a/../../b", "/x/y", "/x/b"}, ExpandCase{"dir/", "/x", "/x/dir"},
                    ExpandCase{"ReadMe.TXT", "/Data", "/Data/ReadMe.TXT"},
                    ExpandCase{"...", "/x", "/x/..."}, ExpandCase{"..hidden", "/x", "/x/..hidden"},
                    ExpandCase{"a b/ c", "/x", "/x/a b/ c"}, ExpandCase{"f", "/", "/f"},
                    ExpandCase{"f", "//base//", "/base/f"},
                    // Without a usable base a relative path cannot be expanded.
                    ExpandCase{"f", "", ""}, ExpandCase{"f", "rel", ""}, ExpandCase{"", "/x", ""}));

// Without a base argument the current directory serves as base, and an absolute path does not use
// it.
TEST(Paths, RelativePathsStartAtTheCurrentDirectory) {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(ExpandPath("."), ExpandPath(cwd, "/"));
    EXPECT_EQ(ExpandPath("x/../y"), ExpandPath(std::string(cwd) + "/y", "/"));
    EXPECT_EQ(ExpandPath("/a/../b"), "/b");
    EXPECT_EQ(ExpandPath(""), "");
    // The length of 16 carries the view past the embedded null. A system call would stop at that
    // null and open "/etc/passwd", so a path holding one is refused, and so is such a base.
    EXPECT_EQ(ExpandPath(std::string_view("/etc/passwd\0.txt", 16)), "");
    EXPECT_EQ(ExpandPath("x", std::string_view("/a\0b", 4)), "");
}

// Runs body with the current directory inside a directory that has been
// removed, so the current directory cannot be determined, then goes back.
template <typename Body>
void InRemovedDirectory(const Body& body) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    // The way back is held as a descriptor, because from a removed directory a relative path leads
    // nowhere.
    const int back = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(back, 0);
    ASSERT_EQ(::mkdir(dir.File("gone").c_str(), 0700), 0);
    // The directory has to be entered before it is removed; afterwards chdir could not find it.
    ASSERT_EQ(::chdir(dir.File("gone").c_str()), 0);
    ASSERT_EQ(::rmdir(dir.File("gone").c_str()), 0);
    body();
    EXPECT_EQ(::fchdir(back), 0);
    ::close(back);
}

// An absolute path needs no current directory and still expands. A relative name on the command
// line is then refused, just as a too long one is.
TEST(Paths, UnknownCurrentDirectoryGivesNoExpansion) {
    InRemovedDirectory([] {
        EXPECT_EQ(ExpandPath("x.txt"), "");
        EXPECT_EQ(ExpandPath("/abs/x.txt"), "/abs/x.txt");
        const CommandLine line = ReadCommandLine({"x.txt"});
        EXPECT_FALSE(line.FileGiven);
        EXPECT_TRUE(line.FileNameRefused);
        EXPECT_EQ(line.CurrentFileName, "[noname]");
    });
}

TEST(Paths, SymbolicLinksAreNotResolved) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    ASSERT_EQ(::mkdir(dir.File("real").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(dir.File("real").c_str(), dir.File("link").c_str()), 0);
    // Lexically, link/.. is the directory holding the link, whatever the
    // link points at.
    EXPECT_EQ(ExpandPath(dir.File("link/../link/f")), ExpandPath(dir.File("link/f")));
    // The trailing ".." cancels "f" and leaves the link's own name; resolving the link would give
    // "real".
    EXPECT_EQ(NamePart(ExpandPath(dir.File("link/f/.."))), "link");
}

// The name is what follows the last slash, so a path ending in a slash has an empty one.
TEST(Paths, NamePart) {
    EXPECT_EQ(NamePart("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(NamePart("c.txt"), "c.txt");
    EXPECT_EQ(NamePart("/c"), "c");
    EXPECT_EQ(NamePart("/a/"), "");
    EXPECT_EQ(NamePart(""), "");
}

// No slash gives no value at all, while a file right below the root gives "/" and not an empty
// text.
TEST(Paths, DirectoryPart) {
    EXPECT_EQ(DirectoryPart("/a/b/c.txt"), std::optional<std::string>("/a/b"));
    EXPECT_EQ(DirectoryPart("/c.txt"), std::optional<std::string>("/"));
    EXPECT_EQ(DirectoryPart("c.txt"), std::nullopt);
    EXPECT_EQ(DirectoryPart(""), std::nullopt);
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable for the scope. The old text is copied before setenv or
    // unsetenv runs, because these may invalidate the pointer that getenv returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        if (old != nullptr) {
            old_ = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // A copy would restore the variable a second time, when its own scope ends.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    // A variable that was not set before is removed again rather than left empty.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // The pointer is kept without a copy, so the name must outlive the object; the callers here
    // pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

// The mask keeps the permission, set-id and sticky bits and drops the file type. A failed stat
// gives 0, which matches none of the modes expected below.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// SCRIVO_HOME is used as it stands; next come "scrivo" below XDG_CONFIG_HOME and then
// ".config/scrivo" below HOME. Missing parent directories are made too.
TEST(Paths, SettingsDirectoryChoiceAndCreation) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    {
        // A strict umask must not leave the directory without its owner's rights.
        const mode_t oldMask = ::umask(0277);
        // Under this umask a plain mkdir with 0700 would leave 0500, and "nested" could not be
        // made inside "own" by an ordinary user.
        const ScopedEnv own("SCRIVO_HOME", dir.File("own/nested").c_str());
        const std::string made = SettingsDirectory();
        ::umask(oldMask);
        EXPECT_EQ(made, dir.File("own/nested"));
        EXPECT_EQ(ModeOf(dir.File("own")), 0700u);
        EXPECT_EQ(ModeOf(dir.File("own/nested")), 0700u);
        EXPECT_EQ(SettingsFilePath(), dir.File("own/nested/SCRIVO.INI"));
    }
    {
        // An empty SCRIVO_HOME counts as not set, so the choice moves on.
        const ScopedEnv own("SCRIVO_HOME", "");
        const ScopedEnv xdg("XDG_CONFIG_HOME", dir.File("xdg").c_str());
        EXPECT_EQ(SettingsDirectory(), dir.File("xdg/scrivo"));
        EXPECT_EQ(ModeOf(dir.File("xdg/scrivo")), 0700u);
    }
    {
        const ScopedEnv own("SCRIVO_HOME", nullptr);
        // A relative XDG_CONFIG_HOME is passed over, which leaves HOME to decide.
        const ScopedEnv xdg("XDG_CONFIG_HOME", "relative/ignored");
        const ScopedEnv home("HOME", dir.File("home").c_str());
        EXPECT_EQ(SettingsDirectory(), dir.File("home/.config/scrivo"));
        EXPECT_EQ(ModeOf(dir.File("home/.config/scrivo")), 0700u);
    }
}

// The mode 0700 is for directories newly made; one that exists is not tightened. The chmod after
// mkdir is there because the umask may have taken bits off 0750.
TEST(Paths, ExistingSettingsDirectoryKeepsItsMode) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    ASSERT_EQ(::mkdir(dir.File("kept").c_str(), 0750), 0);
    ::chmod(dir.File("kept").c_str(), 0750);
    const ScopedEnv own("SCRIVO_HOME", dir.File("kept").c_str());
    EXPECT_EQ(SettingsDirectory(), dir.File("kept"));
    EXPECT_EQ(ModeOf(dir.File("kept")), 0750u);
}

}  // namespace
