// BMButtonN: one toolbar bitmap button that reports press, leave, re-enter
// and release to the main window instead of running its command itself.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

class BMButtonN : public QWidget {
    Q_OBJECT

public:
    // The button takes the bitmap's size plus the 5-pixel frame and stands
    // at (x, y) in the parent.
    BMButtonN(QWidget* parent, int command, int controlId, int x, int y, const QPixmap& bitmap);

    int Command() const { return command_; }
    int ControlId() const { return controlId_; }
    bool IsEnabled() const { return enabled_; }
    bool IsPressed() const { return pressed_; }

    void Enable();
    void Gray();
    // Enable or Gray by a condition.
    void SetEnabledState(bool on) { on ? Enable() : Gray(); }

    // The grayed picture: destination AND (pattern OR source) over the face
    // colour with the 8 x 8 checkerboard of dark gray and white, so only the
    // dark parts of the bitmap show, dithered.
    static QImage GrayedImage(const QImage& bitmap);

signals:
    // Posted (queued) to the parent: flags of kButtonShowHint, kButtonClearHint
    // and kButtonRun.
    void Notify(int controlId, int command, int flags);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Post(int flags);

    int command_;
    int controlId_;
    QPixmap bitmap_;
    QPixmap grayed_;
    bool pressed_ = false;
    bool left_ = false;
    bool enabled_ = true;
    bool captured_ = false;
};
