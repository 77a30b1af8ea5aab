/*
 * Shows the help text in a scroll area whose bars count lines and characters instead of pixels.
 * The constructor loads the lines, measures the font and sets the scroll ranges; painting and
 * LinePosition then turn scroll values into pixels through charWidth_ and lineHeight_. Resizing
 * changes only the page steps.
 */
#include "setup/ui/SetupHelpWindow.h"

#include "setup/SetupStrings.h"

#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

// Stands outside the namespace because Q_INIT_RESOURCE declares a function that must be global.
// The static makes the registration run once, however often the lines are asked for.
static void RegisterSetupResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(setup);
        return true;
    }();
    (void)registered;
}

namespace setup {

namespace {

constexpr const char* kHelpResource = ":/setup/help.txt";
constexpr QChar kHeadingMark = QLatin1Char('~');
constexpr const char* kHelpFace = "Arial";
constexpr int kHelpPixelHeight = 12;
constexpr int kTextLeft = 6;
constexpr int kSizeNumerator = 2;
constexpr int kSizeDenominator = 3;
constexpr int kExtraWidth = 22;
constexpr int kOffsetDivisor = 6;
constexpr int kOffset = 40;

}  // namespace

QStringList SetupHelpLines() {
    RegisterSetupResources();
    QFile file{QLatin1String(kHelpResource)};
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QString text = QString::fromUtf8(file.readAll());
    // The file's own last line end ends the last line; it starts none.
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    return text.split(QLatin1Char('\n'));
}

SetupHelpWindow::SetupHelpWindow(QWidget* owner) : QAbstractScrollArea(owner) {
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    // The program ends with the install dialog, whether or not help is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setObjectName(QStringLiteral("SetupHelpWindow"));
    setWindowTitle(QString::fromStdString(SetupString(kStrHelpCaption)));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    const QScreen* screen = owner != nullptr && owner->screen() != nullptr
                                ? owner->screen()
                                : QGuiApplication::primaryScreen();
    // Without any screen a size of 640 x 480 is assumed. On 1920 x 1080 the window is placed at
    // 360, 220 with a size of 1302 x 720.
    const QSize s = screen != nullptr ? screen->geometry().size() : QSize(640, 480);
    setGeometry(s.width() / kOffsetDivisor + kOffset, s.height() / kOffsetDivisor + kOffset,
                s.width() * kSizeNumerator / kSizeDenominator + kExtraWidth,
                s.height() * kSizeNumerator / kSizeDenominator);

    normal_ = QFont(QLatin1String(kHelpFace));
    normal_.setPixelSize(kHelpPixelHeight);
    normal_.setWeight(QFont::Normal);
    bold_ = normal_;
    bold_.setWeight(QFont::Bold);
    // Both fonts share the measures of the bold one, so headings and plain lines lie on the same
    // grid. The lower limit of 1 matters because both values are used as divisors.
    const QFontMetrics metrics(bold_);
    charWidth_ = std::max(1, metrics.averageCharWidth());
    lineHeight_ = std::max(1, metrics.height() + metrics.leading());

    lines_ = SetupHelpLines();
    qsizetype longest = 0;
    for (const QString& line : lines_) {
        longest = std::max(longest, line.size());
    }
    // The ranges run to the full counts, so the text can be scrolled out of view: with 50 lines
    // the top line may be 50, where no line is left to draw. The longest line is counted in
    // characters, including a heading mark.
    horizontalScrollBar()->setRange(0, static_cast<int>(longest));
    verticalScrollBar()->setRange(0, static_cast<int>(lines_.size()));
    UpdatePageSteps();
}

int SetupHelpWindow::TopLine() const {
    return verticalScrollBar()->value();
}

int SetupHelpWindow::LeftColumn() const {
    return horizontalScrollBar()->value();
}

QPoint SetupHelpWindow::LinePosition(int index) const {
    // Scrolled 3 columns with a character width of 7, a line starts at 6 - 21 = -15; lines above
    // the top line get a negative y.
    return {kTextLeft - LeftColumn() * charWidth_, (index - TopLine()) * lineHeight_};
}

void SetupHelpWindow::UpdatePageSteps() {
    // One page is the number of whole lines or columns that fit, and at least 1 so that paging
    // still moves in a tiny window.
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height() / lineHeight_));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width() / charWidth_));
}

void SetupHelpWindow::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdatePageSteps();
}

void SetupHelpWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setBackgroundMode(Qt::TransparentMode);
    // Draws only the rows touched by the area to be repainted. With a line height of 15 and an
    // area from y 20 to 49, the rows are 1 to 4; the last is rounded up so that a partly covered
    // row is not missed.
    const QRect area = event->rect();
    const int first = area.top() / lineHeight_;
    const int last = (area.bottom() + lineHeight_ - 1) / lineHeight_;
    for (int row = first; row <= last; ++row) {
        const int index = row + TopLine();
        // Rows below the end of the text stay empty.
        if (index < 0 || index >= lines_.size()) {
            continue;
        }
        QString line = lines_[index];
        const bool heading = line.startsWith(kHeadingMark);
        // The mark only selects the font and is taken off the local copy, so lines_ keeps it.
        if (heading) {
            line.remove(0, 1);
        }
        painter.setFont(heading ? bold_ : normal_);
        const QPoint at = LinePosition(index);
        // drawText takes the baseline, while LinePosition gives the top, hence the ascent.
        painter.drawText(at.x(), at.y() + QFontMetrics(painter.font()).ascent(), line);
    }
}

void SetupHelpWindow::keyPressEvent(QKeyEvent* event) {
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    // Going through the scroll bars keeps the position within their ranges. Other keys go to the
    // base class and return before the repaint.
    switch (event->key()) {
        case Qt::Key_PageUp:
            v->triggerAction(QAbstractSlider::SliderPageStepSub);
            break;
        case Qt::Key_PageDown:
            v->triggerAction(QAbstractSlider::SliderPageStepAdd);
            break;
        case Qt::Key_Up:
            v->triggerAction(QAbstractSlider::SliderSingleStepSub);
            break;
        case Qt::Key_Down:
            v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            break;
        case Qt::Key_Left:
            h->triggerAction(QAbstractSlider::SliderSingleStepSub);
            break;
        case Qt::Key_Right:
            h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    viewport()->update();
}

}  // namespace setup
