// The toolbar button's state machine driven by real mouse events.
#include "app/BMButtonN.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <vector>

#include "app/AppIds.h"
#include "ui/app/UiDriver.h"

namespace {

// Sends presses, drags and releases to a BMButtonN on a small parent widget and checks what it
// reports through its Notify signal. The fixture stores each signal as one record, and Flags
// reduces the records to their flag values, so that a test can compare a whole gesture as one
// sequence. The flags are bits: a single report can both clear the hint and run the command. The
// last test needs no widget and checks the pixels of the grayed picture directly.
struct Report {
    int controlId;
    int command;
    int flags;
};

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent_.resize(200, 60);
        QPixmap bitmap(19, 17);
        bitmap.fill(Qt::black);
        button_ = new BMButtonN(&parent_, kCmdOpen, 502, 35, 1, bitmap);
        // parent_ serves as the context object, so Qt drops the connection when it is destroyed.
        // The lambda appends to reports_, which a test may empty between two gestures.
        QObject::connect(button_, &BMButtonN::Notify, &parent_, [this](int id, int cmd, int flags) {
            reports_.push_back({id, cmd, flags});
        });
        parent_.show();
        ui::Settle();
    }

    std::vector<int> Flags() const {
        std::vector<int> out;
        for (const Report& r : reports_) {
            out.push_back(r.flags);
        }
        return out;
    }

    QWidget parent_;
    // Not deleted here: the button is created with parent_ as its parent and relies on Qt's
    // ownership of children.
    BMButtonN* button_ = nullptr;
    std::vector<Report> reports_;
    // Both points are in the button's own coordinates. The button measures 24 by 22, so (10, 10)
    // lies on it and (100, 40) is beyond its right and lower edges.
    const QPoint inside_{10, 10};
    const QPoint outside_{100, 40};
};

TEST_F(ButtonTest, SizeIsBitmapPlusFrame) {
    // The 19 by 17 bitmap grows by 5 pixels each way: 19 + 5 = 24 and 17 + 5 = 22.
    EXPECT_EQ(button_->geometry(), QRect(35, 1, 24, 22));
    EXPECT_EQ(button_->objectName(), "BMButtonN");
}

TEST_F(ButtonTest, ClickShowsHintThenRunsAndClears) {
    ui::Press(button_, inside_);
    EXPECT_TRUE(button_->IsPressed());
    ui::Release(button_, inside_);
    EXPECT_FALSE(button_->IsPressed());
    ASSERT_EQ(reports_.size(), 2u);
    EXPECT_EQ(reports_[0].controlId, 502);
    EXPECT_EQ(reports_[0].command, kCmdOpen);
    EXPECT_EQ(Flags(), (std::vector<int>{kButtonShowHint, kButtonClearHint | kButtonRun}));
}

TEST_F(ButtonTest, DragOffAndReleaseRunsNothing) {
    ui::Press(button_, inside_);
    ui::DragTo(button_, outside_);
    EXPECT_FALSE(button_->IsPressed());
    ui::DragTo(button_, QPoint(120, 45));  // further moves outside report nothing more
    // The hint was already cleared when the mouse left, so a release outside adds no third report.
    ui::Release(button_, outside_);
    EXPECT_EQ(Flags(), (std::vector<int>{kButtonShowHint, kButtonClearHint}));
}

TEST_F(ButtonTest, DragBackShowsHintAgainAndReleaseRuns) {
    ui::Press(button_, inside_);
    ui::DragTo(button_, outside_);
    ui::DragTo(button_, inside_);
    // The mouse button is still held, so coming back presses the button again and the release
    // counts as a click.
    EXPECT_TRUE(button_->IsPressed());
    ui::Release(button_, inside_);
    EXPECT_EQ(Flags(), (std::vector<int>{kButtonShowHint, kButtonClearHint, kButtonShowHint,
                                         kButtonClearHint | kButtonRun}));
}

TEST_F(ButtonTest, GrayButtonShowsHintButNeverRuns) {
    button_->Gray();
    ui::Press(button_, inside_);
    EXPECT_FALSE(button_->IsPressed());
    ui::Release(button_, inside_);
    EXPECT_EQ(Flags(), (std::vector<int>{kButtonShowHint, kButtonClearHint}));

    // The second gesture is checked on its own. Coming back onto a gray button shows the hint
    // again, but the final report still lacks kButtonRun.
    reports_.clear();
    ui::Press(button_, inside_);
    ui::DragTo(button_, outside_);
    ui::DragTo(button_, inside_);
    ui::Release(button_, inside_);
    EXPECT_EQ(Flags(), (std::vector<int>{kButtonShowHint, kButtonClearHint, kButtonShowHint,
                                         kButtonClearHint}));
}

TEST_F(ButtonTest, GrayingAPressedButtonDrawsItRaised) {
    ui::Press(button_, inside_);
    ASSERT_TRUE(button_->IsPressed());
    button_->Gray();
    EXPECT_FALSE(button_->IsPressed());
    EXPECT_FALSE(button_->IsEnabled());
    // The release ends the gesture while the button is still gray, so enabling it afterwards must
    // not bring the pressed look back.
    ui::Release(button_, inside_);
    button_->Enable();
    EXPECT_TRUE(button_->IsEnabled());
    EXPECT_FALSE(button_->IsPressed());
}

TEST(ButtonGraying, OnlyDarkPartsShowDithered) {
    QImage bitmap(4, 2, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    // Two dark pixels side by side fall on different cells of the dither pattern, which is why one
    // stays visible and the other takes the face colour.
    bitmap.setPixel(0, 0, qRgb(0, 0, 0));
    bitmap.setPixel(1, 0, qRgb(0, 0, 0));
    const QImage gray = BMButtonN::GrayedImage(bitmap);
    const QRgb face = qRgb(192, 192, 192);
    EXPECT_EQ(gray.pixel(0, 0), qRgb(128, 128, 128));  // dark source, dark pattern cell
    EXPECT_EQ(gray.pixel(1, 0), face);                 // dark source, white pattern cell
    EXPECT_EQ(gray.pixel(2, 0), face);                 // light source disappears
    EXPECT_EQ(gray.pixel(0, 1), face);
}

}  // namespace
