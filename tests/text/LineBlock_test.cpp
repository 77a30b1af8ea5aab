// Loaded lines in blocks: a block lives while any store holds a line of it,
// edits give lines strings of their own, and lines move between stores with
// their blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextFileTestSupport.h"
#include "text/EditOps.h"
#include "text/LineBlock.h"
#include "text/TextFile.h"

namespace {

using textfile_test::LinesOf;
using textfile_test::TempDir;
using textfile_test::WriteFile;

// Forty lines "line 00" .. "line 39" read into blocks of 100 bytes: a dozen
// blocks of about ten lines each.
class LineBlocks : public ::testing::Test {
protected:
    void SetUp() override {
        std::string text;
        for (int i = 0; i < kLines; ++i) {
            expected_.push_back("line " + std::to_string(100 + i).substr(1));
            text += expected_.back() + "\r\n";
        }
        expected_.emplace_back();
        const std::string path = dir_.File("blocks.txt");
        WriteFile(path, text);
        before_ = LiveLineBlocks();
        SetLoadBlockBytesForTesting(kBlockBytes);
        int32_t longest = 0;
        ASSERT_TRUE(LoadText(path.c_str(), store_, longest));
        SetLoadBlockBytesForTesting(0);
        ASSERT_EQ(LinesOf(*store_), expected_);
        ASSERT_GT(LiveLineBlocks(), before_ + 3);
    }
    void TearDown() override { SetLoadBlockBytesForTesting(0); }

    static constexpr int kLines = 40;
    static constexpr size_t kBlockBytes = 100;
    TempDir dir_;
    std::unique_ptr<LineStore> store_;
    std::vector<std::string> expected_;
    size_t before_ = 0;
};

TEST_F(LineBlocks, ABlockGoesWithItsLastLine) {
    const LineBlock* first = LineBlockOf(store_->Get(0));
    ASSERT_NE(first, nullptr);
    const size_t live = LiveLineBlocks();
    // Edit every line of the first block: each gets a string of its own, and
    // the block is released with the last of its lines.
    int32_t i = 0;
    while (LineBlockOf(store_->Get(i)) == first) {
        ASSERT_TRUE(InsertCharAt(*store_, i, 0, '>'));
        EXPECT_EQ(LineBlockOf(store_->Get(i)), nullptr);
        expected_[static_cast<size_t>(i)].insert(0, 1, '>');
        ++i;
    }
    EXPECT_EQ(LiveLineBlocks(), live - 1);
    // Overwriting keeps a line where it is.
    ASSERT_TRUE(OverwriteCharAt(*store_, i, 0, 'L'));
    EXPECT_NE(LineBlockOf(store_->Get(i)), nullptr);
    expected_[static_cast<size_t>(i)][0] = 'L';
    EXPECT_EQ(LinesOf(*store_), expected_);
    store_.reset();
    EXPECT_EQ(LiveLineBlocks(), before_);
}

TEST_F(LineBlocks, LinesMovedToAnotherStoreKeepTheirBlocks) {
    // Cut lines 5 .. 30 into a store of their own (the clipboard's and the
    // undo recorder's way), then drop the document first.
    auto cut = LineStore::Create(4, 4);
    TextRange range{5, 30, 0, 0};
    int32_t line = 0;
    int32_t col = 0;
    ASSERT_TRUE(InsertLineAt(*cut, 0, nullptr));
    ASSERT_GE(InsertFragment(*cut, store_.get(), &range, line, col), 0);
    ASSERT_TRUE(DeleteRange(*store_, range, true));
    const std::vector<std::string> moved(expected_.begin() + 5, expected_.begin() + 30);
    std::vector<std::string> cutLines = LinesOf(*cut);
    ASSERT_EQ(std::vector<std::string>(cutLines.begin(), cutLines.end() - 1), moved);
    store_.reset();
    EXPECT_GT(LiveLineBlocks(), before_);
    cutLines = LinesOf(*cut);  // still readable: the blocks stayed
    EXPECT_EQ(std::vector<std::string>(cutLines.begin(), cutLines.end() - 1), moved);
    cut.reset();
    EXPECT_EQ(LiveLineBlocks(), before_);
}

TEST_F(LineBlocks, DetachedLinesAreReleasedOneByOne) {
    std::vector<Line> taken;
    for (int32_t i = 0; i < store_->Count(); ++i) {
        taken.push_back(store_->LineAt(i));
    }
    store_->Detach();
    store_.reset();
    EXPECT_GT(LiveLineBlocks(), before_);
    for (Line l : taken) {
        DropLine(l);
    }
    EXPECT_EQ(LiveLineBlocks(), before_);
}

}  // namespace
