// MainWin: the editor's one top-level window. It owns the document session
// (the document, its mode and its view) and carries the menus of the mode,
// the toolbar and the status line; every command of the menus, the
// accelerators and the toolbar goes through one command table, which names
// each command's handler and the capability it needs. The window also
// receives the private messages of the views, dialogs and other instances.
#pragma once

#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "app/ClientArea.h"
#include "app/DocumentSession.h"
#include "app/FoundFileTarget.h"
#include "app/MainSettings.h"
#include "app/WindowMenus.h"
#include "platform/CommandLine.h"
#include "platform/ui/FontRecord.h"
#include "print/PageSetup.h"
#include "print/PrintFlows.h"
#include "text/ClipConvert.h"

class BMButtonN;
class GrepFlow;
class GrepOpenTarget;
struct GrepOpenRequest;
struct GrepOptions;
class HexEdit;
class SearchFlows;
struct SearchOpts;
enum class FileDialogPurpose;
struct FileDlgRequest;
class InstanceChannel;
class LargeTextFlows;
class QVBoxLayout;
class TxtEdit;

class MainWin : public QWidget {
    Q_OBJECT

public:
    // Builds the window: menus, settings (through store, which may be null
    // and must outlive the window), toolbar, colours, fonts and tab width.
    // channel, when given, links this instance with the others; it must
    // outlive the window. Nothing is loaded until SetUp.
    MainWin(const CommandLine& commandLine, SettingsStore* store, InstanceChannel* channel);
    // Writes the settings, frees the document and ends the help window's use.
    ~MainWin() override;

    // The set-up step: recent files, the current directory, the first
    // document in text mode, the title, the other instances told of the
    // background and the caret on the start line.
    void SetUp();
    // Whether the settings ask for the window to be shown maximised.
    bool StartMaximized() const { return settings_.maximized; }

    // WM_COMMAND: runs command by the command table (ignored while the focus
    // is in the grep results window).
    void Command(int command);
    // Tests see every command an accelerator runs.
    static void SetAcceleratorHookForTesting(std::function<void(int)> hook);
    // UM_EDITNOTIFY from the view of the current mode (sent).
    void EditNotify(int code, int64_t value);
    // UM_GREPNOTIFY from the grep results window: the window is gone (sent)
    // or its list was cut (posted). Found files open through FoundFiles().
    void GrepNotify(int code);
    // UM_HELPREQUEST from the dialogs (sent).
    void HelpRequest(int code, int context);
    // UM_OPENFILE from another instance: the file name bytes; printFollows
    // keeps a minimised window an icon because a print request follows.
    void OpenHandedOverFile(const QByteArray& fileName, bool printFollows);
    // UM_PRINTFILE (posted by the start-up or another instance).
    void PrintFile();
    // UM_BKCOLORCHANGED from another instance: take over its background.
    void TakeOverBackground(uint32_t rgb);
    // Toolbar notifications: show or clear the button's hint, run its command.
    void ToolbarNotify(int controlId, int command, int flags);

    // Whether the window may close (also asked by the Exit command).
    bool CanClose();
    // After the close query: the text of copy becomes the modified document
    // of originalName (the recovery of an earlier end), unless the query was
    // cancelled or the text cannot be loaded.
    enum class RecoveredOpen { Opened, Cancelled, Failed };
    RecoveredOpen OpenRecoveredText(const std::string& copy, const std::string& originalName);

    // The global search's results open a found file through this target
    // (see GrepOpenTarget for what OpenFoundFile does).
    GrepOpenTarget& FoundFiles() { return foundFiles_; }
    bool OpenFoundFile(const GrepOpenRequest& request);

    // State read by the later command flows and by tests.
    DocumentSession& Session() const { return *session_; }
    const std::string& CurrentFileName() const { return session_->CurrentFileName(); }
    TxtEdit* TextView() const { return session_->TextView(); }
    HexEdit* HexView() const { return session_->HexView(); }
    bool HexMode() const { return session_->HexMode(); }
    const StatusState& Status() const { return status_; }
    ClientArea* Client() const { return client_; }
    WindowMenus& Menus() const { return *menus_; }
    BMButtonN* Button(int index) const { return buttons_[static_cast<size_t>(index)]; }
    int TabWidth() const { return tabWidth_; }
    const QColor& BackgroundColor() const { return backColor_; }
    // The settings as the window keeps them (recent files and lines among
    // them); written back at the end.
    const MainSettings& Settings() const { return settings_; }
    GrepFlow* Grep() const { return grepFlow_.get(); }
    // The grep results window once it exists; commands are ignored while the
    // focus is in it.
    void SetGrepWindow(QWidget* window) { grepWindow_ = window; }

    // Changes the background colour and tells the other instances.
    void SetBackgroundColor(const QColor& colour);

signals:
    // The window agreed to close: the message loop ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // What each mode has of its own besides its menu bar: the font, the
    // description it was made from and the DOS mode.
    struct ModeLook {
        LogFontRecord logFont;
        QFont font;
        bool dosMode = false;
    };
    ModeLook& Mode() { return modes_[HexMode() ? 1 : 0]; }
    // The look of the views of a mode.
    ViewLook LookOf(bool hexMode) const;

    // The session made a new view: the menus, toolbar, icon, status line and
    // the view's settings follow its mode.
    void ViewShown();
    // The command table: whether command may run now, from the capability
    // it needs; a command the table does not know is enabled.
    bool CommandEnabled(int command) const;
    // An accelerator acts only when the current menu's item would be
    // enabled (a grayed item sends no command); a command the menu does not
    // hold passes and does nothing in this mode.
    void AcceleratorCommand(int command);
    // The toolbar buttons from the table; the clipboard is looked at for
    // Paste only when asked, since that may take a round trip.
    void RefreshButtons(bool clipboard);
    void ShowHint(int stringId, bool show, bool isError);

    // Command handlers, each for a group of commands of the table.
    void CmFile(int command);
    void CmEdit(int command);
    void CmText(int command);
    void CmLook(int command);
    void CmDialog(int command);
    void CmSearch(int command);
    void CmGrep(int command);
    void CmPrint(int command);

    // Global search (GrepCommands.cpp): the flow made at set-up.
    void SetUpGrep();
    // The character sets of text mode (CharsetCommands.cpp): the View
    // menu's "Character set", and what a document seen for the first time
    // takes (its limits, the set remembered for its file) with the view and
    // the checks following the document's set.
    void CmCharset(int command);
    void ShowCharset();
    // The settings' limits of documents (UndoCommands.cpp): the undo levels
    // and memory of the document shown, and the size above which a text
    // opens backed by its file.
    void ApplyDocumentLimits();
    // Prints the document of the current mode, after the print dialog or
    // (without it) the whole file; nothing when the dialog was cancelled or
    // an empty text was not offered for printing.
    std::optional<PrintResult> PrintDocument(bool withDialog);
    // Help of the dialogs: the context in the help window.
    std::function<void(int)> HelpForDialogs();
    // The view, the View menu's check and the status line show the document's
    // traits; the search texts follow the text view's UTF-8 view.
    void ShowDocumentTraits();

    // The document file flows (FileCommands.cpp, FileMenuCommands.cpp).
    void ShowTitle();
    // Whether the user cancelled giving up the document (handOver: asked
    // by the hand-over or the global search, which record only the first
    // file of a run in the recent files).
    bool CloseQuery(bool handOver);
    // Opens path in the current mode with the questions of the file
    // commands: a text too large or not text asks whether to show it in hex
    // mode instead (hexMark: the question marks hex mode as the default);
    // a file that cannot be opened shows the error. In hex mode the file is
    // opened in hex mode. True when the file was opened.
    bool OpenInCurrentMode(const std::string& path, bool hexMark = false,
                           const OpenPosition& at = {});
    // The file is opened as asked, a failure shown as the error of an open.
    bool OpenOrReport(const OpenRequest& request);
    void InsertFileAtCaret(const std::string& path);
    // Save (saveAs false) and Save As; false when nothing was saved.
    bool SaveDocument(bool saveAs);
    // The document's file was changed by another program: Save asks before
    // it overwrites (true: write), and an activated window offers the
    // reload once for each change, saying that a modified document's edits
    // would be lost.
    bool ConfirmOverwriteChanged();
    void OfferReloadIfChanged();

    // A row of the command table: the commands first .. last, the handler
    // that runs them, the capability the menus and accelerators need, the
    // one the toolbar button needs where it differs (Copy and Search Next
    // follow the selection and the document's content), and the one a menu
    // item needs to be shown at all (Redo only with an undo history).
    struct CommandEntry {
        int first;
        int last;
        void (MainWin::*handler)(int);
        Capability need;
        std::optional<Capability> buttonNeed;
        std::optional<Capability> shownNeed = {};
    };
    static const CommandEntry kCommands[];
    static const CommandEntry* EntryOf(int command);
    bool Enabled(Capability need) const;

    CommandLine commandLine_;
    SettingsStore* store_;       // not owned
    InstanceChannel* channel_;   // not owned
    PrintOptions printOptions_;  // kept for the run
    MainSettings settings_;

    // Search and print flows running (each with its own message loop); a
    // handed-over file waits while one runs.
    int flowDepth_ = 0;
    static constexpr int kHandOverRetryMs = 100;

    QVBoxLayout* layout_ = nullptr;
    std::unique_ptr<WindowMenus> menus_;
    ClientArea* client_ = nullptr;
    // The document, its mode and its view (a child of client_).
    std::unique_ptr<DocumentSession> session_;
    FoundFileTarget foundFiles_{*this};
    QWidget* grepWindow_ = nullptr;  // not owned here
    std::array<BMButtonN*, kToolbarButtonCount> buttons_{};

    StatusState status_;
    int tabWidth_ = 8;
    // Set while no hand-over close has run since the last ordinary one: the
    // first hand-over close of a run records its file, the later ones not.
    bool lastCloseCounted_ = true;
    FileStamp offeredReload_;  // the change on disk last offered for reloading
    // The Serial of the document ShowCharset last took in.
    uint64_t seenDocument_ = 0;

    std::array<ModeLook, 2> modes_;  // text mode, hex mode
    QColor textColor_;
    QColor backColor_;
    QColor addressColor_;

    // The search options of the run (their flags go to the settings) and the
    // flows of the search commands over them.
    std::unique_ptr<SearchOpts> searchOpts_;
    std::unique_ptr<SearchFlows> searchFlows_;
    std::unique_ptr<GrepOptions> grepOptions_;
    std::unique_ptr<GrepFlow> grepFlow_;
    LargeTextFlows* largeText_ = nullptr;  // a child of the window
};
