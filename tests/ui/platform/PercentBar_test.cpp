// PercentBar: value limits, the bar's extent in pixels, and a lower value
// painted over a longer bar.
#include "platform/ui/PercentBar.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Pure red, so that the exact comparison in IsRed cannot match text, background or frame.
const QColor kRed(255, 0, 0);
constexpr int kWidth = 212;  // inner field of 200 pixels
constexpr int kHeight = 30;
// Row 23. The bar covers rows 6 to 24 at this height, so the row lies inside it.
constexpr int kRow = kHeight / 2 + 8;  // below the text

// A bar inside a shown parent. The parent owns the bar, which is why the raw pointer is not
// deleted here.
struct Bar {
    QWidget parent;
    PercentBar* bar;
    explicit Bar(bool visible = true) : bar(new PercentBar(&parent, kRed, visible)) {
        parent.resize(kWidth + 20, kHeight + 20);
        bar->setGeometry(10, 10, kWidth, kHeight);
        parent.show();
        QApplication::processEvents();
    }
    // grab() makes the widget paint itself, so a call also serves to force a paint.
    QImage Picture() const { return bar->grab().toImage(); }
};

bool IsRed(const QImage& img, int x, int y) {
    return QColor(img.pixel(x, y)) == kRed;
}

TEST(PercentBar, ValuesStayWithinZeroAndHundred) {
    struct Step {
        bool add;
        int value;
        int expected;
    };
    // The steps run on one bar and build on each other: 95 plus 10 is cut to 100, and the later
    // additions start from there.
    const Step steps[] = {
        {false, 150, 100}, {false, -5, 0},   {false, 95, 95}, {true, 10, 100},
        {true, 10, 100},   {true, -50, 100},  // once at 100 additions change nothing
    };
    Bar b;
    for (const Step& s : steps) {
        if (s.add) {
            b.bar->AddPercent(s.value);
        } else {
            b.bar->SetPercent(s.value);
        }
        EXPECT_EQ(b.bar->GetPercent(), s.expected) << s.value;
        EXPECT_EQ(b.bar->Text(), QString::number(s.expected) + " %");
    }
}

// SetPercent(-5) gives 0, but AddPercent takes 0 to -20 without a clamp.
TEST(PercentBar, AddPercentHasNoLowerLimit) {
    Bar b;
    b.bar->AddPercent(-20);
    EXPECT_EQ(b.bar->GetPercent(), -20);
}

// The bar starts at column 6 and has one column more than its share of the 200 inner pixels:
// columns 6 to 206 at 100 %. BarRight() is the column after the last one, 207.
TEST(PercentBar, BarExtentAtZeroAndAtHundred) {
    Bar b;
    QImage img = b.Picture();
    EXPECT_TRUE(IsRed(img, 6, kRow));  // one column at 0 %
    EXPECT_FALSE(IsRed(img, 7, kRow));
    EXPECT_FALSE(IsRed(img, 5, kRow));
    b.bar->SetPercent(100);
    img = b.Picture();
    EXPECT_TRUE(IsRed(img, kWidth - 6, kRow));
    EXPECT_FALSE(IsRed(img, kWidth - 5, kRow));
    EXPECT_TRUE(IsRed(img, 6, 6));
    EXPECT_TRUE(IsRed(img, 6, kHeight - 6));
    EXPECT_FALSE(IsRed(img, 6, kHeight - 5));
    EXPECT_EQ(b.bar->BarRight(), kWidth - 5);
}

TEST(PercentBar, HalvesRoundAwayFromZero) {
    Bar b;
    b.bar->resize(13 + 12, kHeight);  // 13 inner pixels: 50 % is 6.5
    QApplication::processEvents();
    // The picture is not needed; the call paints the bar at its new size before the value changes.
    b.Picture();
    b.bar->SetPercent(50);
    EXPECT_EQ(b.bar->BarRight(), 7 + 7);
}

TEST(PercentBar, LowerValueLeavesTheLongerBarUntilReset) {
    Bar b;
    b.Picture();
    b.bar->SetPercent(80);
    b.bar->SetPercent(30);
    QImage img = b.Picture();
    // 6 + 148 - 12 = column 142. The bar for 80 % ends before column 167 and one for 30 % before
    // 67, so red here can come only from the longer bar.
    const int at70 = 6 + kWidth * 70 / 100 - 12;
    EXPECT_TRUE(IsRed(img, at70, kRow));
    EXPECT_EQ(b.bar->Text(), "30 %");
    b.bar->Reset();
    QApplication::processEvents();
    img = b.Picture();
    EXPECT_FALSE(IsRed(img, at70, kRow));
    EXPECT_EQ(b.bar->GetPercent(), 0);
}

TEST(PercentBar, InvisibleBarPaintsNothing) {
    Bar b(false);
    // At 100 % a visible bar would fill this row between its margins, so the samples would hit it.
    b.bar->SetPercent(100);
    const QImage img = b.Picture();
    for (int x = 0; x < kWidth; x += 7) {
        EXPECT_FALSE(IsRed(img, x, kRow)) << x;
        EXPECT_NE(QColor(img.pixel(x, 0)), QColor(Qt::black)) << x;  // no frame either
    }
}

}  // namespace
