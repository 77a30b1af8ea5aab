// The global search through its widgets: the grep dialog's browsing and
// "&Run", the progress dialog, the results window and its actions, with real
// key and mouse events.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "grep/GrepTestSupport.h"
#include "grep/ui/GrepDialog.h"
#include "grep/ui/GrepFlow.h"
#include "grep/ui/GrepIds.h"
#include "grep/ui/GrepOpenTarget.h"
#include "grep/ui/GrepProgressDialog.h"
#include "grep/ui/GrepWin.h"
#include "platform/Paths.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/PercentBar.h"
#include "ui/app/UiDriver.h"
#include "ui/search/DialogDriver.h"

// Readable failures for texts.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Has to be longer than the press animation of a Qt button, 100 ms by default, or AltKey returns
// before the button has clicked.
constexpr int kAnimatedClickMs = 250;

// Keeps the requests in the order they came and opens nothing, so a test can read what the results
// window asked for.
class RecordingTarget : public GrepOpenTarget {
public:
    bool OpenFound(const GrepOpenRequest& request) override {
        requests.push_back(request);
        // Reports success, so the caller takes the file as opened.
        return true;
    }
    std::vector<GrepOpenRequest> requests;
};

QString Shown(const std::string& bytes) {
    return QString::fromStdString(bytes);
}

// Copies the texts in row order, so they can still be compared after the dialog that owned the
// list has closed.
std::vector<QString> Items(const QListWidget* list) {
    std::vector<QString> items;
    for (int i = 0; i < list->count(); ++i) {
        items.push_back(list->item(i)->text());
    }
    return items;
}

// Clicks a button or box near its left end, on its indicator or text.
void ClickWidget(QWidget* w, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // A wide check box reacts only on its indicator and text, so the middle could miss. A box 200
    // wide is clicked at x = 8, one 10 wide at x = 5.
    const QPoint at(std::min(8, w->width() / 2), w->height() / 2);
    ui::Mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, mods);
    ui::Mouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::LeftButton, mods);
}

// The point is in w's own coordinates; for a list, w has to be its viewport, which is what
// visualItemRect refers to.
void ClickAt(QWidget* w, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    ui::Mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, mods);
    ui::Mouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::LeftButton, mods);
}

// Two clicks close together, which the platform turns into a double click.
void DoubleClickAt(QWidget* w, QPoint at) {
    QWindow* win = ui::WindowOf(w);
    // The events go to the native window, so the point is mapped from the widget to its top-level
    // window first.
    const QPoint local = w->mapTo(w->window(), at);
    // The four events are one millisecond apart and at one point, well within the interval and
    // distance of a double click.
    const int stamp = ui::NextTimestamp();
    const QEvent::Type types[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
    for (int i = 0; i < 4; ++i) {
        const bool press = types[i] == QEvent::MouseButtonPress;
        qt_handleMouseEvent(win, local, win->mapToGlobal(local),
                            press ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, types[i],
                            Qt::NoModifier, stamp + i);
    }
    QApplication::processEvents();
}

// Alt with a letter: a button's mnemonic presses it after its short press
// animation, so the events are handled until that is over.
void AltKey(QWidget* w, int key) {
    SendKey(w, key, Qt::AltModifier);
    // processEvents returns as soon as nothing is pending, so the loop repeats it until the full
    // time is over. The widget is not touched after the key, so the key may close its window.
    const QDeadlineTimer until(kAnimatedClickMs);
    while (!until.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, kAnimatedClickMs);
    }
}

void DoubleClickItem(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    // The text must name exactly one row. A failure here leaves only this helper, and the calling
    // test goes on.
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    const QRect r = list->visualItemRect(found.front());
    DoubleClickAt(list->viewport(), r.center());
}

void ClickItem(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    ClickAt(list->viewport(), list->visualItemRect(found.front()).center());
}

// Runs a GrepFlow on a bare main window over a small directory tree. The flow writes its results
// back into opts_, which the tests read after a run, while notices, help calls and open requests
// are collected in the fields.
class GrepUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before anything can change the directory, for the comparison in TearDown.
        startDir_ = CurrentWorkingDirectory().value_or("/");
        tree_.Write("a.txt", "alpha\nthe needle here\n");
        tree_.Write("b.c", "no match\n");
        // The zero bytes make this file count as binary, listed with "+" and an offset; the length
        // keeps them in the string.
        tree_.Write("c.bin", std::string("\0\0needle", 8));
        tree_.Write("sub/d.txt", "needle again\n");
        tree_.Write("sub/deep/e.txt", "x\n");
        tree_.Dir("other");
        opts_.directory = tree_.Root();
        opts_.specHistory = {"*.*"};
        main_.resize(400, 300);
        main_.show();
        GrepFlow::Host host;
        host.openTarget = &target_;
        // The callbacks hold this fixture, so the flow must be gone before the fields they use.
        host.notify = [this](int code) { notices_.push_back(code); };
        host.help = [this](int context) { helps_.push_back(context); };
        // The second drive is a directory of the tree, which lets a test change drives without
        // real devices.
        host.drives = [this] {
            return std::vector<Drive>{{"/", DriveKind::Fixed},
                                      {tree_.Path("other"), DriveKind::Removable}};
        };
        host.charsetOf = [this](const std::string& path) {
            // Looked up at the time of the call, so a test may set charsetOf_ after SetUp. The
            // check is needed because calling an empty std::function throws.
            return charsetOf_ ? charsetOf_(path) : std::nullopt;
        };
        flow_ = std::make_unique<GrepFlow>(&main_, opts_, host);
    }
    void TearDown() override {
        // The flow goes before the main window it was given. After that the process must be back
        // in its first directory, whatever the test did.
        flow_.reset();
        EXPECT_EQ(CurrentWorkingDirectory().value_or(""), startDir_);
    }

    // Runs command 151 with the dialog answered by step.
    void Grep(DialogScript& script, const std::function<void(GrepDialog&)>& step) {
        // The step is queued first, because flow_->Grep() returns only when the dialog is
        // answered.
        script.Then([step](QDialog& dialog) {
            auto& grep = static_cast<GrepDialog&>(dialog);
            // Key and mouse events need a visible, active window, so the dialog is shown and
            // settled before the step runs.
            dialog.show();
            dialog.activateWindow();
            ui::Settle();
            step(grep);
            // The step ends the dialog itself through "&Run" or Cancel; their result is passed on
            // as the answer.
            return dialog.result();
        });
        flow_->Grep();
    }
    static void Type(GrepDialog& d, int id, const QString& text) {
        QComboBox* combo = Control<QComboBox>(d, id);
        // The click moves the focus into the field as a user would, so the field left behind sees
        // its loss of focus.
        ClickWidget(combo->lineEdit());
        ReplaceComboText(combo, text);
    }
    static void ClickRun(GrepDialog& d) { ClickWidget(Control<QPushButton>(d, kCtlGrepRun)); }
    // Needs an open results window, so a run must have found something before.
    std::vector<QString> ResultItems() const { return Items(flow_->Window()->List()); }
    // A run for text over the tree with its results.
    std::vector<QString> GrepFor(const QString& text) {
        // Subdirectories are off unless a test turns them on, so such a run covers just the files
        // at the root.
        DialogScript script;
        Grep(script, [&](GrepDialog& d) {
            Type(d, kCtlGrepText, text);
            ClickRun(d);
        });
        return ResultItems();
    }
    // The entry after the header of file.
    QString FirstLineOf(const std::vector<QString>& items, const std::string& file) const {
        // Looks for the "- " header of a text file; a "+ " header is not found. The result is
        // empty when the file is absent or its header is the last entry.
        const auto at = std::find(items.begin(), items.end(), "- " + P(file));
        return at != items.end() && at + 1 != items.end() ? *(at + 1) : QString();
    }
    // "&Copy" of the row that shows text.
    void CopyRow(const std::vector<QString>& items, const QString& text) {
        QListWidget* list = flow_->Window()->List();
        // The text must be among the items, since a row past the end has no list item to click.
        const auto row =
            static_cast<int>(std::find(items.begin(), items.end(), text) - items.begin());
        ClickAt(list->viewport(), list->visualItemRect(list->item(row)).center());
        AltKey(list, Qt::Key_C);
    }
    QString P(const std::string& rel) const { return Shown(tree_.Path(rel)); }

    TestTree tree_;
    std::string startDir_;
    GrepOptions opts_;
    QWidget main_;
    RecordingTarget target_;
    std::vector<int> notices_;
    std::vector<int> helps_;
    // Empty unless a test sets it; the host then names no character set for a file.
    std::function<std::optional<TextCharset>(const std::string&)> charsetOf_;
    // Declared last, so it would also be destroyed before the members its callbacks use.
    std::unique_ptr<GrepFlow> flow_;
};

TEST_F(GrepUiTest, DialogBrowsesAndRestoresTheCurrentDirectory) {
    DialogScript script;
    // Filled inside the dialog and compared after it has closed.
    std::vector<QString> rootFiles, subFiles, typedFiles, driveFiles;
    Grep(script, [&](GrepDialog& d) {
        auto* files = Control<QListWidget>(d, kCtlGrepFiles);
        auto* dirs = Control<QListWidget>(d, kCtlGrepDirs);
        rootFiles = Items(files);
        // The parent entry comes first, then the subdirectories by name.
        EXPECT_EQ(Items(dirs), (std::vector<QString>{"[..]", "[other]", "[sub]"}));
        // The drive of the path is selected.
        EXPECT_EQ(Control<QComboBox>(d, kCtlGrepDrives)->currentIndex(), 0);

        DoubleClickItem(dirs, "[sub]");
        subFiles = Items(files);
        EXPECT_EQ(CurrentWorkingDirectory().value_or(""), tree_.Path("sub"));
        EXPECT_EQ(Control<QComboBox>(d, kCtlGrepPath)->currentText(), P("sub"));

        // Enter in the directory list enters the directory under the cursor.
        dirs->setFocus();
        ClickItem(dirs, "[deep]");
        // Enter must go to the list and not to the dialog's default button, so the dialog is still
        // visible afterwards.
        SendKey(dirs, Qt::Key_Return);
        EXPECT_EQ(CurrentWorkingDirectory().value_or(""), tree_.Path("sub/deep"));
        EXPECT_TRUE(d.isVisible());

        Type(d, kCtlGrepPath, P(""));
        typedFiles = Items(files);
        EXPECT_EQ(CurrentWorkingDirectory().value_or(""), tree_.Root());

        auto* drives = Control<QComboBox>(d, kCtlGrepDrives);
        drives->setFocus();
        // Drive 0 is "/", so one step down selects "other", which has no files.
        SendKey(drives, Qt::Key_Down);
        EXPECT_EQ(CurrentWorkingDirectory().value_or(""), tree_.Path("other"));
        driveFiles = Items(files);
        // Back on the first drive the directory is "/" itself, not the directory of the tree
        // visited before.
        SendKey(drives, Qt::Key_Up);
        EXPECT_EQ(CurrentWorkingDirectory().value_or(""), "/");
        ClickWidget(Control<QPushButton>(d, kCtlCancel));
    });
    EXPECT_EQ(rootFiles, (std::vector<QString>{"a.txt", "b.c", "c.bin"}));
    EXPECT_EQ(subFiles, (std::vector<QString>{"d.txt"}));
    EXPECT_EQ(typedFiles, rootFiles);
    EXPECT_TRUE(driveFiles.empty());
    // The process returns to the directory it had before the dialog opened, not to the one browsed
    // last or the one in the options.
    EXPECT_EQ(CurrentWorkingDirectory().value_or(""), startDir_);
    EXPECT_EQ(opts_.directory, tree_.Root());  // a cancelled dialog changes nothing
    EXPECT_EQ(flow_->Window(), nullptr);
}

TEST_F(GrepUiTest, SpecificationAndHelp) {
    DialogScript script;
    Grep(script, [&](GrepDialog& d) {
        auto* files = Control<QListWidget>(d, kCtlGrepFiles);
        // The directory part "sub/" is dropped when the field loses focus. The list still shows
        // a.txt and b.c from the root; had the dialog entered sub, d.txt would be there instead.
        Type(d, kCtlGrepSpec, "sub/*.txt, *.c");
        ClickWidget(
            Control<QCheckBox>(d, kCtlGrepCase));  // the file specification field loses focus
        EXPECT_EQ(Items(files), (std::vector<QString>{"a.txt", "b.c"}));
        EXPECT_EQ(d.CurrentSpec(), "*.txt, *.c");
        // Help is passed to the host and leaves the dialog open, so Cancel is still needed.
        ClickWidget(Control<QPushButton>(d, kCtlHelp));
        EXPECT_TRUE(d.isVisible());
        ClickWidget(Control<QPushButton>(d, kCtlCancel));
    });
    EXPECT_EQ(helps_, std::vector<int>{kGrepHelpDialog});
}

TEST_F(GrepUiTest, RunWithTextListsMatchesAndHistories) {
    DialogScript script;
    Grep(script, [&](GrepDialog& d) {
        Type(d, kCtlGrepText, "needle");
        ClickWidget(Control<QCheckBox>(d, kCtlGrepSubdirs));
        ClickRun(d);
    });
    ASSERT_NE(flow_->Window(), nullptr);
    // Files come in path order, each header followed by its matches: lines numbered from 1 for a
    // text, hexadecimal offsets from 0 for a binary file. b.c has no match and gets no header.
    EXPECT_EQ(ResultItems(),
              (std::vector<QString>{"- " + P("a.txt"), "    2:  the needle here", "+ " + P("c.bin"),
                                    "  $00000002", "- " + P("sub/d.txt"), "    1:  needle again"}));
    // Counts matches and files, not rows: the list has six rows for three matches.
    EXPECT_EQ(flow_->Window()->StatusText(), "    3 matches in   3 files");
    EXPECT_EQ(opts_.textHistory, std::vector<std::string>{"needle"});
    EXPECT_EQ(opts_.pathHistory, std::vector<std::string>{tree_.Root()});
    EXPECT_TRUE(opts_.subdirectories);
    EXPECT_TRUE(script.boxes.empty());

    // The same text again adds nothing; the dialog shows the history.
    Grep(script, [&](GrepDialog& d) {
        // A new dialog starts from the options the last run left, with the newest text and the
        // check box as they were.
        EXPECT_EQ(Control<QComboBox>(d, kCtlGrepText)->currentText(), "needle");
        EXPECT_TRUE(Control<QCheckBox>(d, kCtlGrepSubdirs)->isChecked());
        ClickRun(d);
    });
    EXPECT_EQ(opts_.textHistory.size(), 1u);
}

TEST_F(GrepUiTest, RunWithoutTextOrWithFilesOnly) {
    DialogScript script;
    Grep(script, [&](GrepDialog& d) {
        ClickItem(Control<QListWidget>(d, kCtlGrepFiles), "b.c");
        // No Ctrl is needed: a second click adds to the selection in this list, and both files are
        // searched.
        ClickItem(Control<QListWidget>(d, kCtlGrepFiles), "c.bin");
        ClickRun(d);
        // Without a text there is nothing to match, so "&Run" switches to files only, and the
        // options keep that for the next dialog.
        EXPECT_TRUE(Control<QRadioButton>(d, kCtlGrepFilesOnly)->isChecked());
    });
    EXPECT_TRUE(opts_.filesOnly);
    // With no text, b.c is listed although it holds no "needle", and c.bin carries "- " instead of
    // the "+ " it gets in the next run.
    EXPECT_EQ(ResultItems(), (std::vector<QString>{"- " + P("b.c"), "- " + P("c.bin")}));
    EXPECT_EQ(flow_->Window()->StatusText(), "  2  files found");

    Grep(script, [&](GrepDialog& d) {
        Type(d, kCtlGrepText, "needle");
        EXPECT_TRUE(Control<QRadioButton>(d, kCtlGrepFilesOnly)->isChecked());
        ClickRun(d);
    });
    // Files only leaves out the match rows but keeps the marks, so just the two headers remain.
    EXPECT_EQ(ResultItems(), (std::vector<QString>{"- " + P("a.txt"), "+ " + P("c.bin")}));

    Grep(script, [&](GrepDialog& d) {
        Type(d, kCtlGrepText, "absent");
        ClickRun(d);
    });
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, "\nText string not found !");
    EXPECT_EQ(script.boxes[0].caption, "Tarn Quillet: Grep ...");
    // The earlier list stays.
    EXPECT_EQ(ResultItems().size(), 2u);

    Grep(script, [&](GrepDialog& d) {
        // No file has this ending, even with subdirectories, so the message differs from that of a
        // text not found in existing files.
        Type(d, kCtlGrepSpec, "*.none");
        ClickWidget(Control<QCheckBox>(d, kCtlGrepSubdirs));
        Type(d, kCtlGrepText, "needle");
        ClickRun(d);
    });
    ASSERT_EQ(script.boxes.size(), 2u);
    EXPECT_EQ(script.boxes[1].text, "\nNo files found !");
}

TEST_F(GrepUiTest, ARunThatLeftFilesOutSaysHowManyAndWhy) {
    // Room for two paths: c.bin, sub/d.txt and sub/deep/e.txt are left out.
    const CapacityOverride room(2);
    DialogScript script;
    Grep(script, [&](GrepDialog& d) {
        Type(d, kCtlGrepText, "needle");
        ClickWidget(Control<QCheckBox>(d, kCtlGrepSubdirs));
        ClickRun(d);
    });
    // The same sentence appears in the message and as the last row of the list. Five files less
    // the two with room leaves three.
    const QString leftOut = "Left out: 3 files are beyond the limit of 2 files.";
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, "\n" + leftOut);
    EXPECT_EQ(ResultItems(),
              (std::vector<QString>{"- " + P("a.txt"), "    2:  the needle here", leftOut}));
    GrepWin* win = flow_->Window();
    // The row about files left out counts neither as a match nor as a file.
    EXPECT_EQ(win->StatusText(), "    1 matches in   1 files");
    // The last line opens nothing and copies as it reads.
    QListWidget* list = win->List();
    ClickAt(list->viewport(), list->visualItemRect(list->item(2)).center());
    ClickWidget(win->Button(kCtlResultsOpen));
    QApplication::processEvents();
    EXPECT_TRUE(target_.requests.empty());
    AltKey(list, Qt::Key_C);
    EXPECT_EQ(ReadClipboardBytes(), leftOut.toStdString());

    // Not found in the files searched: the message says what was left out.
    Grep(script, [&](GrepDialog& d) {
        // "again" is only in sub/d.txt, which is beyond the limit, so the search cannot find it.
        Type(d, kCtlGrepText, "again");
        ClickRun(d);
    });
    ASSERT_EQ(script.boxes.size(), 2u);
    // A failed search gives one box with both sentences, a blank line between them.
    EXPECT_EQ(script.boxes[1].text, "\nText string not found !\n\n" + leftOut);
}

// "Re&gular expression": kept in the options, the matches listed as for a
// text; an invalid pattern leaves the dialog open with the field selected
// from the library's offset; a file the pattern gives up on is told of.
TEST_F(GrepUiTest, ARegularExpressionRunsOrIsRefusedInTheDialog) {
    DialogScript script;
    Grep(script, [&](GrepDialog& d) {
        EXPECT_FALSE(Control<QCheckBox>(d, kCtlGrepRegex)->isChecked());
        EXPECT_EQ(Control<QCheckBox>(d, kCtlGrepRegex)->text(), "Re&gular expression");
        // "^alpha$" matches the first line although the file goes on, so the anchors work line by
        // line.
        Type(d, kCtlGrepText, "ne+dle|^alpha$");
        ClickWidget(Control<QCheckBox>(d, kCtlGrepRegex));
        ClickRun(d);
    });
    EXPECT_TRUE(opts_.regex);
    ASSERT_NE(flow_->Window(), nullptr);
    EXPECT_EQ(ResultItems(),
              (std::vector<QString>{"- " + P("a.txt"), "    1:  alpha", "    2:  the needle here",
                                    "+ " + P("c.bin"), "  $00000002"}));

    // These are read before Cancel closes the dialog and checked after it.
    bool stayedOpen = false;
    QString selected;
    bool fieldHasFocus = false;
    Grep(script, [&](GrepDialog& d) {
        EXPECT_TRUE(Control<QCheckBox>(d, kCtlGrepRegex)->isChecked());
        QComboBox* text = Control<QComboBox>(d, kCtlGrepText);
        // The bracket at offset 1 closes nothing. The field is selected from there to its end, so
        // ")b" remains to be typed over.
        Type(d, kCtlGrepText, "a)b");
        ClickRun(d);
        stayedOpen = d.isVisible() && d.result() == 0;
        selected = text->lineEdit()->selectedText();
        // The line edit of a combo box passes its focus to the box, so either of them may be named
        // as the focus widget.
        fieldHasFocus = d.focusWidget() == text->lineEdit() || d.focusWidget() == text;
        ClickWidget(Control<QPushButton>(d, kCtlCancel));
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(fieldHasFocus);
    EXPECT_EQ(selected, ")b");
    ASSERT_EQ(script.boxes.size(), 1u);
    // Only the beginning is compared, because the rest is the library's own wording.
    EXPECT_TRUE(script.boxes[0].text.startsWith("\nRegular expression error at offset 1:\n"))
        << script.boxes[0].text.toStdString();
    EXPECT_EQ(script.boxes[0].caption, "Tarn Quillet: Grep ...");
    // The refused pattern is not added to the history.
    EXPECT_EQ(opts_.textHistory, std::vector<std::string>{"ne+dle|^alpha$"});

    // The long line has no b or c, so every way to split 30000 letters among the three stars would
    // have to be tried before it fails. The line "ab" is there to match before that, so the file
    // is searched in part.
    tree_.Write("long.txt", "ab\n" + std::string(30000, 'a') + "\n");
    Grep(script, [&](GrepDialog& d) {
        Type(d, kCtlGrepText, "a*a*a*[bc]");
        ClickRun(d);
    });
    const QString leftOut = "Left out: 1 file was searched only in part: pattern too complex.";
    ASSERT_EQ(script.boxes.size(), 2u);
    EXPECT_EQ(script.boxes[1].text, "\n" + leftOut);
    EXPECT_EQ(ResultItems().back(), leftOut);
}

TEST_F(GrepUiTest, ProgressCountsAndCancel) {
    // A large file of zeros keeps the run busy until Cancel.
    const std::string big = tree_.Path("zz-big.bin");
    // The file is sparse: ftruncate gives it 64 GiB of zeros to read with almost no disk space
    // used. The LL suffix is needed, since the shift would overflow an int.
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 64LL << 30), 0);
    ::close(fd);
    QString selected, matches;
    bool barShown = false;
    // Waits in the message loop of the run until the scan has reached the
    // large file, then cancels.
    QTimer watch;
    // flow_->Grep() blocks until the run is over, so the test can act only from a timer inside the
    // run's event loop. One match shown means a.txt has been counted.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        GrepProgressDialog* progress = flow_->Progress();
        if (progress == nullptr || progress->MatchesLabel()->text() != "1") {
            return;
        }
        // Stopped before the click, so a later tick cannot press Cancel again.
        watch.stop();
        EXPECT_TRUE(flow_->Running());
        // The labels are read before Cancel, because the progress dialog does not outlast the run.
        selected = progress->SelectedLabel()->text();
        matches = progress->MatchesLabel()->text();
        barShown = progress->Bar()->isVisible();
        ClickWidget(progress->findChild<QPushButton*>(ControlObjectName(kCtlCancel)));
    });
    watch.start(10);
    // The counter is not reset between tests, so the test compares the difference: one beep for
    // the cancelled run.
    const int beeps = BeepCount();
    DialogScript script;
    Grep(script, [&](GrepDialog& d) {
        Type(d, kCtlGrepText, "needle");
        ClickItem(Control<QListWidget>(d, kCtlGrepFiles), "a.txt");
        ClickItem(Control<QListWidget>(d, kCtlGrepFiles), "zz-big.bin");
        ClickRun(d);
    });
    EXPECT_EQ(selected, "2");
    EXPECT_EQ(matches, "1");
    EXPECT_TRUE(barShown);
    EXPECT_FALSE(flow_->Running());
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, "\nThe search was cancelled !");
    // Matches found before the cancel are still listed.
    EXPECT_EQ(ResultItems(), (std::vector<QString>{"- " + P("a.txt"), "    2:  the needle here"}));
    EXPECT_EQ(BeepCount(), beeps + 1);
}

TEST_F(GrepUiTest, EntriesShowTheCharactersTheTextViewWould) {
    // The same characters in UTF-8 and in code page 1252, a wide character
    // (two cells) before a tab in the first, and an invalid sequence, which
    // makes its line code page text.
    tree_.Write("u8.txt",
                "mark \xE6\x97\xA5\xC3\xA9\tGr\xC3\xBC\xC3\x9F"
                "e \xE2\x82\xAC\n");
    // The literals are split before the "e", because a hex escape takes every hex digit that
    // follows and would swallow it.
    tree_.Write("w.txt",
                "mark Gr\xFC\xDF"
                "e \x80\n");
    // The first two bytes are a valid é, but the last C3 has no second byte. The whole line is
    // then shown byte by byte, so even the valid pair reads as Ã©.
    tree_.Write("x.txt", "mark \xC3\xA9\xC3\n");
    // In u8.txt the text before the tab ends at cell 13 + 3 = 16, which is a tab stop, so the tab
    // takes eight cells, up to 24.
    const std::vector<QString> items = GrepFor("mark");
    auto shown = [&](const std::string& file) { return FirstLineOf(items, file); };
    // "    1:  mark " is 13 cells, the wide character and the accent 3 more.
    EXPECT_EQ(shown("u8.txt"), QStringLiteral("    1:  mark 日é        Grüße €"));
    EXPECT_EQ(shown("w.txt"), QStringLiteral("    1:  mark Grüße €"));
    EXPECT_EQ(shown("x.txt"), QStringLiteral("    1:  mark Ã©Ã"));

    // Copied, the entries keep their bytes for the program's own paste and
    // give other programs the characters shown.
    CopyRow(items, shown("u8.txt"));
    // The copy has neither the line number nor the spaces the tab was shown with; the tab itself
    // is back.
    const std::string bytes =
        "mark \xE6\x97\xA5\xC3\xA9\tGr\xC3\xBC\xC3\x9F"
        "e \xE2\x82\xAC";
    EXPECT_EQ(ReadClipboardBytes(), bytes);
    EXPECT_EQ(QApplication::clipboard()->mimeData()->text(), QString::fromUtf8(bytes));
}

TEST_F(GrepUiTest, TheLinesOfADocumentsFileShowInItsSetAndClustersTakeTheirCells) {
    // "Привет" in windows-1251, which a text view shows in that set; a
    // combining accent and a family emoji are one and two cells before a tab.
    tree_.Write("ru.txt", "mark \xCF\xF0\xE8\xE2\xE5\xF2\tx\n");
    tree_.Write("cl.txt",
                "mark e\xCC\x81\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D"
                "\xF0\x9F\x91\xA7\tx\n");
    const std::string ru = tree_.Path("ru.txt");
    // Names a set for ru.txt alone; for the other files it gives nothing, and their lines are read
    // by their own bytes.
    charsetOf_ = [ru](const std::string& path) -> std::optional<TextCharset> {
        // The explicit optional gives both branches of the conditional a type in common with
        // nullopt.
        return path == ru ? std::optional(TextCharset::Of(CodePageId::Windows1251)) : std::nullopt;
    };
    const std::vector<QString> items = GrepFor("mark");
    auto shown = [&](const std::string& file) { return FirstLineOf(items, file); };
    // Six letters after the 13 cells end at 19, so the tab takes five cells, up to 24.
    EXPECT_EQ(shown("ru.txt"), QStringLiteral("    1:  mark Привет     x"));
    // The accent adds no cell to its "e" and the joined family counts as two: 13 + 1 + 2 = 16, so
    // the tab takes eight.
    EXPECT_EQ(shown("cl.txt"),
              QString::fromUtf8("    1:  mark e\xCC\x81\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"
                                "\xE2\x80\x8D\xF0\x9F\x91\xA7        x"));
    CopyRow(items, shown("ru.txt"));
    // The set of the document is used for the copied characters too, and the tab is kept.
    EXPECT_EQ(QApplication::clipboard()->mimeData()->text(), QStringLiteral("mark Привет\tx"));
}

class ResultsTest : public GrepUiTest {
protected:
    void SetUp() override {
        GrepUiTest::SetUp();
        DialogScript script;
        Grep(script, [&](GrepDialog& d) {
            Type(d, kCtlGrepText, "needle");
            ClickRun(d);
        });
        ASSERT_NE(flow_->Window(), nullptr);
        win_ = flow_->Window();
        list_ = win_->List();
    }
    // The first click drops the earlier selection, and the Ctrl clicks after it add to the new
    // one.
    void SelectRows(std::initializer_list<int> rows) {
        bool first = true;
        for (const int row : rows) {
            ClickAt(list_->viewport(), list_->visualItemRect(list_->item(row)).center(),
                    first ? Qt::NoModifier : Qt::ControlModifier);
            first = false;
        }
    }
    // Belongs to the flow and is valid only while the window is open; a test that closes it has to
    // ask flow_->Window() again.
    GrepWin* win_ = nullptr;
    QListWidget* list_ = nullptr;
};

TEST_F(ResultsTest, CopyPutsTheTextsWithoutMarksOrNumbers) {
    // Nothing is selected after a run, so there is nothing to copy yet.
    EXPECT_FALSE(win_->Button(kCtlResultsCopy)->isEnabled());
    SelectRows({0, 1, 3});
    EXPECT_TRUE(win_->Button(kCtlResultsCopy)->isEnabled());
    AltKey(list_, Qt::Key_C);
    // Rows are joined by CR LF with none after the last. The header loses its mark and the line
    // its number, while the offset row is copied as shown.
    EXPECT_EQ(ReadClipboardBytes(), tree_.Path("a.txt") + "\r\nthe needle here\r\n  $00000002");
    // The focus can be demanded only of an active window, and the platform may not have activated
    // this one.
    EXPECT_TRUE(list_->hasFocus() || !win_->isActiveWindow());
}

TEST_F(ResultsTest, OpenFileAtALineAndAtAnOffset) {
    // Opens in three ways: the button, its Alt key and a double click. Each one adds a request, in
    // this order.
    SelectRows({1});
    ClickWidget(win_->Button(kCtlResultsOpen));
    SelectRows({3});
    AltKey(list_, Qt::Key_O);
    DoubleClickAt(list_->viewport(), list_->visualItemRect(list_->item(2)).center());
    QApplication::processEvents();
    ASSERT_EQ(target_.requests.size(), 3u);
    EXPECT_EQ(target_.requests[0].fileName, tree_.Path("a.txt"));
    // Lines are passed counted from zero, so the row that shows 2 gives 1. For a binary file the
    // position is the byte offset.
    EXPECT_EQ(target_.requests[0].position, 1);
    EXPECT_FALSE(target_.requests[0].hexMode);
    EXPECT_EQ(target_.requests[1].fileName, tree_.Path("c.bin"));
    EXPECT_EQ(target_.requests[1].position, 2);
    EXPECT_TRUE(target_.requests[1].hexMode);
    EXPECT_EQ(target_.requests[1].matchLength, 6);
    // A header stands for the whole file, so it has no position, but it still tells that the file
    // opens in hex mode.
    EXPECT_EQ(target_.requests[2].position, GrepOpenRequest::kNoPosition);
    EXPECT_TRUE(target_.requests[2].hexMode);
}

TEST_F(ResultsTest, FileInformationTwiceRestoresTheList) {
    const std::vector<QString> before = ResultItems();
    // Kept because the longer headers can widen the scroll range, which has to shrink back with
    // them.
    const int extent = list_->horizontalScrollBar()->maximum();
    SendKey(list_, Qt::Key_I, Qt::AltModifier);
    EXPECT_TRUE(win_->InfoShown());
    const std::vector<QString> shown = ResultItems();
    // The information is added behind the file name; the match below keeps its text.
    EXPECT_TRUE(shown[0].startsWith(before[0] + " "));
    EXPECT_NE(shown[0], before[0]);
    EXPECT_EQ(shown[1], before[1]);
    SelectRows({0});
    AltKey(list_, Qt::Key_C);
    // In the copy a tab separates the name from the information, where the list shows a space.
    EXPECT_TRUE(ReadClipboardBytes().value_or("").starts_with(tree_.Path("a.txt") + "\t"));
    SendKey(list_, Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(ResultItems(), before);
    EXPECT_EQ(list_->horizontalScrollBar()->maximum(), extent);
}

TEST_F(ResultsTest, HelpCloseAndShowSearchesAgain) {
    AltKey(list_, Qt::Key_H);
    EXPECT_EQ(helps_, std::vector<int>{kGrepHelpResults});
    win_->resize(610, 260);
    const QRect placed = win_->geometry();
    // Alt+S closes the window, so win_ and list_ must not be used from here on.
    AltKey(list_, Qt::Key_S);
    QApplication::processEvents();
    EXPECT_EQ(flow_->Window(), nullptr);
    EXPECT_EQ(notices_, std::vector<int>{kGrepNotifyWindowGone});
    // Closing stores the last place in the options, from which the next window is placed.
    EXPECT_EQ(QRect(opts_.resultsX, opts_.resultsY, opts_.resultsWidth, opts_.resultsHeight),
              placed);

    flow_->ShowSearches();
    ASSERT_NE(flow_->Window(), nullptr);
    EXPECT_EQ(flow_->Window()->geometry(), placed);
    // The rows come from the list the flow kept; no dialog is answered and no new run takes place.
    EXPECT_EQ(ResultItems().size(), 4u);
    GrepWin* again = flow_->Window();
    flow_->ShowSearches();  // open already: nothing happens
    EXPECT_EQ(flow_->Window(), again);
}

TEST_F(ResultsTest, AListTooLongForTheWindowIsCut) {
    // The limit is shared by the windows of the process, so it is set back right after the fill
    // and cannot reach other tests.
    GrepWin::SetListCapacityForTesting(3);
    const MatchList list = *flow_->LastList();
    win_->Fill(&list, 6);
    GrepWin::SetListCapacityForTesting(32767);
    // The list has four rows, so the last one is cut.
    EXPECT_EQ(ResultItems().size(), 3u);
    EXPECT_TRUE(win_->Incomplete());
    QApplication::processEvents();
    EXPECT_EQ(notices_, std::vector<int>{kGrepNotifyListTooLarge});
    const int beeps = BeepCount();
    // With an incomplete list the information is refused with a beep, and the rows stay as they
    // are.
    SendKey(list_, Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_FALSE(win_->InfoShown());
}

TEST(GrepWinPlacement, StoredRectangleOrDefaultPlaces) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    struct Case {
        int16_t x, y, w, h;
        int ownerLeft;
        QRect expected;
    };
    // The stored place is used in the first case. Width 80 or height 72 is too small, which gives
    // the lower half of the screen, or a fixed place when the owner starts beyond the right edge.
    // A width equal to the screen's is cut by 2.
    const Case cases[] = {
        {20, 20, 600, 200, 0, QRect(20, 20, 600, 200)},
        {20, 20, 80, 200, 10, QRect(40, screen.height() / 2, 540, screen.height() / 2)},
        {20, 20, 600, 72, 10, QRect(40, screen.height() / 2, 540, screen.height() / 2)},
        {20, 20, 80, 200, screen.width(), QRect(100, 100, 540, 250)},
        {0, 0, static_cast<int16_t>(screen.width()), 200, 0, QRect(0, 0, screen.width() - 2, 200)},
    };
    for (const Case& c : cases) {
        GrepOptions opts;
        opts.resultsX = c.x;
        opts.resultsY = c.y;
        opts.resultsWidth = c.w;
        opts.resultsHeight = c.h;
        // The owner's left edge is passed as a number, so no owner window is needed. The target
        // and callbacks stay empty because the window is only placed.
        GrepWin win(nullptr, c.ownerLeft, opts, QApplication::font(), false, nullptr, {}, {});
        EXPECT_EQ(win.geometry(), c.expected) << c.w << "x" << c.h;
    }
}

}  // namespace
