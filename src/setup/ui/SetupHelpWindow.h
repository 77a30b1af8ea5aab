// The installer's help window: the help text of the resources, headings
// (lines that begin with '~') in bold, scrolled by lines and columns.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QStringList>

namespace setup {

// The lines of the help text resource; empty when it is missing.
QStringList SetupHelpLines();

class SetupHelpWindow : public QAbstractScrollArea {
    Q_OBJECT

public:
    // A window of its own owned by owner, deleted when it is closed.
    explicit SetupHelpWindow(QWidget* owner);

    const QStringList& Lines() const { return lines_; }
    int CharWidth() const { return charWidth_; }
    int LineHeight() const { return lineHeight_; }
    // The first line and column shown (the scroll positions).
    int TopLine() const;
    int LeftColumn() const;
    // Where line index would be drawn now: its left edge and top.
    QPoint LinePosition(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdatePageSteps();

    QStringList lines_;
    QFont normal_;
    QFont bold_;
    int charWidth_ = 1;
    int lineHeight_ = 1;
};

}  // namespace setup
