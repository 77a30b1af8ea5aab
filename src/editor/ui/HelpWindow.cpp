// The help program: a window of our own over the help pages compiled into
// the program, one page per help context.
#include "editor/ui/HelpWindow.h"

#include "editor/ui/Resources.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// Every context with a page of its own. Commands 123 and 208 to 210 have
// none: the window shows nothing for them.
constexpr int kTopicContexts[] = {112, 113, 114, 115, 116, 117,  118,  119,  120,  121,   122, 128,
                                  129, 130, 131, 132, 133, 134,  135,  136,  137,  144,   145, 146,
                                  147, 149, 150, 151, 152, 160,  161,  162,  163,  164,   165, 166,
                                  176, 178, 179, 180, 184, 1001, 1002, 1034, 1035, 24340, 139, 240};

constexpr int kDefaultWidth = 520;
constexpr int kDefaultHeight = 420;
constexpr char kHelpPrefix[] = ":/help/";
constexpr char kContentsFile[] = "index.html";
constexpr char kHelpOnHelpPageFile[] = "helponhelp.html";

QPointer<HelpWindow>& TheWindow() {
    static QPointer<HelpWindow> window;
    return window;
}

// The widget the window was last opened for (HELP_QUIT compares it).
QPointer<QWidget>& TheOwner() {
    static QPointer<QWidget> owner;
    return owner;
}

bool HasTopic(int context) {
    return std::find(std::begin(kTopicContexts), std::end(kTopicContexts), context) !=
           std::end(kTopicContexts);
}

// The file name without any directory, for comparing help file names.
QString BareName(const QString& helpFile) {
    return QFileInfo(helpFile).fileName();
}

// The context of a page file name: "<n>.html", "index.html", "helponhelp.html".
std::optional<int> ContextOfPage(const QString& fileName) {
    if (fileName == QLatin1String(kContentsFile))
        return kHelpContentsPage;
    if (fileName == QLatin1String(kHelpOnHelpPageFile))
        return kHelpOnHelpPage;
    if (!fileName.endsWith(QLatin1String(".html")))
        return std::nullopt;
    bool ok = false;
    const int context = fileName.chopped(static_cast<int>(std::strlen(".html"))).toInt(&ok);
    if (!ok || !HasTopic(context))
        return std::nullopt;
    return context;
}

void DeleteWindow() {
    delete TheWindow().data();
}

HelpWindow* OpenWindow(QWidget* owner) {
    QPointer<HelpWindow>& window = TheWindow();
    if (!window) {
        window = new HelpWindow();
        // An open help window never keeps the program running, and one that
        // is still there when the program ends goes with the application.
        window->setAttribute(Qt::WA_QuitOnClose, false);
        static const bool cleanupRegistered = [] {
            qAddPostRoutine(DeleteWindow);
            return true;
        }();
        (void)cleanupRegistered;
    }
    TheOwner() = owner;
    return window;
}

// A window that is not on the screen yet opens centred over the window it
// was asked from (as far as the screen lets it), not wherever the window
// manager puts new windows; one already shown stays where the user put it.
void Present(HelpWindow* window, QWidget* owner) {
    if (!window->isVisible() && owner != nullptr) {
        const QRect over = owner->window()->frameGeometry();
        QRect placed(QPoint(0, 0), window->frameGeometry().size());
        placed.moveCenter(over.center());
        if (const QScreen* screen = owner->window()->screen()) {
            const QRect room = screen->availableGeometry();
            placed.moveLeft(
                std::max(room.left(), std::min(placed.left(), room.right() - placed.width() + 1)));
            placed.moveTop(
                std::max(room.top(), std::min(placed.top(), room.bottom() - placed.height() + 1)));
        }
        window->move(placed.topLeft());
    }
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

std::vector<int> HelpContexts() {
    return {std::begin(kTopicContexts), std::end(kTopicContexts)};
}

QString HelpPagePath(int context) {
    if (context == kHelpContentsPage)
        return QLatin1String(kHelpPrefix) + QLatin1String(kContentsFile);
    if (context == kHelpOnHelpPage)
        return QLatin1String(kHelpPrefix) + QLatin1String(kHelpOnHelpPageFile);
    if (!HasTopic(context))
        return {};
    return QLatin1String(kHelpPrefix) + QString::number(context) + QLatin1String(".html");
}

bool WinHelp(QWidget* owner, const QString& helpFile, unsigned command, uint32_t data) {
    const QString name = BareName(helpFile);
    const bool programFile =
        name.compare(QLatin1String(kProgramHelpFile), Qt::CaseInsensitive) == 0;
    const bool helpOnHelp = name.compare(QLatin1String(kHelpOnHelpFile), Qt::CaseInsensitive) == 0;
    if (!programFile && !helpOnHelp)
        return false;

    switch (command) {
        case HELP_CONTEXT: {
            HelpWindow* window = OpenWindow(owner);
            if (helpOnHelp) {
                window->ShowTopic(kHelpOnHelpPage);
            } else {
                window->ShowTopic(static_cast<int>(data));
            }
            Present(window, owner);
            return true;
        }
        case HELP_INDEX: {
            HelpWindow* window = OpenWindow(owner);
            window->ShowTopic(helpOnHelp ? kHelpOnHelpPage : kHelpContentsPage);
            Present(window, owner);
            return true;
        }
        case HELP_QUIT: {
            // The window goes when it was opened for this owner (or its owner
            // is gone); a window opened for another owner stays.
            const bool sameOwner = owner == nullptr || TheOwner().isNull() || TheOwner() == owner;
            if (sameOwner) {
                DeleteWindow();
            }
            return true;
        }
        default:
            return false;
    }
}

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)) {
    EnsureResourcesRegistered();
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(ResString(kStrProgramTitle) + QStringLiteral(": Help"));
    browser_->setOpenLinks(false);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));

    auto* back = new QPushButton(QStringLiteral("&Back"), this);
    auto* forward = new QPushButton(QStringLiteral("&Forward"), this);
    auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
    auto* closeButton = new QPushButton(QStringLiteral("Clo&se"), this);
    back->setObjectName(QStringLiteral("HelpBack"));
    forward->setObjectName(QStringLiteral("HelpForward"));
    contents->setObjectName(QStringLiteral("HelpContents"));
    closeButton->setObjectName(QStringLiteral("HelpClose"));
    back->setEnabled(false);
    forward->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
    resize(kDefaultWidth, kDefaultHeight);

    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    connect(contents, &QPushButton::clicked, this, [this] { ShowTopic(kHelpContentsPage); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::OnLinkClicked);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        currentTopic_ = ContextOfPage(QFileInfo(url.path()).fileName()).value_or(kHelpContentsPage);
    });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    ShowTopic(kHelpContentsPage);
}

bool HelpWindow::ShowTopic(int context) {
    QString path = HelpPagePath(context);
    const bool found = !path.isEmpty() && QFile::exists(path);
    if (!found)
        path = HelpPagePath(kHelpContentsPage);
    browser_->setSource(QUrl(QStringLiteral("qrc") + path));
    currentTopic_ = found ? context : kHelpContentsPage;
    return found;
}

QString HelpWindow::CurrentTitle() const {
    return browser_->documentTitle();
}

HelpWindow* HelpWindow::Instance() {
    return TheWindow().data();
}

void HelpWindow::OnLinkClicked(const QUrl& url) {
    // Only the help pages themselves are followed; the window never opens
    // anything outside the program.
    const QUrl resolved = browser_->source().resolved(url);
    if (resolved.scheme() != QLatin1String("qrc"))
        return;
    if (const std::optional<int> context = ContextOfPage(QFileInfo(resolved.path()).fileName())) {
        ShowTopic(*context);
    }
}
