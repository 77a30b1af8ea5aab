// The hex search flows on a real HexEdit through its search target: a hex
// string shown in the hex pane, a text in the character pane, and searching
// again from the cursor (edit mode) or after the last match (view mode).
#include <QCheckBox>
#include <QComboBox>
#include <cstring>

#include "HexEditFixture.h"
#include "editor/ui/ResourceIds.h"
#include "hex/ui/HexEditSearchTarget.h"
#include "platform/ui/Dialogs.h"
#include "search/FileScanner.h"
#include "search/SearchOpts.h"
#include "search/ui/SearchDialog.h"
#include "search/ui/SearchDialogIds.h"
#include "search/ui/SearchFlows.h"
#include "search/ui/SearchHistories.h"

namespace {

// "MZ" at three places of a file of zeros, the last two below the first screen.
constexpr int32_t kFirst = 0x10;
constexpr int32_t kSecond = 0x4000;
constexpr int32_t kThird = 0x7000;
constexpr size_t kTargetFileSize = 0x8000;
constexpr int32_t kPatternLength = 2;

class HexEditSearchTargetTest : public HexEditTest {
protected:
    void OpenMarked() {
        std::vector<uint8_t> bytes(kTargetFileSize, 0);
        for (const int32_t at : {kFirst, kSecond, kThird})
            std::memcpy(bytes.data() + at, "MZ", kPatternLength);
        Open(bytes);
    }

    // Runs a flow with the search dialog answered with text and the option
    // boxes of flags; message boxes are counted.
    FlowResult Run(FlowResult (SearchFlows::*flow)(HexSearchTarget&), const QString& text = {},
                   uint16_t flags = 0) {
        const ScopedDialogHandlers answers(
            [this](const MessageBoxRequest& box) {
                boxes_.push_back(box);
                return kIdOk;
            },
            [&text, flags](QDialog& dialog) {
                auto* search = qobject_cast<SearchDialog*>(&dialog);
                if (search == nullptr) {
                    ADD_FAILURE() << "unexpected dialog";
                    return static_cast<int>(QDialog::Rejected);
                }
                search->FindCombo()->setEditText(text);
                const std::pair<int, uint16_t> boxes[] = {{kCtlFromCursor, kOptFromCursor},
                                                          {kCtlBackward, kOptBackward},
                                                          {kCtlCaseSensitive, kOptCaseSensitive},
                                                          {kCtlHexOrConfirm, kOptHexString}};
                for (const auto& [id, flag] : boxes) {
                    if (QCheckBox* box = search->Box(id)) {
                        box->setChecked((flags & flag) != 0);
                    }
                }
                search->accept();
                return static_cast<int>(QDialog::Accepted);
            });
        HexEditSearchTarget target(*edit_);
        return (flows_.*flow)(target);
    }

    void ExpectSelected(int32_t first, int64_t cursor, bool charPane) const {
        EXPECT_EQ(edit_->SelStart(), first);
        EXPECT_EQ(edit_->SelEnd(), first + kPatternLength);
        EXPECT_EQ(edit_->CursorOffset(), cursor);
        EXPECT_EQ(edit_->CharPane(), charPane);
        const int64_t line = first / 16;
        EXPECT_GE(line, edit_->YPos());
        EXPECT_LE(line, edit_->YPos() + edit_->YPage());
    }

    std::vector<MessageBoxRequest> boxes_;
    SearchOpts opts_;
    SearchHistories histories_;
    SearchFlows flows_{opts_, histories_, nullptr, {}};
};

TEST_F(HexEditSearchTargetTest, AHexStringIsFoundInTheHexPaneAndSearchedAgainFromTheCursor) {
    OpenMarked();
    EnterEditMode();
    ASSERT_EQ(Run(&SearchFlows::Search, "4d 5a", kOptHexString), FlowResult::Done);
    ExpectSelected(kFirst, kFirst + 1, false);
    ASSERT_TRUE(edit_->HasHexSearch());
    EXPECT_EQ(Run(&SearchFlows::SearchNext), FlowResult::Done);
    ExpectSelected(kSecond, kSecond + 1, false);
    // Searching again starts from wherever the user put the cursor.
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Run(&SearchFlows::SearchNext), FlowResult::NotFound);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, OperationCaption(kStrCapSearch));
    EXPECT_TRUE(edit_->HasHexSearch()) << "a failing search again keeps the scanner";
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Run(&SearchFlows::SearchNext), FlowResult::Done);
    ExpectSelected(kFirst, kFirst + 1, false);
}

TEST_F(HexEditSearchTargetTest, ATextIsFoundInTheCharacterPaneBackward) {
    OpenMarked();
    EnterEditMode();
    ASSERT_EQ(Run(&SearchFlows::Search, "mz", kOptBackward), FlowResult::Done);
    ExpectSelected(kThird, kThird, true);
    EXPECT_EQ(Run(&SearchFlows::SearchNext), FlowResult::Done);
    ExpectSelected(kSecond, kSecond, true);
    // Case-sensitive, the lower-case text is not there: the scanner goes.
    EXPECT_EQ(Run(&SearchFlows::Search, "mz", kOptCaseSensitive), FlowResult::NotFound);
    EXPECT_FALSE(edit_->HasHexSearch());
}

TEST_F(HexEditSearchTargetTest, InViewModeSearchingAgainGoesOnAfterTheLastMatch) {
    OpenMarked();
    ASSERT_EQ(Run(&SearchFlows::Search, "MZ"), FlowResult::Done);
    EXPECT_EQ(edit_->SelStart(), kFirst);
    EXPECT_EQ(Run(&SearchFlows::SearchNext), FlowResult::Done);
    EXPECT_EQ(edit_->SelStart(), kSecond);
    EXPECT_EQ(edit_->YPos(), kSecond / 16);
    EXPECT_EQ(Run(&SearchFlows::SearchNext), FlowResult::Done);
    EXPECT_EQ(edit_->SelStart(), kThird);
    EXPECT_EQ(Run(&SearchFlows::SearchNext), FlowResult::NotFound);
    // Another file ends the search.
    WriteFile("other.bin", {'M', 'Z'});
    ASSERT_EQ(edit_->OpenFile(PathOf("other.bin").c_str()), HexOpenResult::Ok);
    EXPECT_FALSE(edit_->HasHexSearch());
}

}  // namespace
