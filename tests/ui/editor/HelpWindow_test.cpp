// The help window: every help context opens its own page, the index and the
// page about help, links stay inside the help, and HELP_QUIT closes it.
#include "editor/ui/HelpWindow.h"

#include "editor/ui/Resources.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

#include <set>

namespace {

// Drives the help through WinHelp, as a caller in the editor would, and reads the result from the
// one window that HelpWindow::Instance() returns. A request names a help file, a command such as
// HELP_CONTEXT or HELP_INDEX and a number; the tests then check topic, title, text and visibility.
// The window outlives the call and is shared by the tests of a process, so TearDown quits the help
// and the next test starts without a page or position left over.
class HelpTest : public ::testing::Test {
protected:
    void TearDown() override {
        WinHelp(nullptr, QString::fromLatin1(kProgramHelpFile), HELP_QUIT, 0);
    }
};

// The contexts the editor asks for: every command of the menus (but the
// fifth recent file and the Help popup's own items), the colour and tab
// groups, and the dialogs' own numbers.
TEST_F(HelpTest, EveryContextOpensAPageOfItsOwn) {
    // The tab widths 186 to 200, the colours 181 to 183 and the character sets from 241 up have no
    // page of their own, so adding a page for one of them fails here just as dropping a listed
    // page does.
    const std::set<int> required = {
        112, 113, 114, 115, 116, 117, 118, 119, 120, 121,  122,  128,  129,  130,   131, 132,
        133, 134, 135, 136, 137, 144, 145, 146, 147, 149,  150,  151,  152,  160,   161, 162,
        163, 164, 165, 166, 176, 178, 179, 180, 184, 1001, 1002, 1034, 1035, 24340, 139, 240};
    const std::vector<int> contexts = HelpContexts();
    EXPECT_EQ(std::set<int>(contexts.begin(), contexts.end()), required);

    // Equal sizes at the end prove that no two pages share a title, and also that HelpContexts()
    // lists no number twice, which the set comparison above cannot see.
    std::set<QString> titles;
    for (int context : contexts) {
        ASSERT_TRUE(WinHelp(nullptr, QStringLiteral("SCRIVO.HLP"), HELP_CONTEXT,
                            static_cast<uint32_t>(context)));
        HelpWindow* window = HelpWindow::Instance();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->CurrentTopic(), context);
        EXPECT_FALSE(window->CurrentTitle().isEmpty()) << context;
        EXPECT_GT(window->Browser()->toPlainText().size(), 80) << context;
        titles.insert(window->CurrentTitle());
    }
    EXPECT_EQ(titles.size(), contexts.size());
}

TEST_F(HelpTest, EveryMenuCommandThatShowsHelpHasATopic) {
    const std::set<int> noHelp = {123, kCmdHelpIndex, kCmdHelpOnHelp, kCmdInfo};
    const std::vector<int> contexts = HelpContexts();
    const std::set<int> known(contexts.begin(), contexts.end());
    for (int menuId : {kMenuText, kMenuHex}) {
        for (const MenuEntry& entry : MenuTable(menuId)) {
            if (entry.kind != MenuEntryKind::Item || noHelp.count(entry.command) != 0)
                continue;
            // Commands of a group share one page, so their number is replaced before the lookup:
            // 188, tab width 4, is looked up as kHelpTabs.
            int context = entry.command;
            if (context >= kCmdTabFirst && context <= kCmdTabLast)
                context = kHelpTabs;
            if (context >= kCmdTextColor && context <= kCmdAddressColor)
                context = kHelpColors;
            if (context >= kCmdCharsetUtf8 && context <= kCmdCharsetLast)
                context = kHelpCharsets;
            EXPECT_EQ(known.count(context), 1u) << entry.label;
        }
    }
}

TEST_F(HelpTest, IndexHelpOnHelpAndUnknownTopics) {
    ASSERT_TRUE(WinHelp(nullptr, QStringLiteral("SCRIVO.HLP"), HELP_INDEX, 0));
    HelpWindow* window = HelpWindow::Instance();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->CurrentTopic(), kHelpContentsPage);
    EXPECT_EQ(window->CurrentTitle(), QStringLiteral("Tarn Quillet Help"));

    ASSERT_TRUE(WinHelp(nullptr, QStringLiteral("WINHELP.HLP"), HELP_INDEX, 0));
    EXPECT_EQ(HelpWindow::Instance(), window);
    EXPECT_EQ(window->CurrentTopic(), kHelpOnHelpPage);
    EXPECT_EQ(window->CurrentTitle(), QStringLiteral("Using help"));

    // A context without a topic shows the contents.
    ASSERT_TRUE(WinHelp(nullptr, QStringLiteral("scrivo.hlp"), HELP_CONTEXT, 123));
    EXPECT_EQ(window->CurrentTopic(), kHelpContentsPage);
    // ShowTopic, asked directly, reports an unknown number as false, where WinHelp falls back to
    // the contents and returns true.
    EXPECT_FALSE(window->ShowTopic(99999));

    EXPECT_FALSE(WinHelp(nullptr, QStringLiteral("OTHER.HLP"), HELP_INDEX, 0));
    EXPECT_FALSE(WinHelp(nullptr, QStringLiteral("SCRIVO.HLP"), 0x0099, 0));
}

TEST_F(HelpTest, ContentsLinkEveryTopicAndLinksStayInside) {
    ASSERT_TRUE(WinHelp(nullptr, QStringLiteral("SCRIVO.HLP"), HELP_INDEX, 0));
    HelpWindow* window = HelpWindow::Instance();
    ASSERT_NE(window, nullptr);
    // The page is read here without the window, so the resources have to be registered before the
    // file is opened.
    EnsureResourcesRegistered();
    QFile index(HelpPagePath(kHelpContentsPage));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(index.readAll());
    for (int context : HelpContexts()) {
        // The quotes on both sides make the match exact: a link to a longer number that ends in
        // 145 does not count for 145.
        EXPECT_TRUE(html.contains(QStringLiteral("href=\"%1.html\"").arg(context))) << context;
    }

    // Emitting the signal stands for a click, so no link has to be found on the page; the topic
    // number comes from the target's name.
    emit window->Browser()->anchorClicked(QUrl(QStringLiteral("145.html")));
    EXPECT_EQ(window->CurrentTopic(), 145);
    emit window->Browser()->anchorClicked(QUrl(QStringLiteral("https://example.invalid/")));
    emit window->Browser()->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    EXPECT_EQ(window->CurrentTopic(), 145);
    window->findChild<QPushButton*>(QStringLiteral("HelpContents"))->click();
    EXPECT_EQ(window->CurrentTopic(), kHelpContentsPage);
    // The Contents button adds a step to the history, so Back returns to 145.
    window->findChild<QPushButton*>(QStringLiteral("HelpBack"))->click();
    EXPECT_EQ(window->CurrentTopic(), 145);
}

TEST_F(HelpTest, QuitClosesOnlyTheOwnersWindow) {
    QWidget owner;
    QWidget other;
    ASSERT_TRUE(WinHelp(&owner, QStringLiteral("SCRIVO.HLP"), HELP_CONTEXT, 144));
    HelpWindow* window = HelpWindow::Instance();
    ASSERT_NE(window, nullptr);
    // Closing it by hand hides it; the next request shows the same window.
    window->findChild<QPushButton*>(QStringLiteral("HelpClose"))->click();
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(WinHelp(&owner, QStringLiteral("SCRIVO.HLP"), HELP_CONTEXT, 146));
    EXPECT_EQ(HelpWindow::Instance(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->CurrentTopic(), 146);
    // A quit from a widget that did not ask for the help returns true as well, so the result does
    // not tell whether the window closed.
    EXPECT_TRUE(WinHelp(&other, QStringLiteral("SCRIVO.HLP"), HELP_QUIT, 0));
    ASSERT_NE(HelpWindow::Instance(), nullptr);
    EXPECT_TRUE(HelpWindow::Instance()->isVisible());

    EXPECT_TRUE(WinHelp(&owner, QStringLiteral("SCRIVO.HLP"), HELP_QUIT, 0));
    // Only Instance() is asked from here on, since the window behind the old pointer may be
    // destroyed.
    EXPECT_EQ(HelpWindow::Instance(), nullptr);
    // Quitting again, with nothing open, is harmless.
    EXPECT_TRUE(WinHelp(&owner, QStringLiteral("SCRIVO.HLP"), HELP_QUIT, 0));
}

// The help window opens over the window that asked for it, not in a corner
// of the screen; once shown it stays where it is.
TEST_F(HelpTest, OpensCentredOverItsOwner) {
    QWidget owner;
    owner.setGeometry(150, 100, 560, 420);  // on an 800 x 600 screen
    owner.show();
    ASSERT_TRUE(WinHelp(&owner, QStringLiteral("SCRIVO.HLP"), HELP_INDEX, 0));
    HelpWindow* window = HelpWindow::Instance();
    ASSERT_NE(window, nullptr);
    const QPoint offset = window->frameGeometry().center() - owner.frameGeometry().center();
    // The Manhattan length adds both distances, so being off by 2 and 2 passes and by 3 and 2
    // fails; this leaves room for rounding of the centres.
    EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();

    window->move(10, 20);
    ASSERT_TRUE(WinHelp(&owner, QStringLiteral("SCRIVO.HLP"), HELP_CONTEXT, 144));
    EXPECT_EQ(window->pos(), QPoint(10, 20));
}

}  // namespace
