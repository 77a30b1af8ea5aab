// IndexWaitDialog: the wait for the background index of a document backed by
// its file, when a command needs lines not found yet (going to a line past
// them, searching, saving or printing the whole file): a percent bar of the
// file indexed and Cancel.
#pragma once

#include <QDialog>

#include <cstdint>

class PercentBar;
class QTimer;
class TextDocument;

class IndexWaitDialog : public QDialog {
    Q_OBJECT

public:
    // Waits for line (0-based) of doc, or for all of its lines when line is
    // negative; doc must outlive the dialog.
    IndexWaitDialog(QWidget* parent, TextDocument& doc, int32_t line);

    // Whether what the dialog waits for is there: the line is known, or the
    // index no longer runs (the caller looks at what it found).
    bool Reached() const;
    PercentBar* Bar() const { return bar_; }

private:
    void Tick();

    TextDocument& doc_;
    const int32_t line_;
    PercentBar* bar_ = nullptr;
    QTimer* timer_ = nullptr;
};

// Waits as the dialog does, showing it only when the wait takes more than a
// moment. True when the line (or every line) is known, or the index ended
// before; false when the user cancelled.
bool WaitForIndexedLines(QWidget* owner, TextDocument& doc, int32_t line);
