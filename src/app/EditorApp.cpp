// The start-up and shutdown order of the editor.
#include "app/EditorApp.h"

#include <QApplication>
#include <QMetaObject>

#include <string>
#include <vector>

#include "app/ErrorReport.h"
#include "app/MainWin.h"
#include "app/OemFont.h"
#include "app/SessionEnd.h"
#include "app/SettingsFileStore.h"
#include "editor/ui/Resources.h"
#include "platform/ui/InstanceChannel.h"
#include "platform/ui/ToolkitSettings.h"

EditorApp::EditorApp(SettingsStore* store) : store_(store) {}

EditorApp::~EditorApp() {
    session_.reset();
    window_.reset();
    channel_.reset();
    DeleteOemFont();
}

EditorApp::StartResult EditorApp::Start(const CommandLine& commandLine) {
    // A named file goes to a running instance when one takes it.
    if (commandLine.FileGiven && OtherInstanceRunning() &&
        HandOverFile(QByteArray::fromStdString(commandLine.CurrentFileName),
                     commandLine.PrintOnStart)) {
        return StartResult::HandedOver;
    }
    InstallRunTimeErrorReport();

    // Listening first makes this instance count among the running ones
    // before its window tells them of its background.
    channel_ = std::make_unique<InstanceChannel>();
    if (!channel_->Listen()) {
        channel_.reset();
    }
    window_ = std::make_unique<MainWin>(commandLine, store_, channel_.get());
    MainWin* window = window_.get();
    if (channel_ != nullptr) {
        // Direct calls are safe although the window may ask "save changes?":
        // the channel emits from queued calls of its own, outside the
        // sockets' signals, one message at a time.
        QObject::connect(channel_.get(), &InstanceChannel::OpenFileRequested, window,
                         [window](const QByteArray& name, bool printFollows) {
                             window->OpenHandedOverFile(name, printFollows);
                         });
        QObject::connect(channel_.get(), &InstanceChannel::PrintFileRequested, window,
                         [window] { window->PrintFile(); });
        QObject::connect(channel_.get(), &InstanceChannel::BackgroundChanged, window,
                         [window](uint32_t rgb) { window->TakeOverBackground(rgb); });
    }
    if (window->StartMaximized()) {
        window->showMaximized();
    } else {
        window->show();
    }
    window->SetUp();
    // Once the window is up: the recovered text and the kept copies of an
    // earlier end are offered.
    session_ = std::make_unique<SessionEnd>(window);
    QMetaObject::invokeMethod(
        session_.get(), [session = session_.get()] { session->OfferWhatWasLeft(); },
        Qt::QueuedConnection);
    if (commandLine.PrintOnStart) {
        QMetaObject::invokeMethod(
            window, [window] { window->PrintFile(); }, Qt::QueuedConnection);
    }
    return StartResult::Running;
}

bool EditorApp::WatchEndSignals() {
    return session_ != nullptr && session_->WatchSignals();
}

int EditorApp::Run() {
    if (window_ == nullptr) {
        return 0;
    }
    // The loop ends when the main window has agreed to close, whatever
    // other windows (the help window) are still open.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(window_.get(), &MainWin::Closed, qApp, &QApplication::quit,
                     Qt::QueuedConnection);
    return QApplication::exec();
}

int EditorMain(int argc, char** argv) {
    // The toolkit sees only the program name: every argument is the
    // editor's own (file name, -L, -P).
    const CommandLine commandLine = ReadCommandLine(argc, argv);
    int toolkitArgc = 1;
    QApplication app(toolkitArgc, argv);
    KeepToolkitSettingsInMemory();
    QApplication::setApplicationName(LoadResString(kStrProgramTitle));
    int code = 0;
    {
        // The settings file is read while the main window is built and
        // written while it is destroyed, inside this scope.
        SettingsFileStore settingsStore;
        EditorApp editor(&settingsStore);
        if (editor.Start(commandLine) == EditorApp::StartResult::HandedOver) {
            return 0;
        }
        editor.WatchEndSignals();
        code = editor.Run();
    }
    return code;
}
