// PercentBar: a progress value from 0 to 100 as a coloured bar in a sunken
// light-grey field, with the value written in the middle ("42 %"). The grep
// progress dialog and the installer's copy dialog both show one.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

class PercentBar : public QWidget {
public:
    // The control id both dialogs give the bar.
    static constexpr int kControlId = 100;

    PercentBar(QWidget* parent, QColor colour, bool visible);

    // Adds delta unless the value is already 100 or more, limited to at most
    // 100; draws the bar and text even when the value did not change.
    void AddPercent(int delta);
    // Sets the value limited to 0..100; draws only when it changed.
    void SetPercent(int value);
    int GetPercent() const { return percent_; }
    // Value 0 and a fresh field at the next paint, without the longer bar.
    void Reset();

    // The text last drawn ("0 %" at construction) and the bar's right edge.
    const QString& Text() const { return text_; }
    int BarRight() const { return barRight_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The field is kept in an image of its own: the bar is only ever painted
    // over, so a lower value leaves the longer bar visible until the whole
    // control is painted again, and the text is erased by its old extent.
    void PaintField();
    void DrawBarAndText();

    bool shown_;
    QColor colour_;
    int percent_ = 0;
    QString text_;
    QSize textExtent_;
    int barRight_;
    QImage canvas_;
    bool fieldStale_ = true;
};
