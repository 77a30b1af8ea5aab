// The end of the program by the session or by a signal, and what the next
// start finds of an earlier end: the recovered text of a modified document
// and the kept copies of writes that were cut short.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>

#include "platform/RecoveryCopy.h"

class MainWin;
class QSessionManager;
class QSocketNotifier;

class SessionEnd : public QObject {
    Q_OBJECT

public:
    // Answers the session manager's request for the window's data: the close
    // query runs (Cancel ends the logout where the manager lets it), and
    // without a chance to ask a modified text becomes the recovery copy.
    explicit SessionEnd(MainWin* window);
    ~SessionEnd() override;

    // SIGTERM, SIGHUP and SIGINT from now on keep the recovery copy and end
    // the program through the quit action (the settings file is written as
    // the window goes). False when the signals cannot be watched.
    bool WatchSignals();
    // What ends the program after a signal; by default the message loop
    // ends with 128 + the signal's number.
    void SetQuitAction(std::function<void(int code)> quit) { quit_ = std::move(quit); }

    // Offers what earlier ends left, one by one: the kept copy of each write
    // cut short ("Put the old contents back ?"), then the recovered text of
    // each document ("Open the recovered text ?"). A copy goes once it has
    // been dealt with; one the user puts off (Cancel), that cannot be put
    // back or opened, or that was being asked about when a signal ended the
    // program, stays for the next start.
    void OfferWhatWasLeft();
    // Writes a modified text document to a recovery copy of this process's
    // own, beside the name of its file (platform/RecoveryCopy.h), replacing
    // the one an earlier call made; false when there is none or it failed.
    bool KeepRecoveryCopy();

private:
    void OnSignal();
    void OnCommitData(QSessionManager& manager);

    MainWin* window_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void(int code)> quit_;
    // The recovery copy this process made last.
    RecoveryCopyInfo keptText_;
    // A signal is ending the program.
    bool ending_ = false;
};
