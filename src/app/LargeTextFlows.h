// LargeTextFlows: the main window's part in a document backed by its file.
// While the background index runs, its lines are taken in and its progress
// is shown on the status line; commands that need lines not found yet
// (going to a line past them, searching, going to the end, selecting,
// printing or saving the whole file) wait for them with a percent bar and
// Cancel. A file changed under the document is told once, with the reload
// offered; an index that finds the file is no text after all (or too large
// even so) asks about hex mode.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

#include "text/FileOutcome.h"

class DocumentSession;
class QTimer;
class QWidget;
class TextDocument;

class LargeTextFlows : public QObject {
    Q_OBJECT

public:
    // What the main window does for the flows.
    struct Hooks {
        std::function<void(const QString&)> showProgress;  // "" clears it
        std::function<void()> offerReload;                 // the file changed under it
        std::function<void()> showTraits;                  // the whole file has been read
        // The index stopped: no text after all, or too large.
        std::function<void(const FileOutcome&)> indexStopped;
    };

    LargeTextFlows(QWidget* owner, DocumentSession& session, Hooks hooks);

    // The document shown may have changed: a document backed by its file is
    // looked after from now on.
    void DocumentShown();
    // Before a command runs: false when it is not to run (the wait was
    // cancelled, or the flow here ran it instead).
    bool BeforeCommand(int command);

    // The progress text for a document (empty when its index is done).
    static QString ProgressText(const TextDocument& doc);

private:
    void Tick();
    // The progress shown on the status line, when it changed.
    void ShowProgress(const QString& text);
    // Go to: the line may lie past the lines found so far.
    void GoTo(TextDocument& doc);
    TextDocument* Shown() const;

    QWidget* owner_;
    DocumentSession& session_;
    Hooks hooks_;
    QTimer* timer_;
    TextDocument* watched_ = nullptr;
    QString shownProgress_;
    bool toldChange_ = false;
};
