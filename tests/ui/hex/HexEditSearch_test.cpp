// The hex control's side of a search: a match shown selected in the pane of
// its pattern and scrolled into view, in edit and in view mode, and the kept
// scanner's life.
#include <QImage>
#include <cstring>

#include "HexEditFixture.h"
#include "search/FileScanner.h"

namespace {

constexpr int64_t kFileSize = 0x8000;
constexpr int32_t kMatchAt = 0x6000;  // far below the first screen
constexpr int32_t kMatchLength = 4;

class HexEditSearchTest : public HexEditTest {
protected:
    void OpenWithMatch() {
        std::vector<uint8_t> bytes(static_cast<size_t>(kFileSize), 0);
        std::memcpy(bytes.data() + kMatchAt, "MZ!!", kMatchLength);
        Open(bytes);
    }
    bool LineShown(int64_t line) const {
        return line >= edit_->YPos() && line <= edit_->YPos() + edit_->YPage();
    }
    // Whether the top-left pixel of a cell is inverted (black on the white background).
    bool Inverted(const QImage& image, int column, int64_t line) const {
        const QPoint corner(static_cast<int>((column - edit_->XPos()) * edit_->CharWidth()),
                            static_cast<int>((line - edit_->YPos()) * edit_->LineHeight()));
        return image.pixelColor(corner) == QColor(Qt::black);
    }
    // The match's four bytes are inverted in both bands, the byte after it is
    // not. In edit mode the caret's own cell shows the caret instead.
    void ExpectMatchDrawn() {
        const QImage image = edit_->grab().toImage();
        const int64_t line = kMatchAt / 16;
        for (int i = 0; i < kMatchLength; ++i) {
            const bool caretCell = edit_->EditMode() && kMatchAt + i == edit_->CursorOffset();
            if (!caretCell || edit_->CharPane()) {
                EXPECT_TRUE(Inverted(image, HexColumnOf(i), line)) << "hex cell " << i;
            }
            if (!caretCell || !edit_->CharPane()) {
                EXPECT_TRUE(Inverted(image, CharColumnOf(i), line)) << "character cell " << i;
            }
        }
        EXPECT_FALSE(Inverted(image, HexColumnOf(kMatchLength), line));
        EXPECT_FALSE(Inverted(image, CharColumnOf(kMatchLength), line));
    }
};

TEST_F(HexEditSearchTest, AMatchIsSelectedInItsPaneAndScrolledIntoView) {
    struct Case {
        const char* Name;
        bool Backward;
        bool CharPane;
        int32_t Reported;  // the searcher's offset: first byte forward, last byte backward
        int64_t Cursor;
    };
    const Case cases[] = {
        {"forward text", false, true, kMatchAt, kMatchAt + kMatchLength - 1},
        {"forward hex string", false, false, kMatchAt, kMatchAt + kMatchLength - 1},
        {"backward text", true, true, kMatchAt + kMatchLength - 1, kMatchAt},
        {"backward hex string", true, false, kMatchAt + kMatchLength - 1, kMatchAt},
    };
    for (const Case& c : cases) {
        OpenWithMatch();
        EnterEditMode();
        edit_->ShowMatch(c.Reported, kMatchLength, c.Backward, c.CharPane);
        EXPECT_EQ(edit_->SelStart(), kMatchAt) << c.Name;
        EXPECT_EQ(edit_->SelEnd(), kMatchAt + kMatchLength) << c.Name;
        EXPECT_EQ(edit_->CursorOffset(), c.Cursor) << c.Name;
        EXPECT_EQ(edit_->CharPane(), c.CharPane) << c.Name;
        EXPECT_TRUE(edit_->CharPane() || edit_->Cursor().OnHighNibble()) << c.Name;
        EXPECT_TRUE(LineShown(kMatchAt / 16)) << c.Name;
        EXPECT_TRUE(Sent(kHexNotifyAddress, c.Cursor)) << c.Name;
        EXPECT_TRUE(Sent(kHexNotifySelection, 1)) << c.Name;
        ExpectMatchDrawn();
        // The cursor is a real one: a plain arrow drops the selection and
        // moves on from the match in the same pane.
        Key(Qt::Key_Right);
        EXPECT_FALSE(edit_->HasSelection()) << c.Name;
        EXPECT_EQ(edit_->CharPane(), c.CharPane) << c.Name;
        EXPECT_EQ(edit_->CursorOffset(), c.CharPane ? c.Cursor + 1 : c.Cursor) << c.Name;
    }
}

TEST_F(HexEditSearchTest, InViewModeTheMatchLineIsScrolledTo) {
    OpenWithMatch();
    edit_->ShowMatch(kMatchAt, kMatchLength, false, true);
    EXPECT_TRUE(LineShown(kMatchAt / 16));
    EXPECT_TRUE(Sent(kHexNotifyAddress, edit_->YPos() * 16));
    EXPECT_EQ(CountOf(kHexNotifySelection), 0) << "view mode reports no selection";
    EXPECT_EQ(edit_->SelStart(), kMatchAt);
    EXPECT_EQ(edit_->SelEnd(), kMatchAt + kMatchLength);
    ExpectMatchDrawn();
    // A match already on the screen does not scroll it; the selection survives scrolling.
    const int64_t top = edit_->YPos();
    edit_->ShowMatch(kMatchAt, kMatchLength, false, true);
    EXPECT_EQ(edit_->YPos(), top);
    Key(Qt::Key_Up);
    EXPECT_EQ(edit_->YPos(), top - 1);
    EXPECT_EQ(edit_->SelStart(), kMatchAt);
    ExpectMatchDrawn();
}

TEST_F(HexEditSearchTest, OpeningAnotherFileDropsTheKeptScanner) {
    Open(std::vector<uint8_t>(64, 'a'));
    edit_->SetHexSearch(std::make_unique<FileScanner>(PathOf("doc.bin").c_str(), "a", 1, 0));
    ASSERT_TRUE(edit_->HasHexSearch());
    // A file that cannot be opened changes nothing, the scanner included.
    EXPECT_EQ(edit_->OpenFile(PathOf("missing").c_str()), HexOpenResult::CannotOpen);
    EXPECT_TRUE(edit_->HasHexSearch());
    WriteFile("other.bin", std::vector<uint8_t>(16, 'b'));
    ASSERT_EQ(edit_->OpenFile(PathOf("other.bin").c_str()), HexOpenResult::Ok);
    EXPECT_FALSE(edit_->HasHexSearch());
    EXPECT_EQ(edit_->HexSearch(), nullptr);
}

}  // namespace
