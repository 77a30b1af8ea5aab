// The install dialog driven by keys: defaults, Setup with each group
// choice and its final message, refused input, the overwrite question,
// Cancel of the copy and of the dialog.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>

#include <functional>

#include "grep/Drives.h"
#include "platform/ui/PercentBar.h"
#include "setup/SetupPlaces.h"
#include "setup/ui/MenuGroup.h"
#include "ui/setup/SetupFixture.h"

namespace {

using namespace setup;

// Installs a distribution made by MakeDist into the test's home through the real dialog, then
// compares the files, links, menu entries and messages left behind. A test opens a dialog with
// Open, picks the group choice with Alt, and lets Install enter both directories and start the
// copy. The fixture records each message in boxes and takes replies from answers. boxes goes on
// growing within a test, so it is cleared before a run whose messages are counted. Several tests
// install twice into the same directory on purpose, as the second run meets the files of the
// first.
const QString kSuccess = QStringLiteral("Setup was successful !\n\n");

// Turns names into paths in the test's home and holds the checks that more than one test needs.
// The program goes to inst, while the settings, the command link, the icon and the menu files go
// to their places under home.
class InstallFlow : public SetupFixture {
protected:
    std::string Installed(const std::string& name) const { return home_.Path("inst/" + name); }
    std::string Settings(const std::string& name) const {
        return home_.Path("home/.config/scrivo/" + name);
    }
    std::string Bin() const { return home_.Path("home/.local/bin"); }
    std::string ThemeIcon() const {
        return home_.Path("home/.local/share/icons/hicolor/128x128/apps/scrivo.png");
    }
    // The final message's words on the command link in the user's bin
    // directory (which is not on the test's PATH).
    QString LinkNote() const {
        const QString bin = QString::fromStdString(Bin());
        return "The command \"scrivo\" starts it too:\na link to it is in " + bin +
               ".\nIf the command is not found, log in again\nor add " + bin + " to your PATH.";
    }
    // The error is swallowed: a missing path or one that is no link gives an empty string, so the
    // comparison in the test fails and nothing is thrown.
    static std::string LinkTarget(const std::string& path) {
        std::error_code error;
        return std::filesystem::read_symlink(path, error).string();
    }
    void ExpectInstalled() const {
        // Only the first 10 bytes are compared, the length of the shell line with its line end,
        // because MakeDist can be asked for a much larger program file.
        EXPECT_EQ(SetupHome::Read(Installed("scrivo")).substr(0, 10), "#!/bin/sh\n");
        EXPECT_EQ(SetupHome::Read(Installed("README.TXT")), Content("README.TXT"));
        EXPECT_EQ(SetupHome::Read(Settings("SCRIVO.INI")), Content("SCRIVO.INI"));
        EXPECT_TRUE(SetupHome::Exists(Installed("scrivo.png")));
        EXPECT_TRUE(SetupHome::Exists(Installed("SCRIVO.REG")));
        struct stat st {};
        ASSERT_EQ(::stat(Installed("scrivo").c_str(), &st), 0);
        // The mask drops the file type bits from the mode. 0755 lets everyone run the program and
        // only its owner change it.
        EXPECT_EQ(st.st_mode & 0777, 0755u);
    }
    // The user's menu files: desktop entries, directory files, menu files.
    std::vector<std::string> MenuFiles() const {
        std::vector<std::string> all;
        for (const char* dir :
             {"home/.local/share/applications", "home/.local/share/desktop-directories",
              "home/.config/menus/applications-merged"}) {
            for (const std::string& name : SetupHome::Names(home_.Path(dir))) {
                // Names are kept relative to the home, as ExpectValidEntries passes them through
                // home_.Path again.
                all.push_back(std::string(dir) + "/" + name);
            }
        }
        return all;
    }
    void ExpectValidEntries() const {
        for (const std::string& file : MenuFiles()) {
            // The menu files are XML and not in the desktop entry format, so the validator is not
            // given them.
            if (!file.ends_with(".desktop") && !file.ends_with(".directory")) {
                continue;
            }
            QProcess validate;
            validate.start(QStringLiteral("desktop-file-validate"),
                           {QString::fromStdString(home_.Path(file))});
            if (!validate.waitForStarted()) {
                // The skip returns from this helper only. The calling test runs on to its end and
                // is reported as skipped unless a check in it fails.
                GTEST_SKIP() << "desktop-file-validate is not installed";
            }
            validate.waitForFinished();
            const QByteArray out = validate.readAllStandardOutput();
            EXPECT_EQ(validate.exitCode(), 0) << file << "\n" << out.toStdString();
            EXPECT_FALSE(out.contains("error")) << out.toStdString();
        }
    }
};

TEST_F(InstallFlow, DefaultsAndExistingGroups) {
    // Written before a.menu although it sorts after it, so the order of the list expected below
    // can only come from the file names. Its Games is also in a.menu and must be listed once.
    home_.Write("home/.config/menus/applications-merged/b.menu",
                "<Menu><Name>Applications</Name><Menu><Name>Office</Name></Menu>"
                "<Menu><Name>Games</Name></Menu></Menu>");
    // Only the groups directly below Applications count: Nested is one level too deep, the blank
    // name is dropped, and "&amp;" has to come out as "&".
    home_.Write("home/.config/menus/applications-merged/a.menu",
                "<!DOCTYPE Menu><Menu><Name>Applications</Name>"
                "<Menu><Name>Games</Name><Menu><Name>Nested</Name></Menu></Menu>"
                "<Menu><Name>Tools &amp; more</Name></Menu><Menu><Name> </Name></Menu></Menu>");
    // The outer element is never closed. A broken file must add no group and must not stop the
    // others from being read.
    home_.Write("home/.config/menus/applications-merged/c.menu", "<Menu><Name>Applications</Name>");
    // The root is not Applications, so Elsewhere is not a group of the application menu.
    home_.Write("home/.config/menus/applications-merged/d.menu",
                "<Menu><Name>Other</Name><Menu><Name>Elsewhere</Name></Menu></Menu>");
    Open();
    EXPECT_EQ(dialog_->windowTitle(), "Tarn Quillet: Setup ...");
    EXPECT_EQ(Ctl<QLineEdit>(kCtlSourceEdit)->text().toStdString(), InstallerDirectory());
    EXPECT_EQ(Ctl<QLineEdit>(kCtlDestEdit)->text().toStdString(), DefaultDestination());
    // The source list starts with the drives only: the mount points.
    auto* sources = Ctl<QListWidget>(kCtlSourceList);
    // The number of drives depends on the machine, so it is compared with SystemDrives() and not
    // with a fixed count. Only the root is sure to be there.
    ASSERT_EQ(sources->count(), static_cast<int>(SystemDrives().size()));
    for (int i = 0; i < sources->count(); ++i) {
        EXPECT_TRUE(sources->item(i)->text().startsWith("[-"))
            << sources->item(i)->text().toStdString();
    }
    EXPECT_EQ(sources->findItems("[-/-]", Qt::MatchExactly).size(), 1);
    EXPECT_EQ(Ctl<QLineEdit>(kCtlGroupName)->text(), "Quillet");
    EXPECT_EQ(Ctl<QLineEdit>(kCtlGroupName)->maxLength(), 30);
    EXPECT_TRUE(Ctl<QRadioButton>(kCtlNewGroup)->isChecked());
    auto* groups = Ctl<QComboBox>(kCtlGroupList);
    EXPECT_FALSE(groups->isEnabled());
    QStringList names;
    for (int i = 0; i < groups->count(); ++i) {
        names.push_back(groups->itemText(i));
    }
    // a.menu gives Games and Tools & more, then b.menu adds Office, as its Games is already
    // listed.
    EXPECT_EQ(names, (QStringList{"Games", "Tools & more", "Office"}));
    EXPECT_EQ(groups->currentIndex(), 0);
    EXPECT_TRUE(boxes.empty());

    // The radio buttons switch the name field and the list.
    Alt(Qt::Key_O);
    EXPECT_TRUE(groups->isEnabled());
    EXPECT_FALSE(Ctl<QLineEdit>(kCtlGroupName)->isEnabled());
    // With no group, neither the name nor the list applies, so both must be off. Going back to a
    // new group has to bring the name field alone to life.
    Alt(Qt::Key_N);
    EXPECT_FALSE(groups->isEnabled());
    EXPECT_FALSE(Ctl<QLineEdit>(kCtlGroupName)->isEnabled());
    Alt(Qt::Key_C);
    EXPECT_TRUE(Ctl<QLineEdit>(kCtlGroupName)->isEnabled());
}

TEST_F(InstallFlow, SetupWithEachGroupChoice) {
    struct Case {
        Qt::Key radio;
        QString group;  // typed or chosen; empty for no group
        QString final;
    };
    // The messages are compared whole. The second group name has a comma, a space and brackets, to
    // see that such a name comes through the message and the menu files unchanged.
    const Case cases[] = {
        {Qt::Key_C, "Quillet",
         kSuccess +
             "Now you can select menu group \"Quillet\"\nof the application menu and start "
             "\"Tarn Quillet\" !\n\n" +
             LinkNote()},
        {Qt::Key_O, "Tools, (mine)",
         kSuccess +
             "Now you can select menu group \"Tools, (mine)\"\nof the application menu "
             "and start \"Tarn Quillet\" !\n\n" +
             LinkNote()},
        {Qt::Key_N, "",
         kSuccess +
             "Now you can start scrivo\nfrom its installation directory\nor a file manager.\n\n" +
             LinkNote()},
    };
    const std::string dist = MakeDist();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group.toStdString());
        // Every case starts without the files of the one before, which would otherwise bring
        // overwrite questions and leave menu entries for the case without a group to find.
        std::filesystem::remove_all(home_.Path("inst"));
        std::filesystem::remove_all(home_.Path("home/.config"));
        std::filesystem::remove_all(home_.Path("home/.local"));
        // The group has to exist before Open, which fills the list. It is the only one there and
        // the list starts at its first entry, so the case need not choose it.
        if (c.radio == Qt::Key_O) {
            // An existing group (of another program) to insert into.
            home_.Write(
                "home/.config/menus/applications-merged/other.menu",
                "<Menu><Name>Applications</Name><Menu><Name>Tools, (mine)</Name></Menu></Menu>");
        }
        boxes.clear();
        Open();
        Alt(c.radio);
        // The slash at the end is deliberate: the paths checked below have a single one, so it
        // must not be doubled in the link or the Exec line.
        Install(dist, home_.Path("inst/"));
        // Comparing the whole list also shows that no question or error came before the final
        // message.
        ASSERT_EQ(BoxTexts(), std::vector<QString>{c.final});
        EXPECT_EQ(boxes[0].caption, "Information:");
        EXPECT_EQ(boxes[0].Icon(), kMbIconInformation);
        EXPECT_EQ(dialog_->result(), QDialog::Accepted);
        ExpectInstalled();
        // The editor is on the search path by a link in the user's bin.
        EXPECT_EQ(LinkTarget(Bin() + "/scrivo"), Installed("scrivo"));
        // Without a group there is no menu entry and no icon in the theme. The command link,
        // checked just above, is made all the same.
        if (c.group.isEmpty()) {
            EXPECT_TRUE(MenuFiles().empty());
            EXPECT_FALSE(SetupHome::Exists(ThemeIcon()));
            continue;
        }
        ExpectValidEntries();
        const QString desktop = QString::fromStdString(SetupHome::Read(
            home_.Path("home/.local/share/applications/scrivo-Tarn_Quillet.desktop")));
        const QString program = QString::fromStdString(Installed("scrivo"));
        // The line ends on both sides make this match a whole line, so extra arguments or quotes
        // would be noticed. %f stands for the one file the desktop passes.
        EXPECT_TRUE(desktop.contains("\nExec=" + program + " %f\n")) << desktop.toStdString();
        EXPECT_TRUE(desktop.contains("\nExec=" + program + " -p %f\n"));
        // The icon is named in the icon theme, where it is installed, and the
        // entry has its categories and a place in the media-type cache, so
        // menus and "Open With" lists offer it.
        EXPECT_TRUE(desktop.contains("\nIcon=scrivo\n")) << desktop.toStdString();
        EXPECT_EQ(SetupHome::Read(ThemeIcon()), SetupHome::Read(Installed("scrivo.png")));
        EXPECT_TRUE(desktop.contains("\nCategories=Utility;TextEditor;\n"));
        EXPECT_TRUE(desktop.contains("\nMimeType=text/plain;\n"));
        // The cache is written by this tool, so it can be expected only where the tool is
        // installed.
        if (!QStandardPaths::findExecutable("update-desktop-database").isEmpty()) {
            EXPECT_NE(SetupHome::Read(home_.Path("home/.local/share/applications/mimeinfo.cache"))
                          .find("text/plain=scrivo-Tarn_Quillet.desktop;"),
                      std::string::npos);
        }
        // Reads the menu back the way the dialog does, so a later run would offer the group just
        // made or used.
        EXPECT_TRUE(ExistingGroups(CurrentMenuPlaces()).contains(c.group));
    }
}

TEST_F(InstallFlow, WithoutTheMenuOnlyNoGroupIsOffered) {
    // The configuration directory is a file: no menu directory can be made.
    std::filesystem::remove_all(home_.Path("home/.config"));
    // A plain file in the place of the directory makes creating anything below it fail for every
    // user, root included, which permission bits would not do.
    home_.Write("home/.config", "not a directory");
    ::setenv("SCRIVO_HOME", home_.Path("settings").c_str(), 1);
    const std::string dist = MakeDist();
    Open();
    // The message comes from opening the dialog, before anything was chosen.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Cannot reach the desktop's application menu - \nInserting the program into a menu "
              "group\nis not possible !");
    EXPECT_EQ(boxes[0].caption, "Setup - Error:");
    EXPECT_EQ(boxes[0].Icon(), kMbIconExclamation);
    EXPECT_TRUE(Ctl<QRadioButton>(kCtlNoGroup)->isChecked());
    EXPECT_FALSE(Ctl<QRadioButton>(kCtlNewGroup)->isEnabled());
    EXPECT_FALSE(Ctl<QRadioButton>(kCtlExistingGroup)->isEnabled());
    boxes.clear();
    // No choice is made with Alt here: the dialog has already gone to no group, and the
    // installation must still work.
    Install(dist, home_.Path("inst"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(kSuccess + "Now you can start scrivo"));
    // The settings normally go below .config, which is a file here, so SCRIVO_HOME gives them
    // another directory.
    EXPECT_TRUE(SetupHome::Exists(home_.Path("settings/SCRIVO.INI")));
}

TEST_F(InstallFlow, RefusedInputBeepsAndKeepsTheDialog) {
    const std::string dist = MakeDist();
    Open();
    struct Case {
        std::string source, destination, group;
        int focus;
    };
    // In order: a source that does not exist, a source that is a file, a destination whose parent
    // does not exist, and a group name of blanks. Only the last level of a destination is created,
    // so inst is accepted and two/levels is not. For the blank name the focus goes to the radio
    // button and not to the name field.
    const Case cases[] = {
        {home_.Path("nowhere"), home_.Path("inst"), "Quillet", kCtlSourceEdit},
        {dist + "/scrivo", home_.Path("inst"), "Quillet", kCtlSourceEdit},
        {dist, home_.Path("two/levels"), "Quillet", kCtlDestEdit},
        {dist, home_.Path("inst"), "   ", kCtlNewGroup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source + " " + c.destination);
        Type(kCtlGroupName, c.group);
        // The count runs on over the cases, so each one is measured from its own start.
        const int beeps = BeepCount();
        Install(c.source, c.destination);
        EXPECT_EQ(BeepCount(), beeps + 1);
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(dialog_->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), dialog_->findChild<QWidget*>(ControlName(c.focus)));
    }
    // The refused destination must not leave its first level behind.
    EXPECT_FALSE(SetupHome::Exists(home_.Path("two")));

    // A listed file missing from the source: the message, nothing copied.
    Type(kCtlGroupName, "Quillet");
    ::unlink((dist + "/README.TXT").c_str());
    // The program file comes before README.TXT in the copy, so an empty destination shows that the
    // whole list is looked up before the first file is written.
    Install(dist, home_.Path("inst"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString::fromStdString("File\n" + dist + "/README.TXT") +
                                 "\ncannot be found !\nCheck disk in your setup drive and\nyour "
                                 "selected drives/ directories !");
    EXPECT_EQ(boxes[0].caption, "Setup - Error:");
    EXPECT_EQ(boxes[0].Icon(), kMbIconStop);
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_TRUE(SetupHome::Names(home_.Path("inst")).empty());
}

TEST_F(InstallFlow, ASecondRunAsksOnlyAboutTheProgramsFilesAndKeepsTheSettings) {
    const std::string dist = MakeDist();
    Open();
    Alt(Qt::Key_N);
    Install(dist, home_.Path("inst"));
    ASSERT_EQ(boxes.size(), 1u);
    // Both files get contents that no distribution has, so reading them later tells whether the
    // installation wrote over them.
    home_.Write("inst/README.TXT", "changed by the user");
    home_.Write("home/.config/scrivo/SCRIVO.INI", "[Flags]\r\nCRLF=1\r\n");

    // No to each question: nothing is replaced.
    boxes.clear();
    // Three replies for the questions and one for the final message, which makes the four boxes
    // counted below.
    answers = {kIdNo, kIdNo, kIdNo, kIdOk};
    Open();
    Alt(Qt::Key_N);
    Install(dist, home_.Path("inst"));
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, QString::fromStdString("File\n" + Installed("scrivo")) +
                                 "\nalready exists !\nOverwrite?");
    EXPECT_EQ(boxes[0].caption, "Confirm:");
    EXPECT_EQ(boxes[0].flags, kMbYesNo | kMbIconQuestion);
    EXPECT_EQ(boxes[2].text.section('\n', 1, 1).toStdString(), Installed("README.TXT"));
    EXPECT_TRUE(boxes[3].text.startsWith(kSuccess));
    EXPECT_EQ(SetupHome::Read(Installed("README.TXT")), "changed by the user");

    // Yes to each: the program's files are new, the settings stay the user's.
    boxes.clear();
    Open();
    Alt(Qt::Key_N);
    // No replies are set for this run, so the test relies on the fixture's own reply counting as
    // Yes.
    Install(dist, home_.Path("inst"));
    // The same three questions and the final message. The settings file exists too, but it is kept
    // without being asked about.
    ASSERT_EQ(boxes.size(), 4u);
    for (const auto& box : boxes) {
        EXPECT_FALSE(box.text.contains("SCRIVO.INI")) << box.text.toStdString();
    }
    EXPECT_EQ(SetupHome::Read(Installed("README.TXT")), Content("README.TXT"));
    EXPECT_EQ(SetupHome::Read(Settings("SCRIVO.INI")), "[Flags]\r\nCRLF=1\r\n");
}

TEST_F(InstallFlow, YesToALinkInTheDestinationReplacesTheLinkNotTheFileItPointsTo) {
    const std::string dist = MakeDist();
    Open();
    Alt(Qt::Key_N);
    Install(dist, home_.Path("inst"));
    ASSERT_EQ(boxes.size(), 1u);
    // The targets lie outside the destination, so the installation has no business with them
    // except through the links.
    const std::string notes = home_.Write("home/notes.txt", "the user's notes");
    const std::string more = home_.Write("home/more.txt", "more notes");
    for (const auto& [name, target] :
         {std::pair{"README.TXT", notes}, std::pair{"SCRIVO.REG", more}}) {
        ::unlink(Installed(name).c_str());
        // symlink does not replace an existing name, so the installed file has to be removed
        // first.
        ASSERT_EQ(::symlink(target.c_str(), Installed(name).c_str()), 0);
    }

    boxes.clear();
    Open();
    Alt(Qt::Key_N);
    Install(dist, home_.Path("inst"));
    ASSERT_EQ(boxes.size(), 4u);
    // A link gets its own question that names the target, because a plain overwrite question would
    // leave open which of the two files is lost.
    EXPECT_EQ(boxes[2].text, QString::fromStdString("File\n" + Installed("README.TXT") +
                                                    "\nalready exists as a link to\n" + notes) +
                                 " !\nReplace the link (the file it points to stays as it is)?");
    // Opening the destination for writing would follow the link and change the notes, so the link
    // itself has to go first.
    EXPECT_EQ(SetupHome::Read(notes), "the user's notes");
    EXPECT_EQ(SetupHome::Read(more), "more notes");
    for (const char* name : {"README.TXT", "SCRIVO.REG"}) {
        struct stat st {};
        // lstat looks at the name itself. stat would follow a link that was left and report its
        // target as a regular file.
        ASSERT_EQ(::lstat(Installed(name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    }
    EXPECT_EQ(SetupHome::Read(Installed("README.TXT")), Content("README.TXT"));
}

TEST_F(InstallFlow, CancelAndEscapeReachTheCopyDialogOverTheDisabledBackdrop) {
    // 4 << 20 is 4194304 bytes, enough for the copy to take several blocks and be caught while it
    // is still running.
    const std::string dist = MakeDist(size_t{4} << 20);
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        std::filesystem::remove_all(home_.Path("inst"));
        std::filesystem::remove_all(home_.Path("home/.config/scrivo"));
        boxes.clear();
        // The argument asks for the dialog over a backdrop, which this test needs for backdrop_.
        Open(true);
        Alt(Qt::Key_N);
        // Escape or Cancel on the progress dialog once the first block is done.
        QTimer poll;
        // Install returns only when the run is over, so the cancelling has to come from a timer
        // that fires while the copy handles events. The captured variables all outlive the call.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            CopyProgressDialog* progress = dialog_->Progress();
            // There is no progress dialog before the copy starts, and above 0 percent at least one
            // block has been written, so there is a partial file to clean up.
            if (progress != nullptr && progress->Bar()->GetPercent() > 0) {
                // Stopped before the key or click is sent, so that events handled meanwhile cannot
                // cancel a second time.
                poll.stop();
                EXPECT_FALSE(dialog_->isVisible());
                // The backdrop alone is disabled.
                EXPECT_FALSE(backdrop_->isEnabled());
                EXPECT_TRUE(progress->isEnabled());
                EXPECT_EQ(progress->windowTitle(), "Setup: Copying Files ...");
                EXPECT_EQ(
                    progress->findChild<QLabel*>(ControlName(kCtlFromText))->text().toStdString(),
                    dist + "/scrivo");
                if (escape) {
                    ui::Key(progress, Qt::Key_Escape);
                } else {
                    auto* cancel = progress->findChild<QPushButton*>(ControlName(kCtlCancel));
                    ui::Click(cancel, cancel->rect().center());
                }
            }
        });
        // Has to be running before Install, which would otherwise copy everything without a break.
        poll.start(0);
        Install(dist, home_.Path("inst"));
        ASSERT_EQ(BoxTexts(), std::vector<QString>{"Setup was cancelled !"});
        EXPECT_TRUE(dialog_->isVisible());
        EXPECT_TRUE(backdrop_->isEnabled());
        // 0 is also the value of QDialog::Rejected, so it is the visible dialog above that shows
        // it is still open.
        EXPECT_EQ(dialog_->result(), 0);
        // The cancelled file is not left half written; nothing after it is
        // copied.
        EXPECT_TRUE(SetupHome::Names(home_.Path("inst")).empty());
        EXPECT_FALSE(SetupHome::Exists(Settings("SCRIVO.INI")));
    }

    // Another try completes.
    boxes.clear();
    // The dialog still holds the directories and the choice of the last pass, so the key for Setup
    // is enough. The timer ended with its pass and nothing cancels this run.
    Alt(Qt::Key_T);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(kSuccess));
    ExpectInstalled();
}

TEST_F(InstallFlow, TheEditorIsLinkedIntoTheUsersBinDirectory) {
    const std::string dist = MakeDist();
    const std::string link = Bin() + "/scrivo";
    const char* path = std::getenv("PATH");
    // One case changes PATH for the whole process, so the old value is kept and put back right
    // after the installation, before any check can end the test.
    const std::string oldPath = path != nullptr ? path : "";
    struct Case {
        const char* name;
        std::function<void()> before;
        bool linked;
        bool onPath;
    };
    // A link left by an earlier installation is replaced even if its target is gone, while a real
    // file under the name belongs to the user and stays. The PATH case adds the directory with a
    // slash at its end, which must still be taken for the same directory.
    const Case cases[] = {
        {"no bin directory yet", [] {}, true, false},
        {"an earlier installation's link",
         [&] {
             std::filesystem::create_directories(Bin());
             ::symlink("/elsewhere/scrivo", link.c_str());
         },
         true, false},
        {"the bin directory on the search path",
         [&] { ::setenv("PATH", (oldPath + ":" + Bin() + "/").c_str(), 1); }, true, true},
        {"a program of the user's own under the name",
         [&] { home_.Write("home/.local/bin/scrivo", "#!/bin/sh\n"); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The directory is removed before the case prepares it, so each case sees only its own
        // file or link.
        std::filesystem::remove_all(Bin());
        c.before();
        boxes.clear();
        Open();
        Alt(Qt::Key_N);
        Install(dist, home_.Path("inst"));
        ::setenv("PATH", oldPath.c_str(), 1);
        ASSERT_FALSE(boxes.empty());
        // The destination is kept between the cases, so from the second one on overwrite questions
        // come first. The final message is the last box, whatever the count.
        const QString final = boxes.back().text;
        EXPECT_EQ(final.contains("The command \"scrivo\" starts it too"), c.linked)
            << final.toStdString();
        // The advice on PATH appears only if there is a link and its directory is not searched,
        // which is so in the first two cases.
        EXPECT_EQ(final.contains("If the command is not found"), c.linked && !c.onPath);
        if (c.linked) {
            EXPECT_EQ(LinkTarget(link), Installed("scrivo"));
        } else {
            EXPECT_EQ(SetupHome::Read(link), "#!/bin/sh\n");
        }
        // The whole listing is compared, so a temporary name left over from replacing the link
        // would show.
        EXPECT_EQ(SetupHome::Names(Bin()), std::vector<std::string>{"scrivo"});
    }
}

TEST_F(InstallFlow, CancelEndsWithoutAMessageOrAFile) {
    MakeDist();
    Open();
    Type(kCtlDestEdit, home_.Path("inst"));
    // With the focus on Cancel, Return has to press that button and not start the installation.
    Ctl<QPushButton>(kCtlCancel)->setFocus();
    ui::Key(dialog_.get(), Qt::Key_Return);
    EXPECT_EQ(dialog_->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(SetupHome::Exists(home_.Path("inst")));
    EXPECT_TRUE(MenuFiles().empty());
}

TEST_F(InstallFlow, DirectoryListsEnterWithEnter) {
    Open();
    auto* list = Ctl<QListWidget>(kCtlSourceList);
    list->setFocus();
    list->setCurrentItem(list->findItems("[-/-]", Qt::MatchExactly).value(0));
    ui::Key(list, Qt::Key_Return);
    EXPECT_EQ(Ctl<QLineEdit>(kCtlSourceEdit)->text(), "/");
    // The root has no parent, so there is no way up, but the drives are still offered.
    EXPECT_TRUE(list->findItems("[..]", Qt::MatchExactly).isEmpty());
    EXPECT_FALSE(list->findItems("[-/-]", Qt::MatchExactly).isEmpty());
    // Down to the test's home, one level at a time.
    const QStringList parts = QString::fromStdString(home_.Root()).split('/', Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        const auto found = list->findItems("[" + part + "]", Qt::MatchExactly);
        // Stops the test if the level is not listed exactly once, as the next line takes the first
        // match.
        ASSERT_EQ(found.size(), 1) << part.toStdString();
        list->setCurrentItem(found[0]);
        ui::Key(list, Qt::Key_Return);
        path += "/" + part;
        EXPECT_EQ(Ctl<QLineEdit>(kCtlSourceEdit)->text(), path);
    }
    EXPECT_FALSE(list->findItems("[home]", Qt::MatchExactly).isEmpty());
    list->setCurrentItem(list->findItems("[..]", Qt::MatchExactly).value(0));
    ui::Key(list, Qt::Key_Return);
    // section drops the last part of the path, so "/a/b" becomes "/a", the directory that "[..]"
    // leads to.
    EXPECT_EQ(Ctl<QLineEdit>(kCtlSourceEdit)->text(), path.section('/', 0, -2));
    // Return in a list must only change the directory. If it also reached the dialog's default
    // button, the dialog would have closed or a message would have come up.
    EXPECT_FALSE(dialog_->isHidden());
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
