// The end of the program by the session or by a signal, and what the next
// start finds of an earlier end: the recovered text of a modified document
// and the kept copies of writes that were cut short.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class MainWin;
class QSessionManager;
class QSocketNotifier;

// The recovery copy of a modified document: RECOVER.TXT in the settings
// directory; the settings file names the file it belongs to.
inline constexpr const char* kRecoveryFileName = "RECOVER.TXT";
inline constexpr const char* kRecoverySection = "Recover";
inline constexpr const char* kRecoveryKey = "FILE";

std::string RecoveryFilePath();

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

    // Offers the recovered text of an earlier end ("Open the recovered
    // text ?") and names the kept copies of writes cut short.
    void OfferWhatWasLeft();
    // Writes a modified text document to the recovery copy and names its
    // file in the settings file; false when there is none or it failed.
    bool KeepRecoveryCopy();

private:
    void OnSignal();
    void OnCommitData(QSessionManager& manager);

    MainWin* window_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void(int code)> quit_;
};
