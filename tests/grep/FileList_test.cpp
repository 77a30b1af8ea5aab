// The dialog's listings and BuildFileList over real directory trees.
#include "grep/FileList.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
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

    Names Relative(const Names& paths) const {
        Names rel;
        for (const std::string& p : paths) {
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
    const Names paths = BuildFileList(
        opts_, [&] { ++files; }, [&] { ++dirs; }, nullptr);
    // The link two/up leads back to the top directory, which is walked from
    // there once (its own files by pattern, then one/ and two/ below it);
    // two/ itself is not walked again, and one/ only once.
    EXPECT_EQ(Relative(paths),
              (Names{"top.h", "top.c", "two/e.c", "two/up/top.h", "two/up/top.c", "two/up/one/a.h",
                     "two/up/one/.dot.c", "two/up/one/b.c", "two/up/one/deep/d.c"}));
    EXPECT_EQ(files, static_cast<int>(paths.size()));
    EXPECT_EQ(dirs, 4);  // two, two/up, two/up/one, two/up/one/deep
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
    EXPECT_EQ(Relative(BuildFileList(opts_, {}, {}, nullptr)),
              (Names{"one/a.h", "one/.dot.c", "one/b.c"}));
}

TEST_F(WalkTest, CancelStopsTheWalk) {
    std::atomic<bool> cancel{false};
    opts_.chosenDirs = {"one", "two"};
    const Names paths = BuildFileList(
        opts_, [&] { cancel = true; }, {}, &cancel);
    EXPECT_EQ(Relative(paths), Names{"one/a.h"});
}

TEST(BuildFileList, LimitsTheListAndTheStartOfFurtherTrees) {
    TestTree tree;
    GrepOptions opts;
    opts.directory = tree.Root();
    opts.fileSpec = "*.*";
    opts.subdirectories = true;
    // 10,000 chosen files: no tree is started.
    for (int i = 0; i < static_cast<int>(kFileListWalkLimit); ++i) {
        opts.chosenFiles.push_back("f" + std::to_string(i));
    }
    tree.Write("sub/x", "");
    opts.chosenDirs = {"sub"};
    EXPECT_EQ(BuildFileList(opts, {}, {}, nullptr).size(), kFileListWalkLimit);
    // One below: the tree is started; chosen files beyond the capacity are dropped.
    opts.chosenFiles.resize(kFileListWalkLimit - 1);
    EXPECT_EQ(BuildFileList(opts, {}, {}, nullptr).back(), tree.Path("sub/x"));
    opts.chosenFiles.resize(kFileListCapacity + 5, "more");
    EXPECT_EQ(BuildFileList(opts, {}, {}, nullptr).size(), kFileListCapacity);
}

}  // namespace
