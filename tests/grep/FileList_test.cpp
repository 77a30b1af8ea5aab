// The dialog's listings and BuildFileList over real directory trees.
#include "grep/FileList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <string>
#include <vector>

#include "GrepTestSupport.h"
#include "grep/GrepOptions.h"

namespace {

using Names = std::vector<std::string>;

TEST(ListSpecFiles, ListsRegularVisibleFilesMatchingAnyPatternOnce) {
    TestTree tree;
    for (const char* name : {"main.cpp", "main.c", "util.C", "notes.txt", ".hidden.c", "README"}) {
        tree.Write(name, "x\n");
    }
    tree.Dir("sub.c");
    ASSERT_EQ(::mkfifo(tree.Path("pipe.c").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("notes.txt", tree.Path("link.c").c_str()), 0);
    ASSERT_EQ(::symlink("missing", tree.Path("dangling.c").c_str()), 0);

    Names names;
    // A later pattern adds a name even when a longer one beginning with it
    // (main.cpp) is already listed.
    ASSERT_TRUE(ListSpecFiles(tree.Root(), "*.cpp;*.c", names));
    EXPECT_EQ(names, (Names{"link.c", "main.c", "main.cpp", "util.C"}));

    ASSERT_TRUE(ListSpecFiles(tree.Root(), "*.c, *.c,READ*", names));
    EXPECT_EQ(names, (Names{"README", "link.c", "main.c", "util.C"}));

    ASSERT_TRUE(ListSpecFiles(tree.Root(), ";*.txt",
                              names));  // an empty first pattern lists nothing itself
    EXPECT_EQ(names, (Names{"notes.txt"}));

    EXPECT_FALSE(ListSpecFiles(tree.Root(), ";,", names));
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(ListSpecFiles(tree.Path("absent"), "*.*", names));
    EXPECT_TRUE(names.empty());
}

TEST(ListSubdirectories, ListsVisibleDirectoriesWithTheParentEntry) {
    TestTree tree;
    tree.Dir("b");
    tree.Dir("a");
    tree.Dir(".git");
    tree.Write("file", "");
    ASSERT_EQ(::symlink("a", tree.Path("c-link").c_str()), 0);
    EXPECT_EQ(ListSubdirectories(tree.Root()), (Names{"..", "a", "b", "c-link"}));
    const Names root = ListSubdirectories("/");
    ASSERT_FALSE(root.empty());
    EXPECT_NE(root.front(), "..");
}

// The tree of the walk tests:
//   top.c  top.h          (chosen files of the directory)
//   one/ a.h b.c .dot.c  deep/ d.c      .skip/ x.c
//   two/ e.c  up -> ..  (a link back up)  fifo.c (a FIFO)
class WalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree_.Write("top.c", "");
        tree_.Write("top.h", "");
        tree_.Write("one/a.h", "");
        tree_.Write("one/b.c", "");
        tree_.Write("one/.dot.c", "");
        tree_.Write("one/deep/d.c", "");
        tree_.Write("one/.skip/x.c", "");
        tree_.Write("two/e.c", "");
        ASSERT_EQ(::symlink("..", tree_.Path("two/up").c_str()), 0);
        ASSERT_EQ(::mkfifo(tree_.Path("two/fifo.c").c_str(), 0600), 0);
        opts_.directory = tree_.Root();
        opts_.fileSpec = "*.h;*.c";
        opts_.subdirectories = true;
    }

    Names Relative(const FileList& list) const {
        Names rel;
        for (const std::string& p : Strings(list.paths)) {
            rel.push_back(p.substr(tree_.Root().size() + 1));
        }
        return rel;
    }

    TestTree tree_;
    GrepOptions opts_;
};

TEST_F(WalkTest, ChosenFilesFirstThenEachTreeDepthFirstPatternByPattern) {
    opts_.chosenFiles = {"top.h", "top.c"};
    opts_.chosenDirs = {"two", "one"};
    int files = 0;
    int dirs = 0;
    const FileList list = BuildFileList(
        opts_, [&] { ++files; }, [&] { ++dirs; }, nullptr);
    // The link two/up leads back to the top directory, which counts as
    // walked; two/ itself is not walked again, and one/ only once.
    EXPECT_EQ(Relative(list), (Names{"top.h", "top.c", "two/e.c", "one/a.h", "one/.dot.c",
                                     "one/b.c", "one/deep/d.c"}));
    EXPECT_EQ(files, static_cast<int>(list.paths.size()));
    EXPECT_EQ(dirs, 3);  // two, one, one/deep
    EXPECT_EQ(list.leftOut.unreadableDirs + list.leftOut.beyondCapacity, 0u);
}

TEST_F(WalkTest, AFileMatchingSeveralPatternsIsListedOnce) {
    opts_.fileSpec = "*.c;b.*;*";
    opts_.chosenDirs = {"one"};
    EXPECT_EQ(Relative(BuildFileList(opts_, {}, {}, nullptr)),
              (Names{"one/.dot.c", "one/b.c", "one/a.h", "one/deep/d.c"}));
}

TEST_F(WalkTest, WithoutSubdirectoriesOnlyTheChosenFiles) {
    opts_.subdirectories = false;
    opts_.chosenFiles = {"top.c"};
    opts_.chosenDirs = {"one"};
    EXPECT_EQ(Relative(BuildFileList(opts_, {}, {}, nullptr)), Names{"top.c"});
}

TEST_F(WalkTest, UnreadableDirectoriesArePassedOver) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not hold for the superuser";
    }
    ASSERT_EQ(::chmod(tree_.Path("one/deep").c_str(), 0), 0);
    opts_.chosenDirs = {"one", "absent"};
    const FileList list = BuildFileList(opts_, {}, {}, nullptr);
    EXPECT_EQ(Relative(list), (Names{"one/a.h", "one/.dot.c", "one/b.c"}));
    // Both are counted as left out: one/deep cannot be read, absent is gone.
    EXPECT_EQ(list.leftOut.unreadableDirs, 2u);
}

TEST_F(WalkTest, CancelStopsTheWalk) {
    std::atomic<bool> cancel{false};
    opts_.chosenDirs = {"one", "two"};
    const FileList list = BuildFileList(
        opts_, [&] { cancel = true; }, {}, &cancel);
    EXPECT_EQ(Relative(list), Names{"one/a.h"});
}

TEST(BuildFileList, PastTheCapacityFilesAreCountedNotListed) {
    TestTree tree;
    GrepOptions opts;
    opts.directory = tree.Root();
    opts.fileSpec = "*.*";
    opts.subdirectories = true;
    // More chosen files than the old rule of 10,000 let a tree start after.
    for (int i = 0; i < 12000; ++i) {
        opts.chosenFiles.push_back("f" + std::to_string(i));
    }
    tree.Write("sub/x", "");
    tree.Write("sub/y", "");
    opts.chosenDirs = {"sub"};
    FileList list = BuildFileList(opts, {}, {}, nullptr);
    EXPECT_EQ(list.paths.size(), 12002u);
    EXPECT_EQ(list.paths[12001], tree.Path("sub/y"));
    EXPECT_EQ(list.leftOut.beyondCapacity, 0u);

    {
        const CapacityOverride room(11999);
        list = BuildFileList(opts, {}, {}, nullptr);
    }
    EXPECT_EQ(list.paths.size(), 11999u);
    EXPECT_EQ(list.leftOut.beyondCapacity, 3u);  // f11999, sub/x, sub/y
    EXPECT_FALSE(list.leftOut.outOfMemory);
}

// Directories nested deeper than a path can name, made and removed one level
// at a time relative to the one above.
class DeepTree {
public:
    DeepTree(const std::string& root, const std::string& name, size_t pathLength) : name_(name) {
        fds_.push_back(::open(root.c_str(), O_DIRECTORY | O_RDONLY));
        for (size_t length = root.size(); fds_.back() >= 0 && length < pathLength;
             length += name.size() + 1) {
            if (::mkdirat(fds_.back(), name.c_str(), 0755) != 0) {
                break;
            }
            fds_.push_back(::openat(fds_.back(), name.c_str(), O_DIRECTORY | O_RDONLY));
        }
        if (fds_.back() >= 0) {
            ::close(::openat(fds_.back(), "x.txt", O_WRONLY | O_CREAT, 0644));
        }
    }
    ~DeepTree() {
        ::unlinkat(fds_.back(), "x.txt", 0);
        for (size_t i = fds_.size() - 1; i > 0; --i) {
            ::close(fds_[i]);
            ::unlinkat(fds_[i - 1], name_.c_str(), AT_REMOVEDIR);
        }
        ::close(fds_[0]);
    }
    size_t Levels() const { return fds_.back() >= 0 ? fds_.size() - 1 : 0; }

private:
    std::string name_;
    std::vector<int> fds_;
};

TEST(BuildFileList, PathsBeyondTheSystemLimitAreCounted) {
    TestTree tree;
    const std::string name(200, 'd');
    const DeepTree deep(tree.Root(), name, PATH_MAX + 400);
    ASSERT_GT(deep.Levels(), 20u);
    GrepOptions opts;
    opts.directory = tree.Root();
    opts.fileSpec = "*.*";
    opts.subdirectories = true;
    opts.chosenDirs = {name};
    const FileList list = BuildFileList(opts, {}, {}, nullptr);
    EXPECT_TRUE(list.paths.empty());
    // The first directory whose path is too long, not what lies below it.
    EXPECT_EQ(list.leftOut.beyondPathLimit, 1u);
    EXPECT_EQ(list.leftOut.unreadableDirs, 0u);
}

}  // namespace
