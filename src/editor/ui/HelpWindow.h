// The help program: a window of our own that shows the editor's help pages,
// one topic per help context, driven by WinHelp as the old help program was.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QTextBrowser;
class QUrl;

// Commands of WinHelp; the values are those of the old platform.
inline constexpr unsigned HELP_CONTEXT = 0x0001;
inline constexpr unsigned HELP_QUIT = 0x0002;
inline constexpr unsigned HELP_INDEX = 0x0003;

// The two help files callers name: the editor's own, and the one about the
// help window itself.
inline constexpr char kProgramHelpFile[] = "SCRIVO.HLP";
inline constexpr char kHelpOnHelpFile[] = "WINHELP.HLP";

// Pseudo contexts of the pages that are not topics.
inline constexpr int kHelpContentsPage = 0;
inline constexpr int kHelpOnHelpPage = -1;

// HELP_CONTEXT opens the topic of data in the help window (the contents page
// when no topic has that number), HELP_INDEX the contents of the file (for
// WINHELP.HLP the page about the help window), HELP_QUIT destroys the window
// when it was last opened for owner (or owner is null, or that owner is
// gone). The help file name is compared without case and without a
// directory. Returns false for an unknown file or command. The window is
// made on first use and belongs to this module; it is never modal, and
// closing it by hand only hides it.
bool WinHelp(QWidget* owner, const QString& helpFile, unsigned command, uint32_t data);

// Every context number that has a topic of its own, in ascending order.
std::vector<int> HelpContexts();
// The resource path of the page of a context (":/help/<n>.html"), or of
// kHelpContentsPage / kHelpOnHelpPage; empty when there is none.
QString HelpPagePath(int context);

// The window of the help pages. Object name "HelpWindow".
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the page of a context, kHelpContentsPage or kHelpOnHelpPage;
    // returns false (and shows the contents) when there is no such topic.
    bool ShowTopic(int context);
    // The context of the page shown now.
    int CurrentTopic() const { return currentTopic_; }
    // The title of the page shown now (its <title>).
    QString CurrentTitle() const;
    QTextBrowser* Browser() const { return browser_; }

    // The module's window when one is open, else null (for tests).
    static HelpWindow* Instance();

private:
    void OnLinkClicked(const QUrl& url);

    QTextBrowser* browser_;
    int currentTopic_ = kHelpContentsPage;
};
