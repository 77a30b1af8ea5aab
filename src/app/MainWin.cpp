// The main window's life: construction, set-up with the first document,
// the window following the mode of a new view, and destruction.
#include "app/MainWin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPalette>
#include <QTimer>
#include <QVBoxLayout>

#include <unistd.h>

#include "app/BMButtonN.h"
#include "app/CharsetCommands.h"
#include "app/FileMessages.h"
#include "app/LargeTextFlows.h"
#include "app/OemFont.h"
#include "app/StatusLine.h"
#include "editor/ui/HelpWindow.h"
#include "editor/ui/Resources.h"
#include "grep/GrepOptions.h"
#include "grep/ui/GrepFlow.h"
#include "grep/ui/GrepWin.h"
#include "hex/ui/HexEdit.h"
#include "platform/Paths.h"
#include "platform/ui/Clipboard.h"
#include "search/SearchOpts.h"
#include "search/ui/SearchFlows.h"
#include "search/ui/SearchHistories.h"
#include "settings/SettingsFile.h"
#include "textview/ui/TxtEdit.h"

namespace {

constexpr int kButtonY = 1;
// Matched by index with kButtonX: entry 3 is kCmdPrint at x = 85. Neighbours in a group are 25
// apart, and a new group starts after 37, as from 85 to 122. Both arrays must be changed together.
constexpr std::array<int, kToolbarButtonCount> kButtonCommands = {
    kCmdNew,  kCmdOpen,  kCmdSave,   kCmdPrint,      kCmdCut,
    kCmdCopy, kCmdPaste, kCmdSearch, kCmdSearchNext, kCmdGrep};
constexpr std::array<int, kToolbarButtonCount> kButtonX = {10,  35,  60,  85,  122,
                                                           147, 172, 209, 234, 259};

}  // namespace

MainWin::MainWin(const CommandLine& commandLine, SettingsStore* store, InstanceChannel* channel)
    : QWidget(nullptr), commandLine_(commandLine), store_(store), channel_(channel) {
    setObjectName(LoadResString(kStrClassName));
    setWindowTitle(LoadResString(kStrProgramTitle));

    // 1. Menus, then the settings; menu 200 is attached.
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    menus_ = std::make_unique<WindowMenus>(
        *this, *layout_,
        WindowMenus::Hooks{[this](int command) { Command(command); },
                           [this](int command) { return CommandEnabled(command); },
                           // An item is shown unless the table hides it.
                           [this](int command) {
                               const CommandEntry* entry = EntryOf(command);
                               return entry == nullptr || !entry->shownNeed ||
                                      Enabled(*entry->shownNeed);
                           },
                           [this](int id) { ShowHint(id, id != 0, false); }});
    InstallAccelerators(*this, kAcceleratorTable,
                        [this](int command) { AcceleratorCommand(command); });
    if (store_ != nullptr) {
        store_->Read(settings_);
    }

    // 2. Window rectangle when the size switch is on.
    if (settings_.SIZ != 0 && settings_.windowRect) {
        setGeometry(*settings_.windowRect);
    } else {
        // The default size of the settings; the window manager places it.
        resize(kDefaultMainRect.W, kDefaultMainRect.H);
    }

    client_ = new ClientArea(this, status_, [this] { return HexMode(); });
    layout_->addWidget(client_);
    session_ = std::make_unique<DocumentSession>(
        client_, [this](int code, int64_t value) { EditNotify(code, value); },
        [this](bool hexMode) { return LookOf(hexMode); }, [this] { ViewShown(); });
    connect(client_, &ClientArea::Resized, this, [this](int, int) { session_->PlaceView(); });
    menus_->Attach(false);

    // 3. Toolbar.
    for (int i = 0; i < kToolbarButtonCount; ++i) {
        const int id = kToolbarFirstId + i;
        auto* button = new BMButtonN(client_, kButtonCommands[static_cast<size_t>(i)], id,
                                     kButtonX[static_cast<size_t>(i)], kButtonY, ToolbarBitmap(id));
        connect(button, &BMButtonN::Notify, this, &MainWin::ToolbarNotify);
        buttons_[static_cast<size_t>(i)] = button;
    }

    // 4. Colours of the system.
    const QPalette pal = QApplication::palette();
    textColor_ = pal.color(QPalette::Text);
    backColor_ = pal.color(QPalette::Base);
    addressColor_ = pal.color(QPalette::Text);

    // 5. Fonts: the hex font is of fixed pitch.
    for (size_t mode = 0; mode < modes_.size(); ++mode) {
        ModeLook& look = modes_[mode];
        const std::optional<LogFontRecord>& stored =
            mode == 0 ? settings_.textFont : settings_.hexFont;
        look.logFont = settings_.FNT != 0 && stored ? *stored : DefaultLogFont();
        look.font = FontFromRecord(look.logFont, mode == 1);
    }

    // 6. Tab width and modes.
    tabWidth_ = std::clamp<int>(settings_.TAB, kMinTabWidth, kMaxTabWidth);
    status_.hexAddress = 0;
    status_.hexByte = -1;

    // 7. Search options: the flags as stored (0x40 when not restored).
    searchOpts_ = std::make_unique<SearchOpts>();
    searchOpts_->UnpackFlags(settings_.searchFlags);
    searchFlows_ = std::make_unique<SearchFlows>(*searchOpts_, ProgramSearchHistories(), this,
                                                 [this](int code) { HelpRequest(code, 0); });

    // 8. Documents backed by their file: the index's progress on the status
    // line, the changes made elsewhere, and an index that finds no text.
    ApplyDocumentLimits();
    LargeTextFlows::Hooks hooks;
    hooks.showProgress = [this](const QString& text) {
        status_.progress = text;
        client_->UpdateHint();
    };
    hooks.offerReload = [this] { OfferReloadIfChanged(); };
    hooks.showTraits = [this] { ShowDocumentTraits(); };
    hooks.indexStopped = [this](const FileOutcome& outcome) {
        // The document holds the lines found up to there, which are never
        // saved as the file; hex mode shows all of it.
        const std::string name = CurrentFileName();
        const OtherModeKind kind =
            outcome.status == kLoadNotText ? OtherModeKind::NotText : OtherModeKind::TooLarge;
        if (!AskOtherMode(this, name, kind, false) || CloseQuery(false)) {
            return;
        }
        // Showing the hex view shows the title.
        session_->ShowMode(true);
    };
    largeText_ = new LargeTextFlows(this, *session_, std::move(hooks));

    setAcceptDrops(true);
}

MainWin::~MainWin() {
    settings_.TAB = static_cast<int16_t>(tabWidth_);
    settings_.minimized = isMinimized();
    settings_.maximized = !settings_.minimized && isMaximized();
    if (!settings_.maximized && !settings_.minimized) {
        settings_.windowRect = geometry();
    }
    settings_.textColor = textColor_;
    settings_.backColor = backColor_;
    settings_.addressColor = addressColor_;
    settings_.textFont = modes_[0].logFont;
    settings_.hexFont = modes_[1].logFont;
    if (searchOpts_ != nullptr) {
        settings_.searchFlags = searchOpts_->PackFlags();
    }
    if (grepOptions_ != nullptr) {
        settings_.grepFlags = static_cast<uint8_t>(grepOptions_->PackFlags());
        if (GrepWin* window = grepFlow_ != nullptr ? grepFlow_->Window() : nullptr) {
            const QRect r = window->geometry();
            settings_.grepRect = {r.x(), r.y(), r.width(), r.height()};
        } else {
            settings_.grepRect = {grepOptions_->resultsX, grepOptions_->resultsY,
                                  grepOptions_->resultsWidth, grepOptions_->resultsHeight};
        }
    }
    if (store_ != nullptr) {
        store_->Write(settings_);
    }
    // The view goes before the document it shows, both before the window's
    // children.
    session_.reset();
    WinHelp(this, QString::fromLatin1(kProgramHelpFile), HELP_QUIT, 0);
}

void MainWin::SetUp() {
    // 1. The window count is the number of live instances on the channel.
    // 2. File filters come with the settings file.
    // 3. Recent files; the directory of the last run, then the named file's
    // directory becomes current.
    if (settings_.openDirectory && chdir(settings_.openDirectory->c_str()) != 0) {
        // A directory that is gone leaves the current one.
    }
    if (commandLine_.FileGiven) {
        if (std::optional<std::string> dir = DirectoryPart(commandLine_.CurrentFileName)) {
            if (chdir(dir->c_str()) != 0) {
                // The directory stays as it was; the file is opened by its full path.
            }
        }
    }
    // 4. Recent files in both File menus.
    menus_->ShowRecentFiles(settings_.recentFiles);
    // 5. Restore the last file when none was named.
    std::string first =
        commandLine_.FileGiven ? commandLine_.CurrentFileName : std::string(kNoNameText);
    if (!commandLine_.FileGiven && settings_.FIL != 0 && !settings_.recentFiles.empty()) {
        first = settings_.recentFiles.front();
    }
    // 6. Tabs item.
    menus_->Check(kCmdTabBase + tabWidth_, true);
    // 7. Colours.
    if (settings_.COL != 0) {
        textColor_ = settings_.textColor.value_or(textColor_);
        backColor_ = settings_.backColor.value_or(backColor_);
        addressColor_ = settings_.addressColor.value_or(addressColor_);
    }
    // 9. The first document in text mode: no question and no message at
    // start-up; a file that is not loaded gives way to a new document. The
    // first view shown shows the title.
    const bool loaded =
        first != kNoNameText && session_->Open(OpenRequest{first, OpenAs::Text, {}}).Ok();
    if (!loaded) {
        session_->New();
    }
    SetBackgroundColor(backColor_);
    SetUpGrep();
    if (loaded && session_->LongestLine() > 0 && commandLine_.StartLine > 0) {
        session_->ShowPosition({OpenPosition::Kind::LineStart, commandLine_.StartLine - 1, 0});
    }
}

ViewLook MainWin::LookOf(bool hexMode) const {
    const ModeLook& mode = modes_[hexMode ? 1 : 0];
    return ViewLook{mode.dosMode ? OemFont() : mode.font, textColor_, addressColor_,
                    QBrush(backColor_), mode.dosMode};
}

void MainWin::ViewShown() {
    DocumentView* view = session_->View();
    TxtEdit* text = session_->TextView();
    const bool hex = text == nullptr;
    menus_->Attach(hex);
    setFocusProxy(view->Widget());
    setWindowIcon(ProgramIcon(hex ? kIconHex : kIconText));
    SearchFlows::ForgetHexString(*searchOpts_);
    menus_->Check(kCmdDosMode, Mode().dosMode);
    if (text != nullptr) {
        ShowDocumentTraits();
        text->SetTabSize(tabWidth_);
        text->Editor().SetAutoIndent(settings_.IND != 0);
        menus_->Check(kCmdAutoIndent, text->Editor().AutoIndent());
    } else {
        SyncSearchTexts(searchOpts_.get(), TextView());
        // The file information without the text's set and line end.
        ShowTitle();
        status_.hexByte = -1;
        menus_->Check(kCmdShowAllChars, false);
        menus_->Check(kCmdEditMode, false);
    }
    client_->UpdateStatusStrip();
    view->Widget()->show();
    view->Widget()->setFocus();
    for (int i = 0; i < kToolbarButtonCount; ++i) {
        BMButtonN* button = Button(i);
        const int hint =
            HintStringId(ToolbarHintId(kToolbarFirstId + i, button->Command(), hex), hex);
        button->setToolTip(ResString(hint));
    }
    RefreshButtons(false);
    // A new text view enables Paste; the clipboard is looked at again when
    // the window is next activated.
    Button(kPasteButton)->SetEnabledState(!hex);
    view->ReportState();
    client_->update();
}

void MainWin::ShowHint(int stringId, bool show, bool isError) {
    if (!StatusGeometry::HintPaneShown(client_->width(), HexMode())) {
        return;
    }
    QString text;
    if (show) {
        text = ResString(stringId).left(StatusGeometry::kMaxHintLength);
    }
    status_.hint = text;
    status_.hintIsError = isError;
    client_->UpdateHint();
}

bool MainWin::CanClose() {
    // A running global search keeps the window open.
    return !(grepFlow_ != nullptr && grepFlow_->Running()) && !CloseQuery(false);
}

void MainWin::closeEvent(QCloseEvent* event) {
    if (CanClose()) {
        event->accept();
        // Emitted only for an accepted close, so receivers may take it that the window is really
        // going.
        emit Closed();
    } else {
        event->ignore();
    }
}

void MainWin::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (session_->TextView() != nullptr) {
            RefreshButtons(true);
        }
        // Asked after the activation, outside the event.
        QTimer::singleShot(0, this, [this] { OfferReloadIfChanged(); });
    }
}
