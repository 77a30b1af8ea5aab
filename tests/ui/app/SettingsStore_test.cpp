// The settings file at the window level: what a run without a file writes,
// the checks of the stored rectangle, the restore switches, and two runs in
// a row writing the same file.
#include <gtest/gtest.h>

#include <sstream>

#include "app/SettingsFileStore.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "ui/app/AppFixture.h"

namespace {

// Runs the editor against a real settings file and checks both directions: what a start takes from
// the file and what an exit puts back. A test typically writes the file text, calls Run, then
// compares the window state that Run noted or the file as read again. The file carries the
// settings from one Run to the next, so consecutive runs show whether a value survives the round
// trip. The file may be checked only after Run has returned, because the exit is what rewrites it.
class SettingsStoreTest : public AppTest {
protected:
    // One run: start, close through the close query, end.
    void Run(const std::vector<std::string>& args = {},
             const std::function<void(MainWin*)>& beforeClose = {}) {
        // Declared before the start so that it outlives the application, which holds its address
        // until StopLast.
        SettingsFileStore fileStore;
        MainWin* win = Start(args, &fileStore, true);
        ASSERT_NE(win, nullptr);
        if (beforeClose) {
            beforeClose(win);
        }
        // Noted while the window still exists; after StopLast the pointer must not be used, so
        // tests compare these copies.
        lastGeometry = win->geometry();
        lastMaximized = win->isMaximized();
        lastBackground = win->BackgroundColor();
        lastFile = win->CurrentFileName();
        EXPECT_TRUE(win->close());
        StopLast();
    }

    static std::string FileText() {
        std::ifstream in(SettingsFilePath(), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    static ProfileFile Loaded() {
        ProfileFile file;
        // A failed load is reported but does not stop the test; the caller then goes on with
        // whatever the object holds.
        EXPECT_EQ(file.Load(SettingsFilePath()), ProfileFile::LoadStatus::Loaded);
        return file;
    }

    // Replaces the whole file, so nothing from an earlier run remains. The stream closes on
    // return, which puts the text on disk before the next start reads it.
    static void WriteSettingsText(const std::string& text) {
        std::ofstream out(SettingsFilePath(), std::ios::binary);
        out << text;
    }

    QRect lastGeometry;
    bool lastMaximized = false;
    QColor lastBackground;
    std::string lastFile;
};

TEST_F(SettingsStoreTest, NoFileGivesDefaultsAndTheFirstExitWritesThem) {
    Run();
    EXPECT_EQ(lastGeometry, QRect(20, 20, 600, 400));
    const ProfileFile file = Loaded();
    struct Expected {
        const char* section;
        const char* key;
        const char* value;
    };
    // The window's W and H are one less than its size: 600 x 400 is written as 599 and 399. The
    // GrepSize values carry no such offset here.
    for (const Expected& e :
         {Expected{"WinSize", "Z", "0"}, Expected{"WinSize", "X", "20"},
          Expected{"WinSize", "Y", "20"}, Expected{"WinSize", "W", "599"},
          Expected{"WinSize", "H", "399"}, Expected{"GrepSize", "X", "20"},
          Expected{"GrepSize", "Y", "20"}, Expected{"GrepSize", "W", "600"},
          Expected{"GrepSize", "H", "200"}, Expected{"Filter", "FLT1", "All Files@*.*"},
          Expected{"Flags", "SIZ", "1"}, Expected{"Flags", "FNT", "0"},
          Expected{"Flags", "COL", "0"}, Expected{"Flags", "FIL", "1"},
          Expected{"Flags", "STP", "0"}, Expected{"Flags", "SOP", "0"},
          Expected{"Flags", "IND", "1"}, Expected{"Flags", "BAK", "0"},
          Expected{"Values", "TAB", "8"}}) {
        EXPECT_EQ(file.Find(e.section, e.key).value_or("<missing>"), e.value)
            << e.section << " " << e.key;
    }
    EXPECT_TRUE(file.Find("Paths", "OPEN").has_value());
    // With COL, FNT and the like at 0 these keys must be absent altogether, not present with an
    // empty value.
    for (const char* key : {"CO_T", "CO_B", "CO_A", "S_FL", "G_FL"}) {
        EXPECT_FALSE(file.Find("Values", key).has_value()) << key;
    }
    EXPECT_FALSE(file.HasSection("TxtFont"));
    EXPECT_FALSE(file.HasSection("HexFont"));
    EXPECT_FALSE(file.HasSection("Page"));
    EXPECT_FALSE(file.HasSection("LastFiles"));  // nothing was open
}

TEST_F(SettingsStoreTest, TwoRunsInARowWriteTheSameFile) {
    const std::string doc = WriteFile("doc.txt", "text\r\n");
    Run({doc});
    const std::string first = FileText();
    ASSERT_FALSE(first.empty());
    const QRect firstGeometry = lastGeometry;
    // The second start has no argument, so the document can only come from LastFiles, with FIL
    // left at 1 by the first exit.
    Run();  // reopens the last file
    EXPECT_EQ(lastFile, doc);
    // Reading has to add back the one that writing took off; otherwise the window would shrink by
    // a pixel with each run.
    EXPECT_EQ(lastGeometry, firstGeometry);  // not a pixel smaller
    EXPECT_EQ(FileText(), first);
    EXPECT_EQ(Loaded().Find("LastFiles", "FILE1").value_or(""), doc);
}

TEST_F(SettingsStoreTest, StoredRectangleIsCheckedAgainstTheScreen) {
    struct Case {
        int x;
        int w;
        QRect expected;
    };
    const QRect fallback(20, 20, 600, 400);
    // An x of -1 is still taken while -2 is refused; 700 is too far right, and a width of 139,
    // stored as 138, is too narrow. A refused value discards the whole rectangle, not just the bad
    // number.
    for (const Case& c : {Case{-1, 300, QRect(-1, 30, 300, 200)}, Case{-2, 300, fallback},
                          Case{700, 300, fallback}, Case{40, 139, fallback}}) {
        // W and H are kept one less than measured.
        WriteSettingsText("[WinSize]\nZ=0\nX=" + std::to_string(c.x) +
                          "\nY=30\nW=" + std::to_string(c.w - 1) + "\nH=199\n");
        // The exit rewrites the file, which is why each case writes its own text first.
        Run();
        // The window system may keep a window's corner on the screen; the
        // size shows which rectangle was taken.
        EXPECT_EQ(lastGeometry.size(), c.expected.size()) << c.x << " " << c.w;
        // Only the default position is certain to lie on the screen, so only there is the corner
        // compared as well.
        if (c.expected == fallback) {
            EXPECT_EQ(lastGeometry.topLeft(), fallback.topLeft()) << c.x;
        }
    }
}

// The maximised size must not replace the stored one: X=30 and W=499 have to come through the run,
// so that the normal rectangle is not lost.
TEST_F(SettingsStoreTest, MaximisedWindowWritesOnlyZ) {
    WriteSettingsText("[WinSize]\nZ=1\nX=30\nY=40\nW=499\nH=299\n");
    Run();
    EXPECT_TRUE(lastMaximized);
    const ProfileFile file = Loaded();
    EXPECT_EQ(file.Find("WinSize", "Z").value_or(""), "1");
    EXPECT_EQ(file.Find("WinSize", "W").value_or(""), "499");
    EXPECT_EQ(file.Find("WinSize", "X").value_or(""), "30");
}

TEST_F(SettingsStoreTest, MinimisedOrMovedWindowAtExit) {
    WriteSettingsText("[WinSize]\nZ=0\nX=30\nY=40\nW=499\nH=299\n");
    Run({}, [](MainWin* win) {
        // Settle lets the state change reach the window before Run notes its geometry and closes
        // it.
        win->showMinimized();
        ui::Settle();
    });
    // Minimised: the rectangle in the file stays as it was.
    ProfileFile file = Loaded();
    EXPECT_EQ(file.Find("WinSize", "W").value_or(""), "499");
    EXPECT_EQ(file.Find("WinSize", "X").value_or(""), "30");

    // Starts from the file the minimised run left. The new 420 x 330 is written as 419 and 329,
    // and the run after it must get 420 x 330 back.
    Run({}, [](MainWin* win) {
        win->setGeometry(50, 60, 420, 330);
        ui::Settle();
    });
    file = Loaded();
    EXPECT_EQ(file.Find("WinSize", "X").value_or(""), "50");
    EXPECT_EQ(file.Find("WinSize", "Y").value_or(""), "60");
    EXPECT_EQ(file.Find("WinSize", "W").value_or(""), "419");
    EXPECT_EQ(file.Find("WinSize", "H").value_or(""), "329");
    Run();
    EXPECT_EQ(lastGeometry, QRect(50, 60, 420, 330));
}

TEST_F(SettingsStoreTest, SwitchesDecideWhatIsRestored) {
    // Colours in the file's blue-green-red order; the first bad one stops
    // the reading.
    WriteSettingsText("[Flags]\nCOL=1\n[Values]\nCO_T=000000\nCO_B=0000FF\nCO_A=zz\n");
    // 0000FF is blue 00, green 00, red FF, hence pure red. The bad CO_A comes after CO_B, so the
    // background has already been taken.
    Run();
    EXPECT_EQ(lastBackground, QColor(255, 0, 0));
    EXPECT_EQ(Loaded().Find("Values", "CO_B").value_or(""), "0000FF");

    // Here the bad value is CO_T, which is read before CO_B, so the valid background is never
    // reached.
    WriteSettingsText("[Flags]\nCOL=1\n[Values]\nCO_T=zz\nCO_B=0000FF\n");
    Run();
    EXPECT_NE(lastBackground, QColor(255, 0, 0));

    // A valid colour alone is not enough: with COL at 0 it is ignored.
    WriteSettingsText("[Flags]\nCOL=0\n[Values]\nCO_B=0000FF\n");
    Run();
    EXPECT_NE(lastBackground, QColor(255, 0, 0));
}

// The exit must update the file in place rather than write it afresh: comments, foreign sections
// and filters beyond the first have to remain.
TEST_F(SettingsStoreTest, FiltersAndUnknownLinesSurviveTheRewrite) {
    WriteSettingsText(
        "; kept\n[Filter]\nFLT1=Text@*.txt\nFLT2=C files@*.c;*.h\nFLT3=Docs@*.doc\n[Other]\nk=v\n");
    Run();
    const std::string text = FileText();
    EXPECT_NE(text.find("; kept"), std::string::npos);
    const ProfileFile file = Loaded();
    EXPECT_EQ(file.Find("Other", "k").value_or(""), "v");
    EXPECT_EQ(file.Find("Filter", "FLT2").value_or(""), "C files@*.c;*.h");
    EXPECT_EQ(file.Find("Filter", "FLT3").value_or(""), "Docs@*.doc");
}

}  // namespace
