/*
 * Covers the primary screen with blue bands and a logo, and runs the install dialog in front of
 * them. The first show event queues StartDialog, which creates the dialog; when that finishes, the
 * backdrop closes, and by Qt's default the last window closing ends the event loop. The logo is
 * drawn once and each repaint reuses the pixmap.
 */
#include "setup/ui/SetupBackdrop.h"

#include "setup/ui/InstallDialog.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

namespace setup {

namespace {

constexpr int kBandCount = 10;
constexpr int kBandStart = 255;
constexpr int kBandStep = 23;
constexpr int kColourValues = 256;
constexpr QPoint kLogoAt(30, 6);

}  // namespace

int BandBlue(int index) {
    // In C++ the remainder of a negative number is negative, so 256 is added and the remainder
    // taken again: index 12 gives 255 - 276 = -21, then 235.
    return ((kBandStart - kBandStep * index) % kColourValues + kColourValues) % kColourValues;
}

QPixmap SetupLogo() {
    QPixmap logo(kLogoWidth, kLogoHeight);
    logo.fill(QColor(0, 0, 128));
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    // A quill across a small pool: the mark; the name beside it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 128, 128));
    p.drawEllipse(QRect(6, 28, 34, 10));
    QPainterPath quill;
    quill.moveTo(12, 34);
    quill.cubicTo(18, 20, 30, 8, 40, 4);
    quill.cubicTo(36, 14, 26, 26, 12, 34);
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(quill);
    p.setPen(QPen(QColor(192, 192, 192), 1));
    p.drawLine(QPoint(13, 33), QPoint(38, 6));
    QFont font;
    font.setPixelSize(26);
    font.setBold(true);
    font.setItalic(true);
    p.setFont(font);
    // The black copy, two pixels right and down, must be drawn first to lie under the yellow text
    // as its shadow.
    p.setPen(QColor(0, 0, 0));
    p.drawText(QRect(52, 2, kLogoWidth - 54, kLogoHeight - 2), Qt::AlignVCenter,
               QStringLiteral("Tarn Quillet"));
    p.setPen(QColor(255, 255, 0));
    p.drawText(QRect(50, 0, kLogoWidth - 54, kLogoHeight - 2), Qt::AlignVCenter,
               QStringLiteral("Tarn Quillet"));
    font.setPixelSize(12);
    font.setBold(false);
    p.setFont(font);
    p.setPen(QColor(255, 255, 255));
    p.drawText(QRect(0, 0, kLogoWidth - 8, kLogoHeight - 4), Qt::AlignRight | Qt::AlignBottom,
               QStringLiteral("Setup"));
    return logo;
}

SetupBackdrop::SetupBackdrop(bool forEveryone) : logo_(SetupLogo()), forEveryone_(forEveryone) {
    setObjectName(QStringLiteral("TQ_Setup"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Qt then skips erasing the background, so paintEvent has to fill the whole window itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(screen->geometry());
    }
}

SetupBackdrop::~SetupBackdrop() {
    // Deleted while the backdrop it was given still exists. The QPointer is null if the dialog was
    // never made or has already gone, and deleting null does nothing.
    delete dialog_;
}

void SetupBackdrop::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int h = height();
    // At least one pixel, or the loop would not advance in a window under ten pixels high. A
    // height of 1085 gives bands of 108 and leaves a partial eleventh, with blue 25.
    const int band = std::max(1, h / kBandCount);
    for (int top = 0, i = 0; top < h; top += band, ++i) {
        painter.fillRect(0, top, width(), band, QColor(0, 0, BandBlue(i)));
    }
    painter.drawPixmap(kLogoAt, logo_);
}

void SetupBackdrop::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window can be shown more than once, but the dialog must start once. The zero timer delays
    // it until control is back in the event loop.
    if (!dialogShown_) {
        dialogShown_ = true;
        QTimer::singleShot(0, this, &SetupBackdrop::StartDialog);
    }
}

void SetupBackdrop::StartDialog() {
    dialog_ = new InstallDialog(this, forEveryone_);
    dialog_->setWindowModality(Qt::ApplicationModal);
    connect(dialog_, &QDialog::finished, this, &QWidget::close);
    dialog_->show();
}

}  // namespace setup
