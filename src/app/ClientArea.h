// The client area of the main window: it paints the toolbar strip, the
// three-dimensional frame around the editor view and the status line from
// the pane state the main window keeps, and holds the toolbar and the view.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "app/StatusLine.h"

// What the status line and the information pane show. The main window
// changes it and asks the client area to redraw the parts that changed.
struct StatusState {
    bool insertMode = true;
    bool modified = false;
    bool hintIsError = false;
    CaretPane caret;
    QString hint;  // empty: no hint
    // How far the index of a document backed by its file is, shown in the
    // hint pane while no hint is (empty: nothing to show).
    QString progress;
    int64_t hexAddress = 0;
    int hexByte = -1;
    QString fileInfo;
};

class ClientArea : public QWidget {
    Q_OBJECT

public:
    // hexPanes says whether the status line shows the panes of hex mode.
    ClientArea(QWidget* parent, const StatusState& state, std::function<bool()> hexPanes);

    // Redraw requests for single panes.
    void UpdateCaretParts(int parts);
    void UpdateInsertPane();
    void UpdateChangedPane();
    void UpdateHexPanes();
    void UpdateHint();
    void UpdateInfo();
    void UpdateStatusStrip();

    // Where the view of a mode stands in a client area of this size.
    static QRect ViewRect(int width, int height, bool hexMode);

signals:
    void Resized(int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PaintStatus(class QPainter& painter);

    const StatusState& state_;
    std::function<bool()> hexPanes_;
};
