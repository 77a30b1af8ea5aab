// The hex-mode flows: Search and Search Next over a file on disk through a
// stand-in hex view, with hexadecimal strings and text patterns.
#include "search/ui/SearchFlows.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <string>

#include "DialogDriver.h"
#include "TestTargets.h"
#include "hex/HexTestFiles.h"
#include "hex/ui/HexEdit.h"
#include "hex/ui/HexEditSearchTarget.h"
#include "platform/ui/WaitCursor.h"
#include "search/ui/SearchDialog.h"
#include "support/TempDir.h"

#include <QFontDatabase>
#include <QLabel>

namespace {

// Owns one file in a folder of its own and removes both at the end of its life, so a target that
// reads the file should be declared after it.
class TempFile {
public:
    explicit TempFile(const std::string& bytes) {
        dir_ = MakeTempDir("hexflow");
        path_ = dir_ + "/data.bin";
        // The stream is a temporary that is destroyed at the end of this statement, so the bytes
        // are written and the file is closed before anyone opens it.
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~TempFile() {
        // The result is ignored, so a test may delete the file itself beforehand.
        unlink(path_.c_str());
        rmdir(dir_.c_str());
    }
    const std::string& Path() const { return path_; }

private:
    std::string dir_;
    std::string path_;
};

// Types the text, sets the listed boxes of the hex search dialog and presses Enter.
DialogScript::Step HexAnswer(const char* find, uint16_t flags) {
    // The step keeps the pointer to the text but a copy of the flags, so the text must outlive the
    // step.
    return [find, flags](QDialog& d) {
        // The script passes on whichever dialog the flow runs. A wrong one is recorded as a
        // failure and rejected here, before its controls are looked up.
        auto* dialog = dynamic_cast<SearchDialog*>(&d);
        if (!dialog || dialog->Kind() != SearchDialogKind::HexSearch) {
            ADD_FAILURE() << "expected the hex search dialog";
            return static_cast<int>(QDialog::Rejected);
        }
        EXPECT_TRUE(Control<QCheckBox>(d, kCtlSelectedText)->isHidden());
        ReplaceComboText(dialog->FindCombo(), QString::fromLatin1(find));
        const std::pair<int, uint16_t> boxes[] = {
            {kCtlHexOrConfirm, kOptHexString}, {kCtlFromCursor, kOptFromCursor},
            {kCtlBackward, kOptBackward},      {kCtlCaseSensitive, kOptCaseSensitive},
            {kCtlWholeWords, kOptWholeWords},  {kCtlAsciiChars, kOptAsciiChars}};
        for (const auto& [id, bit] : boxes) {
            QCheckBox* box = Control<QCheckBox>(d, id);
            // The space bar only toggles, so a box is pressed just when its state differs from the
            // wanted one; pressing a box that is already right would turn it off. The state is
            // read when the box's turn comes, so an earlier toggle is taken into account. A
            // disabled box stays as it is, even if its flag is given.
            if (box->isEnabled() && box->isChecked() != ((flags & bit) != 0)) {
                ToggleWithSpace(box);
            }
        }
        return PressEnter(d);
    };
}

// The order of the members matters. The file must exist before the view opens it, and the options,
// histories and owner are made before the flows that use them. They are destroyed in the reverse
// order.
class HexFlowTest : public ::testing::Test {
protected:
    // "MZ" at 0 and 0x20, "mz" at 0x30, a DOS a-umlaut (0x84) at 0x40.
    static std::string Content() {
        // 0x50 bytes make five rows of 16, and the last address is 0x4F.
        std::string bytes(0x50, '.');
        bytes.replace(0, 2, "MZ");
        bytes.replace(0x20, 2, "MZ");
        bytes.replace(0x30, 2, "mz");
        bytes[0x40] = '\x84';
        return bytes;
    }

    TempFile file{Content()};
    DocHexTarget view{file.Path()};
    SearchOpts opts;
    SearchHistories histories;
    QWidget owner;
    SearchFlows flows{opts, histories, &owner, {}};
    DialogScript script;

    void SetUp() override { ASSERT_TRUE(view.opened); }
    // Every scan gives the main window back, without the hourglass.
    void TearDown() override {
        EXPECT_TRUE(owner.isEnabled());
        EXPECT_EQ(WaitCursor::ActiveCount(), 0);
    }
};

TEST_F(HexFlowTest, HexStringSelectsTheBytesInTheHexPane) {
    // 4D and 5A are the codes of "M" and "Z".
    script.Then(HexAnswer("4D 5A", kOptHexString));
    EXPECT_EQ(flows.Search(view), FlowResult::Done);
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.shown[0].offset, 0);
    EXPECT_EQ(view.shown[0].length, 2);
    EXPECT_FALSE(view.shown[0].charPane);
    // The end of the selection is exclusive: a match on bytes 0 and 1 gives 0 and 2.
    EXPECT_EQ(view.selStart, 0);
    EXPECT_EQ(view.selEnd, 2);
    EXPECT_NE(view.HexSearch(), nullptr);
    // Again in view mode: continues after the previous match; the hex string
    // is matched exactly, so "mz" is not found.
    EXPECT_EQ(flows.SearchNext(view), FlowResult::Done);
    EXPECT_EQ(view.shown.back().offset, 0x20);
    // There is no third match and the search does not wrap round to the first one.
    EXPECT_EQ(flows.SearchNext(view), FlowResult::NotFound);
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text.toStdString(), "\nText string not found !");
    EXPECT_EQ(script.boxes[0].caption.toStdString(), "Tarn Quillet: Search ...");
    EXPECT_EQ(script.boxes[0].Icon(), kMbIconExclamation);
    EXPECT_NE(view.HexSearch(), nullptr);  // a failing search again keeps the scanner
}

TEST_F(HexFlowTest, TextPatternShowsTheMatchInTheCharacterPane) {
    struct Case {
        const char* name;
        const char* find;
        uint16_t flags;
        std::vector<int32_t> offsets;  // the matches in order, then not found
    };
    // Without the case flag "mz" matches all three places, and with it only 0x30. The backward
    // case folds too, so it begins with the "mz" at 0x30, reported as 0x31.
    const Case cases[] = {
        {"folded", "mz", 0, {0, 0x20, 0x30}},
        {"case sensitive", "mz", kOptCaseSensitive, {0x30}},
        {"backward",
         "MZ",
         kOptBackward,
         {0x31, 0x21, 0x01}},  // backward matches report their last byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The target holds the scanner and the list of matches, so each case needs a fresh one.
        DocHexTarget target(file.Path());
        // While it exists, this script answers the dialogs and collects the message boxes in place
        // of the fixture's script.
        DialogScript local;
        local.Then(HexAnswer(c.find, c.flags));
        EXPECT_EQ(flows.Search(target), FlowResult::Done);
        // Search has already shown the first match, so the loop starts at 1. With three offsets it
        // runs twice, and the call after it must fail.
        for (size_t i = 1; i < c.offsets.size(); ++i) {
            EXPECT_EQ(flows.SearchNext(target), FlowResult::Done);
        }
        EXPECT_EQ(flows.SearchNext(target), FlowResult::NotFound);
        std::vector<int32_t> offsets;
        for (const ShownMatch& m : target.shown) {
            offsets.push_back(m.offset);
            EXPECT_TRUE(m.charPane);
            EXPECT_EQ(m.backward, (c.flags & kOptBackward) != 0);
        }
        EXPECT_EQ(offsets, c.offsets);
    }
}

TEST_F(HexFlowTest, EditModeSearchesAgainFromTheCursor) {
    // In edit mode SearchNext goes on from the cursor, not from the previous match, so moving the
    // cursor changes what is found.
    view.editMode = true;
    script.Then(HexAnswer("MZ", kOptCaseSensitive));
    EXPECT_EQ(flows.Search(view), FlowResult::Done);
    EXPECT_EQ(view.cursor, 1);  // on the match's last byte
    // The second match covers 0x20 and 0x21, so it now lies behind the cursor. The "mz" at 0x30 is
    // still ahead, but the search is case sensitive.
    view.cursor = 0x22;         // the user moves past the second match
    EXPECT_EQ(flows.SearchNext(view), FlowResult::NotFound);

    // From the cursor, backward: the match under the cursor is not found again.
    DocHexTarget back(file.Path());
    back.editMode = true;
    // Going back from 0x2F, the nearest match covers 0x20 and 0x21. It is reported by its last
    // byte while the cursor goes to its first, so the next search continues below 0x20 and reaches
    // the match at 0.
    back.cursor = 0x2F;
    DialogScript local;
    local.Then(HexAnswer("MZ", kOptCaseSensitive | kOptBackward | kOptFromCursor));
    EXPECT_EQ(flows.Search(back), FlowResult::Done);
    EXPECT_EQ(back.shown.back().offset, 0x21);
    EXPECT_EQ(back.cursor, 0x20);  // on the match's first byte
    EXPECT_EQ(flows.SearchNext(back), FlowResult::Done);
    EXPECT_EQ(back.shown.back().offset, 0x01);
    EXPECT_EQ(flows.SearchNext(back), FlowResult::NotFound);
}

TEST_F(HexFlowTest, InvalidHexStringIsNeverSearchedAsText) {
    // The file holds the text itself, so a text search would find it.
    TempFile literal("xx4D  5Axx");
    DocHexTarget target(literal.Path());
    // In turn: two spaces between the bytes, a space at the end, three digits in one group, a
    // character that is no hexadecimal digit, and no text at all. One target serves all of them
    // because none may leave a match or a scanner behind.
    const char* invalid[] = {"4D  5A", "4D 5A ", "100", "0G", ""};
    for (const char* text : invalid) {
        SCOPED_TRACE(text);
        DialogScript local;
        local.Then(HexAnswer(text, kOptHexString));
        const FlowResult result = flows.Search(target);
        // An empty text counts as a cancelled dialog, not as a failed search, so no message box is
        // expected.
        if (*text == '\0') {
            EXPECT_EQ(result, FlowResult::Cancelled);
            continue;
        }
        EXPECT_EQ(result, FlowResult::NotFound);
        EXPECT_EQ(local.boxes.size(), 1u);
        EXPECT_TRUE(target.shown.empty());
        EXPECT_EQ(target.HexSearch(), nullptr);
    }
}

TEST_F(HexFlowTest, DosModeTextIsSearchedInTheDosSet) {
    view.dos = true;
    std::string shownAscii;
    // The wrapper reads the box before HexAnswer can change it, which shows that the dialog opens
    // with it on for a view in DOS mode.
    script.Then([&](QDialog& d) {
        shownAscii = Control<QCheckBox>(d, kCtlAsciiChars)->isChecked() ? "on" : "off";
        // The typed letter is E4 in the ANSI set but 84 in the DOS set, so the match at 0x40
        // proves that the pattern was converted before the scan.
        return HexAnswer("\xE4", kOptAsciiChars)(d);  // ANSI a-umlaut
    });
    EXPECT_EQ(flows.Search(view), FlowResult::Done);
    EXPECT_EQ(shownAscii, "on");
    EXPECT_EQ(view.shown.back().offset, 0x40);
}

TEST_F(HexFlowTest, SearchNextWithoutAScannerAndUnreadableFile) {
    // No search has been made yet, so there is no scanner to continue with. This is reported like
    // a failed search, with a message box.
    EXPECT_EQ(flows.SearchNext(view), FlowResult::NotFound);
    EXPECT_EQ(script.boxes.size(), 1u);

    DocHexTarget gone(file.Path());
    // The target was made while the file was there. Deleting the file only now makes the scan
    // itself fail, and no scanner may remain.
    unlink(file.Path().c_str());
    DialogScript local;
    local.Then(HexAnswer("MZ", 0));
    EXPECT_EQ(flows.Search(gone), FlowResult::NotFound);
    EXPECT_EQ(local.boxes.size(), 1u);
    EXPECT_EQ(gone.HexSearch(), nullptr);
}

TEST_F(HexFlowTest, ANewSearchDropsTheOldScanner) {
    script.Then(HexAnswer("MZ", 0));
    EXPECT_EQ(flows.Search(view), FlowResult::Done);
    ASSERT_NE(view.HexSearch(), nullptr);
    script.Then(HexAnswer("QQ", 0));
    // A failed new search leaves no scanner, not even the one from the search before, so there is
    // nothing to repeat. A failed SearchNext, in contrast, keeps its scanner.
    EXPECT_EQ(flows.Search(view), FlowResult::NotFound);
    EXPECT_EQ(view.HexSearch(), nullptr);
    EXPECT_FALSE(flows.CanSearchNext(view));
}

// The flows against the real hex control through its adapter.
TEST_F(HexFlowTest, TheHexControlShowsMatchesAndGoesToAddresses) {
    // The document is declared before the control that is given it, and so outlives it.
    HexDoc doc;
    HexEdit edit(nullptr, QRect(0, 0, 600, 400), doc,
                 QFontDatabase::systemFont(QFontDatabase::FixedFont), QColor(Qt::black),
                 QColor(Qt::darkBlue), QBrush(Qt::white), {});
    ASSERT_EQ(edit.OpenFile(file.Path().c_str()), HexOpenResult::Ok);
    edit.ToggleEditMode(false);
    HexEditSearchTarget target(edit);

    script.Then(HexAnswer("4D 5A", kOptHexString));
    EXPECT_EQ(flows.Search(target), FlowResult::Done);
    EXPECT_EQ(edit.SelStart(), 0);
    EXPECT_EQ(edit.SelEnd(), 2);
    EXPECT_FALSE(edit.CharPane());
    EXPECT_EQ(edit.CursorOffset(), 1);
    EXPECT_TRUE(edit.HasHexSearch());

    // Without kOptFromCursor the search starts at the top again, although the cursor is on byte 1.
    // Case is folded, so "mz" finds the "MZ" at 0.
    script.Then(HexAnswer("mz", 0));
    EXPECT_EQ(flows.Search(target), FlowResult::Done);
    EXPECT_EQ(edit.SelStart(), 0);
    EXPECT_TRUE(edit.CharPane());
    EXPECT_EQ(flows.SearchNext(target), FlowResult::Done);
    EXPECT_EQ(edit.SelStart(), 0x20);
    EXPECT_EQ(edit.SelEnd(), 0x22);
    EXPECT_TRUE(edit.CharPane());

    // 4f is the last byte of the file, the highest address the dialog accepts here.
    script.Then([](QDialog& d) {
        ReplaceComboText(Control<QComboBox>(d, kCtlGoToText), QStringLiteral("4f"));
        return PressEnter(d);
    });
    EXPECT_EQ(flows.GoTo(target), FlowResult::Done);
    EXPECT_EQ(edit.CursorOffset(), 0x4F);
    EXPECT_TRUE(script.boxes.empty());
}

// Go to and search past 4 GiB in the real control on a sparse 6 GiB file:
// the go-to box takes the nine-digit address, the searches start at the
// cursor and report 64-bit offsets.
TEST_F(HexFlowTest, GoToAndSearchPastFourGiB) {
    // The 5 is widened before the shift, as 5 << 30 does not fit a 32-bit int. The result is
    // 0x140000000, the address typed below.
    constexpr int64_t k5GiB = int64_t{5} << 30;
    FastTempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File("six.bin");
    ASSERT_TRUE(
        MakeSparseFile(path, int64_t{6} << 30, {{k5GiB + 0x30, "MZ"}, {k5GiB + 0x1000, "mz"}}));
    HexDoc doc;
    HexEdit edit(nullptr, QRect(0, 0, 600, 400), doc,
                 QFontDatabase::systemFont(QFontDatabase::FixedFont), QColor(Qt::black),
                 QColor(Qt::darkBlue), QBrush(Qt::white), {});
    ASSERT_EQ(edit.OpenFile(path.c_str()), HexOpenResult::Ok);
    edit.ToggleEditMode(false);
    HexEditSearchTarget target(edit);

    QString range;
    script.Then([&range](QDialog& d) {
        // The label is read before Enter, while the dialog is still open. 6 GiB is 0x180000000
        // bytes, so the last address is 17FFFFFFF.
        range = Control<QLabel>(d, kCtlGoToRange)->text();
        ReplaceComboText(Control<QComboBox>(d, kCtlGoToText), QStringLiteral("140000000"));
        return PressEnter(d);
    });
    EXPECT_EQ(flows.GoTo(target), FlowResult::Done);
    EXPECT_EQ(range, QStringLiteral("( 0 ... 17FFFFFFF )"));
    EXPECT_EQ(edit.CursorOffset(), k5GiB);

    // The cursor is at 5 GiB after the go-to, and the match starts 0x30 bytes further on. A
    // forward search leaves the cursor on the last byte of the match, hence 0x31.
    script.Then(HexAnswer("4D 5A", kOptHexString | kOptFromCursor));
    EXPECT_EQ(flows.Search(target), FlowResult::Done);
    EXPECT_EQ(edit.SelStart(), k5GiB + 0x30);
    EXPECT_EQ(edit.CursorOffset(), k5GiB + 0x31);

    // Backward, as text, from beyond the second match, then again.
    edit.MoveTo(kDumpHexFirstColumn, (k5GiB + 0x2000) / 16, false);
    // The case flag is not set, so "MZ" also matches the "mz" at 0x1000. A backward search leaves
    // the cursor on the first byte of the match, so the selection start and the cursor agree.
    script.Then(HexAnswer("MZ", kOptFromCursor | kOptBackward));
    EXPECT_EQ(flows.Search(target), FlowResult::Done);
    EXPECT_EQ(edit.SelStart(), k5GiB + 0x1000);
    EXPECT_EQ(edit.CursorOffset(), k5GiB + 0x1000);
    EXPECT_TRUE(edit.CharPane());
    EXPECT_EQ(flows.SearchNext(target), FlowResult::Done);
    EXPECT_EQ(edit.SelStart(), k5GiB + 0x30);
    EXPECT_EQ(edit.SelEnd(), k5GiB + 0x32);
    EXPECT_TRUE(script.boxes.empty());
}

}  // namespace
