/*
 * Keeps a percentage and draws it as a bar with centred text into an off-screen image, which
 * painting then copies to the widget. A changed value is drawn straight into that image and a
 * repaint requested, while a reset or resize only marks the image stale, so that the next paint
 * rebuilds the field before the bar. When the bar is not shown, the value still changes but
 * nothing is drawn, so the stored text and right edge stay at their initial values.
 */
#include "platform/ui/PercentBar.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace {

constexpr int kMaxPercent = 100;
constexpr int kInset = 6;            // the bar's field inside the bevel
constexpr int kBarLeftExtra = 7;     // barRight = scaled value + 7
constexpr int kInitialBarRight = 6;  // before anything was drawn
const QColor kLightGrey(192, 192, 192);
const QColor kShadow(129, 129, 129);
constexpr int kHintWidth = 220;
constexpr int kHintHeight = 30;

}  // namespace

PercentBar::PercentBar(QWidget* parent, QColor colour, bool visible)
    : QWidget(parent),
      shown_(visible),
      colour_(colour),
      text_(QStringLiteral("0 %")),
      barRight_(kInitialBarRight) {
    setObjectName(QStringLiteral("PERCENT"));
    // Set only for a shown bar, whose image covers the whole widget; a hidden one paints nothing,
    // so Qt must still fill its background.
    setAttribute(Qt::WA_OpaquePaintEvent, visible);
}

QSize PercentBar::sizeHint() const {
    return {kHintWidth, kHintHeight};
}

void PercentBar::AddPercent(int delta) {
    if (percent_ >= kMaxPercent) {
        return;
    }
    percent_ += delta;
    if (percent_ > kMaxPercent) {
        percent_ = kMaxPercent;
    }
    if (shown_) {
        DrawBarAndText();
    }
}

void PercentBar::SetPercent(int value) {
    const int limited = value < 0 ? 0 : (value > kMaxPercent ? kMaxPercent : value);
    if (limited == percent_) {
        return;
    }
    percent_ = limited;
    if (shown_) {
        DrawBarAndText();
    }
}

void PercentBar::Reset() {
    percent_ = 0;
    // The image never loses old bar columns by drawing a lower value, so the field has to be
    // rebuilt.
    fieldStale_ = true;
    update(rect().adjusted(kInset, kInset, -kInset, -kInset));
}

void PercentBar::resizeEvent(QResizeEvent*) {
    fieldStale_ = true;
}

void PercentBar::paintEvent(QPaintEvent*) {
    if (!shown_) {
        return;
    }
    if (fieldStale_ || canvas_.size() != size()) {
        PaintField();
    }
    QPainter p(this);
    p.drawImage(0, 0, canvas_);
}

// The whole control: light-grey face in a black frame, a sunken two-pixel
// bevel, then the bar and the text.
void PercentBar::PaintField() {
    canvas_ = QImage(size(), QImage::Format_RGB32);
    fieldStale_ = false;
    const int w = width();
    const int h = height();
    {
        // The inner scope ends this painter before DrawBarAndText opens its own, since an image
        // takes one active painter at a time.
        QPainter p(&canvas_);
        p.setPen(Qt::black);
        p.setBrush(kLightGrey);
        p.drawRect(0, 0, w - 1, h - 1);
        p.setPen(kShadow);
        p.drawLine(4, 4, 4, h - 4 - 1);
        p.drawLine(4, 4, w - 4 - 1, 4);
        p.drawLine(5, 4, 5, h - 5 - 1);
        p.drawLine(5, 5, w - 5 - 1, 5);
        p.setPen(Qt::white);
        p.drawLine(5, h - 5, w - 4 - 1, h - 5);
        p.drawLine(w - 5, 5, w - 5, h - 5 - 1);
        p.drawLine(6, h - 6, w - 5 - 1, h - 6);
        p.drawLine(w - 6, 6, w - 6, h - 6 - 1);
    }
    // The new field holds no text, so there is no old extent to erase.
    textExtent_ = QSize();
    DrawBarAndText();
}

void PercentBar::DrawBarAndText() {
    if (canvas_.size() != size()) {
        // Not painted yet: the next paint draws the field with this value.
        fieldStale_ = true;
        update();
        return;
    }
    const int w = width();
    const int h = height();
    QPainter p(&canvas_);
    // Grey goes over the old text first, then the bar restores its part of that area, and the new
    // text comes last.
    p.fillRect(w / 2 - textExtent_.width() / 2, h / 2 - textExtent_.height() / 2,
               textExtent_.width(), textExtent_.height(), kLightGrey);
    // At width 220 and 42 %, 42 * 208 / 100 rounds to 87, so barRight_ is 94 and columns 6 to 93
    // are filled.
    barRight_ =
        static_cast<int>(std::lround(percent_ * (w - 2.0 * kInset) / kMaxPercent)) + kBarLeftExtra;
    // Columns 6 .. barRight - 1 and rows 6 .. h - 6: one column at 0 %, up
    // to w - 6 at 100 %.
    p.fillRect(QRect(kInset, kInset, barRight_ - kInset, h - 5 - kInset), colour_);
    text_ = QString::number(percent_) + QStringLiteral(" %");
    const QFontMetrics metrics(font());
    textExtent_ = QSize(metrics.horizontalAdvance(text_), metrics.height());
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(w / 2 - textExtent_.width() / 2, h / 2 - textExtent_.height() / 2 + metrics.ascent(),
               text_);
    p.end();
    update();
}
