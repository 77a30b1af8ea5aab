// The open and save dialogs: Hex-M., the rules for names that exist or not,
// the remembered pattern and file type, and Help by purpose.
#include "settings/ui/FileDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFrame>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

#include "DialogScript.h"
#include "settings/ui/ColourDialog.h"

namespace {

// Runs the real open and save dialogs against a small directory tree on disk, with scripted steps
// playing the user. A test fills a request, queues steps and box answers, and then calls
// FileDialog or RunFileDialog, which runs those steps inside the modal call. The current directory
// and the remembered pattern and file type are state of the whole process, so the fixture sets
// them before a test and puts them back afterwards. The script has to be filled before the dialog
// is opened, because an unexpected dialog or box fails the test.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kIsolatedSettings);
        ASSERT_TRUE(dir_.isValid());
        // Accepting a file changes the current directory of the process, so the old one is kept
        // for TearDown.
        before_ = QDir::currentPath();
        // Symbolic links are resolved here, so that the expected paths compare equal to
        // QDir::currentPath() even where the temporary directory is reached through a link.
        root_ = QDir(dir_.path()).canonicalPath();
        // This leaves four entries in the root: three files and the directory sub, which Touch
        // creates on the way to c.txt.
        for (const char* name : {"a.txt", "b.pas", "README", "sub/c.txt"})
            Touch(name);
        // The tests type relative names such as "a.txt", which are meant to be found from here.
        ASSERT_TRUE(QDir::setCurrent(root_));
        ResetFileDialogMemory();
    }

    void TearDown() override {
        // The process has to leave the tree before dir_ is destroyed and removes it; otherwise
        // later tests would start in a directory that is gone.
        QDir::setCurrent(before_);
        ResetFileDialogMemory();
    }

    // Creates an empty file and the directories above it. An existing file is cut to zero bytes,
    // so content must be written after this call.
    void Touch(const QString& name) {
        const QString path = root_ + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    std::string Path(const char* name) const {
        return (root_ + QLatin1Char('/') + QLatin1String(name)).toStdString();
    }

    // The order of the filters matters to the tests: index 0 is all files, 1 is text and 2 is
    // Pascal.
    static FileDlgRequest OpenRequest() {
        FileDlgRequest request;
        request.title = QStringLiteral("Tarn Quillet: Open file ...");
        request.filters = {{"All Files", "*.*"}, {"Text", "*.txt;*.doc"}, {"Pascal", "*.pas"}};
        request.showHexMode = true;
        return request;
    }

    QTemporaryDir dir_;
    QString root_;
    QString before_;
};

QLineEdit* NameField(QDialog& dialog) {
    return Control<QLineEdit>(dialog, kCtlFileName);
}

// A step that types name into the file name field and presses OK.
DialogScript::Step Type(const QString& name) {
    // The name is captured by value because the step runs later, inside the dialog. The returned
    // result is still Rejected when OK was refused and the dialog stayed open, so a step can try
    // one name after another.
    return [name](QDialog& dialog) {
        NameField(dialog)->setText(name);
        return Press(dialog, kCtlOk);
    };
}

// The first three fields are the input. expectChecked is the state of the box before the click,
// expectResult the outcome after it.
struct HexCase {
    bool showHexMode;
    bool hexMode;
    bool click;
    bool expectShown;
    bool expectChecked;
    int expectResult;
};

TEST_F(FileDialogTest, OpenHandsBackTheFileAndHexM) {
    // With the box shown, the result is hexMode flipped by a click: true and a click give
    // kFileDialogChosen, false and a click give kFileDialogChosenHex. With the box hidden, hexMode
    // is ignored, as the last row shows.
    const HexCase cases[] = {
        {true, false, false, true, false, kFileDialogChosen},
        {true, true, false, true, true, kFileDialogChosenHex},
        {true, false, true, true, false, kFileDialogChosenHex},
        {true, true, true, true, true, kFileDialogChosen},
        {false, true, false, false, false, kFileDialogChosen},  // Insert File: no box
    };
    for (const HexCase& c : cases) {
        FileDlgRequest request = OpenRequest();
        request.showHexMode = c.showHexMode;
        request.hexMode = c.hexMode;
        DialogScript script;
        // Capturing the row by reference is sound because the step runs within the FileDialog call
        // of the same pass.
        script.Then(kDlgFile, [&c](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tarn Quillet: Open file ..."));
            auto* box = Control<QCheckBox>(dialog, kCtlHexModeBox);
            EXPECT_EQ(box->text(), QStringLiteral("Hex-&M."));
            // isVisibleTo asks whether the frame would show along with its dialog, so the answer
            // does not depend on the dialog being on screen.
            EXPECT_EQ(Control<QFrame>(dialog, kCtlHexModeFrame)->isVisibleTo(&dialog),
                      c.expectShown);
            EXPECT_EQ(box->isChecked(), c.expectChecked);
            if (c.click)
                box->click();
            return Type(QStringLiteral("a.txt"))(dialog);
        });
        EXPECT_EQ(FileDialog(request), c.expectResult);
        // The name was typed relative but comes back as a full path.
        EXPECT_EQ(request.fileName, Path("a.txt"));
    }
}

TEST_F(FileDialogTest, CancelLeavesTheNameAsItWas) {
    FileDlgRequest request = OpenRequest();
    request.fileName = "before";
    DialogScript script;
    script.Then(kDlgFile, [](QDialog& dialog) {
        // A valid name is typed first, so the test would notice if Cancel handed it back.
        NameField(dialog)->setText(QStringLiteral("a.txt"));
        return Press(dialog, kCtlCancel);
    });
    EXPECT_EQ(FileDialog(request), kFileDialogCancelled);
    EXPECT_EQ(request.fileName, "before");
}

TEST_F(FileDialogTest, MustExistRefusesAMissingFile) {
    // The must-exist rule holds when asked for and in hexadecimal mode.
    for (const bool hexMode : {false, true}) {
        FileDlgRequest request = OpenRequest();
        // Each pass has one reason for the rule: the first sets mustExist without hexadecimal
        // mode, the second hexadecimal mode without mustExist.
        request.mustExist = !hexMode;
        request.hexMode = hexMode;
        DialogScript script;
        script
            .Then(kDlgFile,
                  [](QDialog& dialog) {
                      // The refused name brings up one box, answered with OK, and leaves the
                      // dialog open for the second name.
                      EXPECT_EQ(Type(QStringLiteral("missing.txt"))(dialog), QDialog::Rejected);
                      return Type(QStringLiteral("sub/c.txt"))(dialog);
                  })
            .Answer(kIdOk);
        const auto choice = RunFileDialog(request);
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->path, Path("sub/c.txt"));
        EXPECT_EQ(choice->hexMode, hexMode);
        ASSERT_EQ(script.boxes.size(), 1u);
        EXPECT_TRUE(
            script.boxes[0].text.startsWith(QStringLiteral("missing.txt\nFile not found.")));
        EXPECT_EQ(script.boxes[0].caption, QStringLiteral("Tarn Quillet: Open file ..."));
        // Accepting sub/c.txt made sub the current directory. Without this step the second pass
        // would look for sub/sub/c.txt.
        ASSERT_TRUE(QDir::setCurrent(root_));
    }
}

TEST_F(FileDialogTest, TextModeOpenAsksBeforeANewName) {
    FileDlgRequest request = OpenRequest();
    DialogScript script;
    script
        .Then(kDlgFile,
              [](QDialog& dialog) {
                  // The same name is entered twice, so the outcome depends on the box answer
                  // alone: No keeps the dialog open, Yes accepts the name.
                  EXPECT_EQ(Type(QStringLiteral("new.txt"))(dialog), QDialog::Rejected);  // No
                  return Type(QStringLiteral("new.txt"))(dialog);                         // Yes
              })
        .Answer(kIdNo)
        .Answer(kIdYes);
    const auto choice = RunFileDialog(request);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->path, Path("new.txt"));
    ASSERT_EQ(script.boxes.size(), 2u);
    EXPECT_EQ(script.boxes[0].Buttons(), kMbYesNo);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(choice->path)));  // only named
}

TEST_F(FileDialogTest, SaveKeepsTheNameHidesHexMAndAsksBeforeReplacing) {
    FileDlgRequest request = OpenRequest();
    // showHexMode is still true from OpenRequest, so it is the save mode that hides the frame.
    request.save = true;
    request.purpose = FileDialogPurpose::SaveAs;
    request.title = QStringLiteral("Tarn Quillet: Save file as ...");
    request.fileName = Path("a.txt");
    DialogScript script;
    script
        .Then(kDlgFile,
              [](QDialog& dialog) {
                  EXPECT_FALSE(Control<QFrame>(dialog, kCtlHexModeFrame)->isVisibleTo(&dialog));
                  // The request carries a full path, while the field shows just the file name.
                  EXPECT_EQ(NameField(dialog)->text(), QStringLiteral("a.txt"));
                  EXPECT_EQ(Press(dialog, kCtlOk), QDialog::Rejected);  // No: not replaced
                  return Press(dialog, kCtlOk);                         // Yes
              })
        .Answer(kIdNo)
        .Answer(kIdYes);
    EXPECT_EQ(FileDialog(request), kFileDialogChosen);
    EXPECT_EQ(request.fileName, Path("a.txt"));
    ASSERT_EQ(script.boxes.size(), 2u);
    EXPECT_TRUE(script.boxes[0].text.contains(QStringLiteral("already exists")));

    // A new name needs no question; a missing directory is refused.
    FileDlgRequest fresh = request;
    // This script takes over while the first still exists. The first has used up its steps and
    // answers by now, and the two are destroyed in reverse order.
    DialogScript second;
    second
        .Then(kDlgFile,
              [](QDialog& dialog) {
                  EXPECT_EQ(Type(QStringLiteral("nodir/x.txt"))(dialog), QDialog::Rejected);
                  return Type(QStringLiteral("fresh.txt"))(dialog);
              })
        .Answer(kIdOk);
    // One answer is queued, for the missing directory. A question about fresh.txt would find no
    // answer left and fail the test.
    EXPECT_EQ(FileDialog(fresh), kFileDialogChosen);
    EXPECT_EQ(fresh.fileName, Path("fresh.txt"));
    EXPECT_TRUE(second.boxes.at(0).text.contains(QStringLiteral("Path does not exist")));
}

TEST_F(FileDialogTest, ATypedPatternListsAndIsRememberedUntilATypeIsPicked) {
    FileDlgRequest request = OpenRequest();
    DialogScript script;
    script
        .Then(kDlgFile,
              [](QDialog& dialog) {
                  EXPECT_TRUE(NameField(dialog)->text().isEmpty());
                  // OK on a pattern filters the list instead of choosing a file, so the dialog
                  // stays open.
                  EXPECT_EQ(Type(QStringLiteral("*.pas"))(dialog), QDialog::Rejected);
                  auto* model = dialog.findChild<QFileSystemModel*>();
                  EXPECT_EQ(model->nameFilters(), QStringList{QStringLiteral("*.pas")});
                  return Press(dialog, kCtlCancel);
              })
        .Then(kDlgFile,
              [](QDialog& dialog) {
                  EXPECT_EQ(NameField(dialog)->text(), QStringLiteral("*.pas"));
                  auto* types = Control<QComboBox>(dialog, kCtlFileTypes);
                  // The signal is sent by hand because a combo box emits activated for user
                  // actions, not for index changes made in code. Picking the type that is already
                  // current counts too.
                  emit types->activated(types->currentIndex());
                  return Press(dialog, kCtlCancel);
              })
        .Then(kDlgFile, [](QDialog& dialog) {
            EXPECT_TRUE(NameField(dialog)->text().isEmpty());
            return Press(dialog, kCtlCancel);
        });
    EXPECT_FALSE(RunFileDialog(request));
    // The pattern is remembered although the dialog was cancelled.
    EXPECT_EQ(RememberedPattern(), QStringLiteral("*.pas"));
    EXPECT_FALSE(RunFileDialog(request));
    EXPECT_TRUE(RememberedPattern().isEmpty());
    EXPECT_FALSE(RunFileDialog(request));
}

TEST_F(FileDialogTest, ThePatternMayNameADirectory) {
    FileDlgRequest request = OpenRequest();
    DialogScript script;
    script.Then(kDlgFile, [this](QDialog& dialog) {
        // The typed text is split: "sub" becomes the dialog's directory and "*.t?t" stays in the
        // field as the pattern. The name c.txt typed next is therefore found in sub.
        EXPECT_EQ(Type(QStringLiteral("sub/*.t?t"))(dialog), QDialog::Rejected);
        auto& files = static_cast<QFileDialog&>(dialog);
        EXPECT_EQ(files.directory().absolutePath(), root_ + QStringLiteral("/sub"));
        EXPECT_EQ(NameField(dialog)->text(), QStringLiteral("*.t?t"));
        return Type(QStringLiteral("c.txt"))(dialog);
    });
    const auto choice = RunFileDialog(request);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->path, Path("sub/c.txt"));
    EXPECT_EQ(RememberedPattern(), QStringLiteral("*.t?t"));
    // The chosen file's directory becomes the current one.
    EXPECT_EQ(QDir::currentPath(), root_ + QStringLiteral("/sub"));
}

TEST_F(FileDialogTest, TheFileTypeChosenLastIsOfferedNext) {
    FileDlgRequest request = OpenRequest();
    DialogScript script;
    script
        .Then(kDlgFile,
              [](QDialog& dialog) {
                  auto& files = static_cast<QFileDialog&>(dialog);
                  // The DOS forms are translated on the way in: "*.*" becomes "*", and the
                  // semicolon between patterns becomes a space.
                  EXPECT_EQ(files.nameFilters(), (QStringList{QStringLiteral("All Files (*)"),
                                                              QStringLiteral("Text (*.txt *.doc)"),
                                                              QStringLiteral("Pascal (*.pas)")}));
                  EXPECT_EQ(Control<QComboBox>(dialog, kCtlFileTypes)->currentIndex(), 0);
                  files.selectNameFilter(QStringLiteral("Pascal (*.pas)"));
                  return Type(QStringLiteral("b.pas"))(dialog);
              })
        .Then(kDlgFile, [](QDialog& dialog) {
            EXPECT_EQ(Control<QComboBox>(dialog, kCtlFileTypes)->currentIndex(), 2);
            return Press(dialog, kCtlCancel);
        });
    ASSERT_TRUE(RunFileDialog(request));
    EXPECT_EQ(RememberedFilterIndex(), 2);
    EXPECT_FALSE(RunFileDialog(request));

    // A shorter list starts at the first type again.
    request.filters.resize(1);
    // The remembered index 2 lies past the end of a list with one entry, so the dialog has to fall
    // back to index 0.
    DialogScript shorter;
    shorter.Then(kDlgFile, [](QDialog& dialog) {
        EXPECT_EQ(Control<QComboBox>(dialog, kCtlFileTypes)->currentIndex(), 0);
        return Press(dialog, kCtlCancel);
    });
    EXPECT_FALSE(RunFileDialog(request));
}

TEST_F(FileDialogTest, HelpContextFollowsThePurpose) {
    const std::pair<FileDialogPurpose, int> cases[] = {
        {FileDialogPurpose::Open, 113},
        {FileDialogPurpose::Insert, 114},
        {FileDialogPurpose::SaveAs, 116},
        {FileDialogPurpose::BlockSave, 118},
    };
    for (const auto& [purpose, context] : cases) {
        FileDlgRequest request = OpenRequest();
        request.purpose = purpose;
        request.save =
            purpose == FileDialogPurpose::SaveAs || purpose == FileDialogPurpose::BlockSave;
        std::vector<int> contexts;
        request.onHelp = [&contexts](int c) { contexts.push_back(c); };
        DialogScript script;
        script.Then(kDlgFile, [](QDialog& dialog) {
            Press(dialog, kCtlHelp);
            // Help must not close the dialog; the Cancel after it does.
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            return Press(dialog, kCtlCancel);
        });
        EXPECT_FALSE(RunFileDialog(request));
        // Comparing the whole list also proves that one press calls onHelp exactly once.
        EXPECT_EQ(contexts, std::vector<int>{context});
    }
}

TEST_F(FileDialogTest, CaptionIsCutAndNoFiltersMeansAllFiles) {
    FileDlgRequest request = OpenRequest();
    request.filters.clear();
    // The title has to be longer than kMaxFileDialogTitle for the cut to show.
    request.title = QString(60, QLatin1Char('x'));
    DialogScript script;
    script.Then(kDlgFile, [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QString(kMaxFileDialogTitle, QLatin1Char('x')));
        EXPECT_EQ(static_cast<QFileDialog&>(dialog).nameFilters(),
                  QStringList{QStringLiteral("All Files (*)")});
        return Press(dialog, kCtlCancel);
    });
    EXPECT_FALSE(RunFileDialog(request));
}

// The toolkit's dialogs would keep a settings file of their own in the
// user's configuration directory; the program's dialogs write none.
TEST_F(FileDialogTest, ToolkitDialogsWriteNoSettingsFileOfTheirOwn) {
    FileDlgRequest request = OpenRequest();
    DialogScript script;
    script.Then(kDlgFile, Type(QStringLiteral("a.txt")));
    EXPECT_TRUE(RunFileDialog(request));
    // Steps may be added between dialogs; the queue was emptied by the file dialog above.
    script.Then(kDlgColour, [](QDialog& dialog) {
        // A custom colour is something the toolkit would normally store in its settings, so a
        // write would have a reason to happen.
        static_cast<QColorDialog&>(dialog).setCustomColor(0, QColor(1, 2, 3));
        return Press(dialog, kCtlOk);
    });
    ColourDialog(nullptr, Qt::red, QStringLiteral("Change text color ..."));
    // Both places are searched, since the toolkit falls back to .config under HOME when
    // XDG_CONFIG_HOME is not set. Hidden entries are included because .config is one.
    for (const char* variable : {"XDG_CONFIG_HOME", "HOME"}) {
        QDirIterator files(qEnvironmentVariable(variable),
                           QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            EXPECT_FALSE(path.contains(QStringLiteral("QtProject"))) << path.toStdString();
        }
    }
}

// The detail list shows sizes, types and dates whole ("113 bytes", not
// "113...tes"): every column is as wide as its widest entry, and the list is
// wide enough for all of them.
TEST_F(FileDialogTest, TheFileListShowsEveryColumnWhole) {
    QFile sized(root_ + QStringLiteral("/a.txt"));
    ASSERT_TRUE(sized.open(QIODevice::WriteOnly));
    sized.write(QByteArray(113, 'x'));
    sized.close();
    // The long name is the fifth entry of the root and the widest one in the name column.
    Touch(QStringLiteral("a file with a rather long name of its own.txt"));
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        FileDlgRequest request = OpenRequest();
        request.save = save;
        DialogScript script;
        script.Then(kDlgFile, [this](QDialog& dialog) {
            // The dialog must be shown, because column widths and the scroll bar range are settled
            // when the view is laid out.
            dialog.show();
            auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
            auto* model = dialog.findChild<QFileSystemModel*>();
            EXPECT_TRUE(tree != nullptr && model != nullptr);
            // The lambda returns a result, so a fatal ASSERT, which returns nothing, cannot be
            // used here. The explicit check avoids using a null pointer and still closes the
            // dialog.
            if (tree == nullptr || model == nullptr)
                return Press(dialog, kCtlCancel);
            const QModelIndex dir = model->index(root_);
            QElapsedTimer timer;
            timer.start();
            // QFileSystemModel reads directories in a background thread and delivers the rows
            // through events. The loop waits for five rows (a.txt, b.pas, README, sub and the long
            // name) and gives up after ten seconds.
            while (model->rowCount(dir) < 5 && timer.elapsed() < 10000)
                QApplication::processEvents(QEventLoop::AllEvents, 50);
            // The rows may arrive before the columns have been fitted to them, so a few more
            // rounds of events let the layout settle.
            for (int i = 0; i < 20; ++i)
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            EXPECT_EQ(model->rowCount(dir), 5);
            for (int row = 0; row < model->rowCount(dir); ++row) {
                for (int column = 0; column < model->columnCount(dir); ++column) {
                    if (tree->isColumnHidden(column))
                        continue;
                    const QModelIndex index = model->index(row, column, dir);
                    // The size hint is the width a cell needs for its whole text; a narrower
                    // column would shorten it with dots.
                    EXPECT_GE(tree->columnWidth(column), tree->sizeHintForIndex(index).width())
                        << index.data().toString().toStdString();
                }
            }
            // A maximum of 0 means that there is nothing to scroll sideways, so the columns
            // together fit into the view.
            EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0) << "every column in view";
            return Press(dialog, kCtlCancel);
        });
        EXPECT_EQ(FileDialog(request), kFileDialogCancelled);
    }
}

TEST(QtNameFilter, DosSpecificationsBecomeTheToolkitsPatterns) {
    // In DOS "*.*" also matches names without a dot, such as README, but the toolkit would insist
    // on the dot. Hence the plain "*".
    EXPECT_EQ(QtNameFilter({"All Files", "*.*"}), QStringLiteral("All Files (*)"));
    EXPECT_EQ(QtNameFilter({"Docs", "*.txt; *.doc"}), QStringLiteral("Docs (*.txt *.doc)"));
    // By the same rule "read.*" covers a bare "read", which needs a pattern of its own.
    EXPECT_EQ(QtNameFilter({"Read", "read.*"}), QStringLiteral("Read (read.* read)"));
}

}  // namespace
