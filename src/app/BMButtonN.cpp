// Toolbar button: the press/drag-off/drag-back/release state machine and its
// three-dimensional frame.
#include "app/BMButtonN.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>

#include "app/AppIds.h"

namespace {

// A bitmap 24 pixels wide gives a button of 29. Drawn at 2 it leaves 3 pixels on the far side, and
// drawn at 3, when pressed, it leaves 2.
constexpr int kFrameExtra = 5;  // 1 outline + 2 bevel on each side, minus overlap
constexpr int kPatternSize = 8;
const QColor kFace(192, 192, 192);
const QColor kDarkGray(128, 128, 128);
const QColor kLightGray(192, 192, 192);

QRgb PatternAt(int x, int y) {
    return ((x + y) % 2 == 0) ? kDarkGray.rgb() : qRgb(255, 255, 255);
}

}  // namespace

BMButtonN::BMButtonN(QWidget* parent, int command, int controlId, int x, int y,
                     const QPixmap& bitmap)
    : QWidget(parent), command_(command), controlId_(controlId), bitmap_(bitmap) {
    setObjectName(QStringLiteral("BMButtonN"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kFace);
    setPalette(pal);
    // Mixed once here, pixel by pixel, so that painting only has to pick one of two finished
    // pictures.
    grayed_ = QPixmap::fromImage(GrayedImage(bitmap_.toImage()));
    setGeometry(x, y, bitmap_.width() + kFrameExtra, bitmap_.height() + kFrameExtra);
    show();
}

// Works on each colour channel with the face value 192. Under a white pattern pixel the result is
// 192 whatever the source. Under a dark gray one (128) a black source gives 192 & 128 = 128, and a
// white source gives 192. Black areas thus alternate between 128 and 192, and white areas vanish
// into the face.
QImage BMButtonN::GrayedImage(const QImage& bitmap) {
    QImage src = bitmap.convertToFormat(QImage::Format_RGB32);
    QImage out(src.size(), QImage::Format_RGB32);
    const QRgb dest = kFace.rgb();
    for (int y = 0; y < src.height(); ++y) {
        for (int x = 0; x < src.width(); ++x) {
            const QRgb s = src.pixel(x, y);
            // The pattern size is even, so the remainder keeps the parity of x and y and the
            // checkerboard continues without a seam from tile to tile.
            const QRgb p = PatternAt(x % kPatternSize, y % kPatternSize);
            const QRgb mixed =
                qRgb(qRed(dest) & (qRed(p) | qRed(s)), qGreen(dest) & (qGreen(p) | qGreen(s)),
                     qBlue(dest) & (qBlue(p) | qBlue(s)));
            out.setPixel(x, y, mixed);
        }
    }
    return out;
}

void BMButtonN::Enable() {
    if (!enabled_) {
        enabled_ = true;
        update();
    }
}

// Graying during a press leaves captured_ and left_ alone, so the release is still handled and can
// clear the hint, but without kButtonRun.
void BMButtonN::Gray() {
    if (enabled_) {
        enabled_ = false;
        pressed_ = false;
        update();
    }
}

// The button is the context object of the queued call, so a call still waiting when the button is
// deleted is dropped.
void BMButtonN::Post(int flags) {
    // Posted, as the parent handles it after the mouse message is done.
    QMetaObject::invokeMethod(
        this, [this, flags] { emit Notify(controlId_, command_, flags); }, Qt::QueuedConnection);
}

void BMButtonN::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (enabled_) {
        pressed_ = true;
        update();
    }
    // The widget keeps the implicit mouse grab until release, also when gray.
    captured_ = true;
    Post(kButtonShowHint);
}

void BMButtonN::mouseMoveEvent(QMouseEvent* event) {
    if (!captured_) {
        return;
    }
    // During the grab, moves arrive from outside the button too. left_ remembers that the pointer
    // is out, so each crossing of the edge posts one message however many moves follow.
    const bool inside = rect().contains(event->position().toPoint());
    if (!inside) {
        if (enabled_ && pressed_) {
            pressed_ = false;
            update();
            Post(kButtonClearHint);
            left_ = true;
        } else if (!enabled_ && !left_) {
            Post(kButtonClearHint);
            left_ = true;
        }
    } else if (left_) {
        if (enabled_) {
            pressed_ = true;
            update();
        }
        left_ = false;
        Post(kButtonShowHint);
    }
}

void BMButtonN::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !captured_) {
        return;
    }
    // A release inside an enabled button posts 0x0002 | 0x0010 = 0x0012, and one inside a gray
    // button posts 0x0002. After a drag off the button nothing is posted, as leaving already
    // cleared the hint.
    int flags = kButtonClearHint;
    if (enabled_) {
        pressed_ = false;
        update();
        if (!left_) {
            flags |= kButtonRun;
        }
    }
    captured_ = false;
    if (!left_) {
        Post(flags);
    }
    left_ = false;
}

void BMButtonN::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.setPen(Qt::black);
    // The outline lines stop one pixel short of each end, which leaves the four corner pixels in
    // the face colour.
    painter.drawLine(1, 0, w - 2, 0);
    painter.drawLine(w - 1, 1, w - 1, h - 2);
    painter.drawLine(w - 2, h - 1, 1, h - 1);
    painter.drawLine(0, h - 2, 0, 1);
    if (pressed_) {
        painter.setPen(kDarkGray);
        painter.drawLine(1, h - 2, 1, 1);
        painter.drawLine(1, 1, w - 1, 1);
        painter.setPen(kLightGray);
        painter.drawRect(2, 2, w - 5, h - 5);
        painter.drawPixmap(3, 3, bitmap_);
        return;
    }
    painter.setPen(kDarkGray);
    painter.drawLine(2, h - 3, w - 3, h - 3);
    painter.drawLine(w - 3, h - 3, w - 3, 1);
    painter.drawLine(w - 2, 1, w - 2, h - 2);
    painter.drawLine(w - 2, h - 2, 0, h - 2);
    // White comes after dark gray and so wins the pixels at the top right where the two edges
    // meet.
    painter.setPen(Qt::white);
    painter.drawLine(1, h - 3, 1, 1);
    painter.drawLine(1, 1, w - 2, 1);
    painter.drawPixmap(2, 2, enabled_ ? bitmap_ : grayed_);
}
