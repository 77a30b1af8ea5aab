// EditorApp: the application object. It reads the command line, hands the
// file to a running instance when there is one, and otherwise owns the main
// window and this instance's end of the channel between instances for the
// whole run.
#pragma once

#include <memory>

#include "platform/CommandLine.h"

class InstanceChannel;
class MainWin;
class SessionEnd;
class SettingsStore;

class EditorApp {
public:
    enum class StartResult {
        Running,     // the main window exists and is shown
        HandedOver,  // a running instance took the file; end at once
    };

    // store may be null (every setting keeps its default); it must outlive
    // the application object.
    explicit EditorApp(SettingsStore* store = nullptr);
    // Destroys the main window (which writes the settings), then the channel
    // and the DOS-mode font.
    ~EditorApp();
    EditorApp(const EditorApp&) = delete;
    EditorApp& operator=(const EditorApp&) = delete;

    // The start-up sequence after the toolkit exists: hand-over when a file
    // was named and another instance runs, the error report, the main window
    // with its first document, and the print request of -P posted.
    StartResult Start(const CommandLine& commandLine);
    // The message loop until the main window is closed; the exit code.
    int Run();

    // SIGTERM, SIGHUP and SIGINT end the program with a recovery copy of a
    // modified document (the program itself asks for this; tests may).
    bool WatchEndSignals();

    MainWin* Window() const { return window_.get(); }
    SessionEnd* Session() const { return session_.get(); }
    InstanceChannel* Channel() const { return channel_.get(); }

private:
    SettingsStore* store_;
    std::unique_ptr<InstanceChannel> channel_;
    std::unique_ptr<MainWin> window_;
    std::unique_ptr<SessionEnd> session_;
};

// The whole program after the display check: toolkit, start-up, message loop
// and shutdown. argv is the program's own command line.
int EditorMain(int argc, char** argv);
