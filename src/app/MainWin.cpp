// The main window's life: construction, set-up with the first document,
// the switches between the modes, layout and destruction.
#include "app/MainWin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <unistd.h>

#include "app/BMButtonN.h"
#include "app/LargeTextFlows.h"
#include "app/OemFont.h"
#include "editor/ui/HelpWindow.h"
#include "editor/ui/Resources.h"
#include "grep/GrepOptions.h"
#include "grep/ui/GrepFlow.h"
#include "grep/ui/GrepOpenTarget.h"
#include "hex/ui/HexEdit.h"
#include "platform/Paths.h"
#include "platform/ui/Clipboard.h"
#include "search/SearchOpts.h"
#include "search/ui/SearchFlows.h"
#include "search/ui/SearchHistories.h"
#include "settings/SettingsFile.h"
#include "text/TextFile.h"
#include "textview/ui/TxtEdit.h"

namespace {

constexpr int kMinWindowWidth = 200;
constexpr int kMinClientHeight = 150;
constexpr int kButtonY = 1;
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
    BuildMenus();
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

    client_ = new ClientArea(this, status_);
    layout_->addWidget(client_);
    session_ = std::make_unique<DocumentSession>(
        client_, [this](int code, int64_t value) { EditNotify(code, value); });
    connect(client_, &ClientArea::Resized, this, [this](int, int) { PlaceView(); });
    AttachMenu(textMenu_);

    // 3. Toolbar.
    BuildToolbar();

    // 4. Colours of the system.
    const QPalette pal = QApplication::palette();
    textColor_ = pal.color(QPalette::Text);
    backColor_ = pal.color(QPalette::Base);
    addressColor_ = pal.color(QPalette::Text);

    // 5. Fonts.
    textLogFont_ = DefaultLogFont();
    hexLogFont_ = DefaultLogFont();
    if (settings_.FNT != 0) {
        if (settings_.textFont) {
            textLogFont_ = *settings_.textFont;
        }
        if (settings_.hexFont) {
            hexLogFont_ = *settings_.hexFont;
        }
    }
    textFont_ = FontFromRecord(textLogFont_);
    hexFont_ = FontFromRecord(hexLogFont_, true);

    // 6. Tab width and modes.
    tabWidth_ = std::clamp<int>(settings_.TAB, kMinTabWidth, kMaxTabWidth);
    status_.hexAddress = 0;
    status_.hexByte = -1;

    // 7. Search options: the flags as stored (0x40 when not restored).
    searchOpts_ = std::make_unique<SearchOpts>();
    searchOpts_->UnpackFlags(settings_.searchFlags);
    searchFlows_ = std::make_unique<SearchFlows>(*searchOpts_, ProgramSearchHistories(), this,
                                                 [this](int code) { HelpRequest(code, 0); });
    SetUpLargeText();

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
    settings_.textFont = textLogFont_;
    settings_.hexFont = hexLogFont_;
    if (searchOpts_ != nullptr) {
        settings_.searchFlags = searchOpts_->PackFlags();
    }
    StoreGrepSettings();
    if (store_ != nullptr) {
        store_->Write(settings_);
    }
    // The view goes before the document it shows, both before the window's
    // children.
    session_.reset();
    WinHelp(this, QString::fromLatin1(kProgramHelpFile), HELP_QUIT, 0);
}

void MainWin::BuildMenus() {
    textMenu_ = new QMenuBar(this);
    hexMenu_ = new QMenuBar(this);
    FillMenuBar(*textMenu_, kMenuText);
    FillMenuBar(*hexMenu_, kMenuHex);
    for (QMenuBar* bar : {textMenu_, hexMenu_}) {
        bar->hide();
        bar->installEventFilter(this);  // the highlight leaving the bar clears the hint
        connect(bar, &QMenuBar::hovered, this,
                [this, bar](QAction* action) { MenuHovered(action, true, false, bar->actions()); });
        const QList<QAction*> top = bar->actions();
        for (int p = 0; p < top.size(); ++p) {
            if (QMenu* popup = top[p]->menu()) {
                WatchMenu(popup, p);
            }
        }
    }
    InstallAccelerators(*this, kAcceleratorTable,
                        [this](int command) { AcceleratorCommand(command); });
}

void MainWin::BuildToolbar() {
    for (int i = 0; i < kToolbarButtonCount; ++i) {
        const int id = kToolbarFirstId + i;
        auto* button = new BMButtonN(client_, kButtonCommands[static_cast<size_t>(i)], id,
                                     kButtonX[static_cast<size_t>(i)], kButtonY, ToolbarBitmap(id));
        connect(button, &BMButtonN::Notify, this, &MainWin::ToolbarNotify);
        buttons_[static_cast<size_t>(i)] = button;
    }
}

void MainWin::AttachMenu(QMenuBar* menu) {
    QMenuBar* other = menu == textMenu_ ? hexMenu_ : textMenu_;
    other->hide();
    layout_->setMenuBar(menu);
    menu->show();
    setMinimumSize(kMinWindowWidth, menu->sizeHint().height() + kMinClientHeight);
}

QMenu* MainWin::Popup(int position) const {
    const QList<QAction*> top = CurrentMenu()->actions();
    if (position < 0 || position >= top.size()) {
        return nullptr;
    }
    return top[position]->menu();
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
    UpdateRecentMenuItems();
    // 5. Restore the last file when none was named.
    std::string first =
        commandLine_.FileGiven ? commandLine_.CurrentFileName : std::string(kNoNameText);
    if (!commandLine_.FileGiven && settings_.FIL != 0 && !settings_.recentFiles.empty()) {
        first = settings_.recentFiles.front();
    }
    session_->SetCurrentFileName(first);
    // 6. Tabs item.
    CheckItem(kCmdTabBase + tabWidth_, true);
    // 7. Colours.
    if (settings_.COL != 0) {
        textColor_ = settings_.textColor.value_or(textColor_);
        backColor_ = settings_.backColor.value_or(backColor_);
        addressColor_ = settings_.addressColor.value_or(addressColor_);
    }
    // 9. The first document: no question and no message at start-up.
    bool loaded = false;
    if (first != kNoNameText) {
        loaded = session_->LoadText(first).Ok();
    }
    if (!loaded) {
        session_->NewDocument();
    }
    SwitchToTextMode();
    ShowTitle();
    BroadcastBackground();
    SetUpGrep();
    if (loaded && LongestLine() > 0 && commandLine_.StartLine > 0 && TextView() != nullptr &&
        largeText_->WaitForLine(commandLine_.StartLine - 1)) {
        TextView()->Editor().SetCaret(0, commandLine_.StartLine - 1, false);
    }
}

void MainWin::PlaceView() {
    const QRect r = ClientArea::ViewRect(client_->width(), client_->height(), HexMode());
    if (DocumentView* view = session_->View()) {
        view->Widget()->setGeometry(r);
    }
}

ViewLook MainWin::TextLook() const {
    return ViewLook{textDosMode_ ? OemFont() : textFont_, textColor_, addressColor_,
                    QBrush(backColor_), textDosMode_};
}

ViewLook MainWin::HexLook() const {
    return ViewLook{hexDosMode_ ? OemFont() : hexFont_, textColor_, addressColor_,
                    QBrush(backColor_), hexDosMode_};
}

bool MainWin::SwitchToTextMode() {
    const QRect r = ClientArea::ViewRect(client_->width(), client_->height(), false);
    TxtEdit* view = session_->ShowTextView(r, TextLook());
    if (view == nullptr) {
        return false;
    }
    status_.hexMode = false;
    AttachMenu(textMenu_);
    setFocusProxy(view);
    setWindowIcon(ProgramIcon(kIconText));
    Button(kCutButton)->Enable();
    Button(kPasteButton)->Enable();
    client_->UpdateStatusStrip();
    session_->GiveDocumentToView();
    ShowDocumentTraits();
    SearchFlows::ForgetHexString(*searchOpts_);
    view->SetTabSize(tabWidth_);
    CheckItem(kCmdDosMode, textDosMode_);
    view->Editor().SetAutoIndent(settings_.IND != 0);
    CheckItem(kCmdAutoIndent, view->Editor().AutoIndent());
    view->show();
    UpdateToolbarTips();
    RefreshPanesFromView();
    return true;
}

bool MainWin::SwitchToHexMode() {
    const QRect r = ClientArea::ViewRect(client_->width(), client_->height(), true);
    HexEdit* view = session_->ShowHexView(r, HexLook());
    status_.hexMode = true;
    AttachMenu(hexMenu_);
    setFocusProxy(view);
    SyncSearchTexts();
    setWindowIcon(ProgramIcon(kIconHex));
    Button(kCutButton)->SetEnabledState(false);
    Button(kCopyButton)->SetEnabledState(false);
    Button(kPasteButton)->SetEnabledState(false);
    for (int i : kEmptyDocButtons) {
        Button(i)->Enable();
    }
    client_->UpdateStatusStrip();
    // A file that cannot be opened leaves the view empty; the callers report it.
    session_->OpenInHexView(CurrentFileName());
    SearchFlows::ForgetHexString(*searchOpts_);
    status_.hexByte = -1;
    CheckItem(kCmdDosMode, hexDosMode_);
    CheckItem(kCmdShowAllChars, false);
    CheckItem(kCmdEditMode, false);
    view->show();
    view->setFocus();
    UpdateToolbarTips();
    RefreshPanesFromView();
    return true;
}

void MainWin::UpdateToolbarTips() {
    for (int i = 0; i < kToolbarButtonCount; ++i) {
        BMButtonN* button = Button(i);
        const int hint = HintStringId(
            ToolbarHintId(kToolbarFirstId + i, button->Command(), HexMode()), HexMode());
        button->setToolTip(ResString(hint));
    }
}

void MainWin::RefreshPanesFromView() {
    if (DocumentView* view = session_->View()) {
        view->ReportState();
    }
    client_->update();
}

void MainWin::CheckItem(int command, bool checked) {
    CheckMenuItem(*textMenu_, command, checked);
    CheckMenuItem(*hexMenu_, command, checked);
}

bool MainWin::CanClose() {
    // A running global search keeps the window open.
    return !GrepRunning() && !CloseQuery(false);
}

void MainWin::closeEvent(QCloseEvent* event) {
    if (CanClose()) {
        event->accept();
        emit Closed();
    } else {
        event->ignore();
    }
}

void MainWin::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !HexMode()) {
        Button(kPasteButton)->SetEnabledState(ClipboardHasText());
    }
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // Asked after the activation, outside the event.
        QTimer::singleShot(0, this, [this] { OfferReloadIfChanged(); });
    }
}
