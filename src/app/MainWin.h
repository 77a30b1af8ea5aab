// MainWin: the editor's one top-level window. It owns the document session
// (the document, its mode and its view), carries the menu of that mode, the
// toolbar and the status line, dispatches every command and receives the
// private messages of the views, dialogs and other running instances.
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
#include "platform/CommandLine.h"
#include "platform/ui/FontRecord.h"
#include "print/PageSetup.h"
#include "print/PrintFlows.h"
#include "text/LineStore.h"
#include "text/TextTraits.h"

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
class QMenu;
class QMenuBar;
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

    // WM_COMMAND: runs command (help instead when F1 was pressed on a menu
    // item; ignored while the focus is in the grep results window).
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
    TextDocument* Document() const { return session_->Document(); }
    TxtEdit* TextView() const { return session_->TextView(); }
    HexEdit* HexView() const { return session_->HexView(); }
    // Most recently closed files, most recent first, with their caret lines.
    const std::vector<std::string>& RecentFiles() const { return settings_.recentFiles; }
    const std::vector<int32_t>& RecentLines() const { return settings_.recentLines; }
    bool HexMode() const { return session_->HexMode(); }
    const StatusState& Status() const { return status_; }
    ClientArea* Client() const { return client_; }
    QMenuBar* TextMenu() const { return textMenu_; }
    QMenuBar* HexMenu() const { return hexMenu_; }
    QMenuBar* CurrentMenu() const { return HexMode() ? hexMenu_ : textMenu_; }
    // The popup at position p (0 .. 5) of the current menu.
    QMenu* Popup(int position) const;
    BMButtonN* Button(int index) const { return buttons_[static_cast<size_t>(index)]; }
    int TabWidth() const { return tabWidth_; }
    int32_t LongestLine() const { return session_->LongestLine(); }
    const QColor& BackgroundColor() const { return backColor_; }
    const MainSettings& Settings() const { return settings_; }
    // What the document's bytes said when it was loaded (a new document: LF
    // and UTF-8), and the line end its saves write.
    const TextTraits& DocumentTraits() const { return session_->Traits(); }
    LineEnd SaveLineEnd() const;
    const QString& FileInfoText() const { return status_.fileInfo; }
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction pieces.
    void BuildMenus();
    void BuildToolbar();
    void AttachMenu(QMenuBar* menu);
    void WatchMenu(QMenu* menu, int barPosition);
    // Brings the recent-file items of both File menus up to the list.
    void UpdateRecentMenuItems();
    void PlaceView();

    // Modes: the session makes the view, the window fits menus and toolbar to it.
    bool SwitchToTextMode();
    bool SwitchToHexMode();
    ViewLook TextLook() const;
    ViewLook HexLook() const;

    // Menus (enabling and hints).
    void InitMenuPopup(int position);
    // Whether the command's menu item would be enabled now (the enabling
    // rules of its popup); true for a command no popup holds.
    bool CommandEnabled(int command);
    // An accelerator acts only when its menu item would be enabled, as a
    // grayed item sends no command.
    void AcceleratorCommand(int command);

    // A highlighted item of the menu bar (barPosition of the popup it opens),
    // of a popup, or of the Options popup (whose submenus have hints).
    void MenuHovered(QAction* action, bool inMenuBar, bool inOptions,
                     const QList<QAction*>& siblings);
    void MenuClosed();
    void CheckItem(int command, bool checked);

    // Status line.
    void ShowHint(int stringId, bool show, bool isError);
    void ClearHint() { ShowHint(0, false, false); }
    void RefreshPanesFromView();
    // Each toolbar button's tooltip is its hint in the current mode.
    void UpdateToolbarTips();

    // Command handlers (one per command or range).
    void ShowMenuHelp(int command);
    void CmExit(int command);
    void CmEdit(int command);
    void CmBeginEnd(int command);
    void CmCaseConvert(int command);
    void CmDosMode(int command);
    void CmUtf8View(int command);
    // The view, the View menu's check and the status line show the document's traits.
    void ShowDocumentTraits();
    // The search texts follow the text view's UTF-8 view.
    void SyncSearchTexts();
    void CmAutoIndent(int command);
    void CmTabWidth(int command);
    void CmHelp(int command);
    void CmFile(int command);
    void CmRecentFile(int command);
    void CmModeSwitch(int command);
    void CmHexView(int command);
    void CmConvert(int command);
    void CmChooseFont(int command);
    void CmColour(int command);
    void CmFileFilters(int command);
    void CmMoreOptions(int command);
    void CmInfo(int command);
    void CmSearch(int command);
    // Global search (GrepCommands.cpp): the flow made at set-up, its settings
    // stored before they are written, and a found file opened at its match.
    void CmGrep(int command);
    void SetUpGrep();
    void StoreGrepSettings();
    bool GrepRunning() const;
    bool CanShowSearches() const;
    void CmPrint(int command);
    // Prints the document of the current mode, after the print dialog or
    // (without it) the whole file; nothing when the dialog was cancelled or
    // an empty text was not offered for printing.
    std::optional<PrintResult> PrintDocument(bool withDialog);
    // Whether Search Next has something to search again in the current view.
    bool CanSearchNext() const;
    // Help of the dialogs: the context in the help window.
    std::function<void(int)> HelpForDialogs();

    // Document file flows used by start-up, drag and drop and hand-over; the
    // file commands proper build on them.
    void ShowTitle();
    // Whether the user cancelled giving up the document (handOver: asked
    // by the hand-over or the global search, which record only the first
    // file of a run in the recent files).
    bool CloseQuery(bool handOver);
    void RecordRecentFile();
    // Loads path as the text document. A file too large or not text asks
    // whether to show it in hex mode instead (hexMark: the question marks
    // hex mode as the default); showInHex receives the answer. The session's
    // document changes only with Ok.
    FileOutcome OpenAsText(const std::string& path, bool hexMark, bool& showInHex);
    // Text mode to hex mode showing the pending file; a failure beeps and
    // leaves the name as it was.
    bool SwitchToHexWithPending();
    // The pending file in the hex view; a failure shows the error and leaves
    // the name as it was.
    bool OpenPendingInHexView();
    bool OpenInCurrentMode();
    bool OpenTextOrHex();
    bool OpenInHexView(const std::string& path);
    void InsertFileAtCaret(const std::string& path);
    // A file dialog request with the caption, the filters and help.
    FileDlgRequest FileRequest(int captionId, FileDialogPurpose purpose);
    void CmOpen();
    void CmInsertFile();
    // Save (saveAs false) and Save As; false when nothing was saved.
    bool SaveDocument(bool saveAs);
    // The document's file was changed by another program: Save asks before
    // it overwrites (true: write), and an activated window offers the
    // reload once for each change, saying that a modified document's edits
    // would be lost.
    bool ConfirmOverwriteChanged();
    void OfferReloadIfChanged();
    void CmBlockSave();
    // Documents backed by their file (MainWinLargeText.cpp).
    void SetUpLargeText();
    void ApplyLargeFileSize();

    // Background shared with the other instances.
    void BroadcastBackground();

    struct CommandEntry {
        int first;
        int last;
        void (MainWin::*handler)(int);
    };
    static const CommandEntry kCommands[];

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
    QMenuBar* textMenu_ = nullptr;  // both children of the window
    QMenuBar* hexMenu_ = nullptr;
    ClientArea* client_ = nullptr;
    // The document, its mode and its view (a child of client_).
    std::unique_ptr<DocumentSession> session_;
    FoundFileTarget foundFiles_{*this};
    QWidget* grepWindow_ = nullptr;  // not owned here
    std::array<BMButtonN*, kToolbarButtonCount> buttons_{};

    StatusState status_;
    int tabWidth_ = 8;
    bool helpOnMenu_ = false;
    bool textDosMode_ = false;
    bool hexDosMode_ = false;
    int recentItemsShown_ = 0;  // recent-file items in each File menu
    // Set while no hand-over close has run since the last ordinary one: the
    // first hand-over close of a run records its file, the later ones not.
    bool lastCloseCounted_ = true;
    FileStamp offeredReload_;  // the change on disk last offered for reloading

    LogFontRecord textLogFont_;
    LogFontRecord hexLogFont_;
    QFont textFont_;
    QFont hexFont_;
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
