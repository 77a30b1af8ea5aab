// The list of files to install, copying all of them with their messages,
// and the registration file.
#include "setup/FileList.h"

#include <gtest/gtest.h>

#include "setup/ProgramItems.h"
#include "setup/SetupHome.h"
#include "setup/SetupStrings.h"

namespace {

using setup::FileList;

// Builds the list of files to install from a small dist directory, copies it and compares both
// with known names and sizes. BuildFileList turns the source directory and the places into
// destinations and a byte total; CopyAllFiles takes that list and finds each source in dist by the
// last part of its destination. The hooks here agree to every overwrite and add up the progress,
// which must end at the announced total. The registration file and the message strings are checked
// on their own.
class AlwaysYes : public setup::CopyHooks {
public:
    void ShowPaths(const std::string&, const std::string&) override {}
    bool AskOverwrite(const std::string&, const std::string&) override { return true; }
    void Progress(int64_t bytes) override { done += bytes; }
    bool PollCancelled() override { return false; }
    int64_t done = 0;
};

class FileListTest : public ::testing::Test {
protected:
    void SetUp() override {
        places_ = {home_.Path("dest"), home_.Path("home/.config/scrivo"), home_.Path("share")};
        // The destination directories must exist beforehand: copying into a missing one fails, as
        // the "nowhere" case below shows.
        std::filesystem::create_directories(places_.destDir);
        std::filesystem::create_directories(places_.windowsDir);
        // The sizes matter to the total: 10, 3 and 8 bytes here and 5000 for the readme, 5021
        // together.
        home_.Write("dist/scrivo", "#!/bin/sh\n");
        home_.Write("dist/scrivo.png", "PNG");
        home_.Write("dist/SCRIVO.INI", "[Flags]\n");
        readme_ = home_.Write("dist/README.TXT", SampleText(5000));
    }

    SetupHome home_;
    setup::SetupPlaces places_;
    std::string readme_;
};

TEST_F(FileListTest, ListsTheShippedFilesInOrder) {
    // If the compressor is there, its output takes the readme's place under the same name; if not,
    // the plain file stays. The expectations below hold for both.
    const std::string packed = Compress(readme_);
    if (!packed.empty()) {
        std::rename(packed.c_str(), readme_.c_str());
    }
    const auto result = setup::BuildFileList(home_.Path("dist"), places_);
    ASSERT_TRUE(result.ok) << result.missingSource;
    EXPECT_EQ(result.list.destinations,
              (std::vector<std::string>{
                  places_.destDir + "/scrivo", places_.destDir + "/scrivo.png",
                  places_.windowsDir + "/SCRIVO.INI", places_.destDir + "/README.TXT"}));
    // A compressed file counts the bytes it expands to.
    EXPECT_EQ(result.list.totalBytes, 10 + 3 + 8 + 5000);

    AlwaysYes hooks;
    const auto copied = setup::CopyAllFiles(home_.Path("dist"), result.list, hooks);
    EXPECT_EQ(copied.outcome, setup::CopyOutcome::Completed);
    // Copying must report exactly the bytes the list announced, or a progress display would stop
    // short of the end or run past it.
    EXPECT_EQ(hooks.done, result.list.totalBytes);
    EXPECT_EQ(SetupHome::Read(places_.destDir + "/README.TXT"), SampleText(5000));
    EXPECT_EQ(SetupHome::Read(places_.windowsDir + "/SCRIVO.INI"), "[Flags]\n");
}

TEST_F(FileListTest, AMissingSourceStopsTheList) {
    ::unlink(home_.Path("dist/SCRIVO.INI").c_str());
    const auto result = setup::BuildFileList(home_.Path("dist"), places_);
    EXPECT_FALSE(result.ok);
    // The list names the missing source by its full path, so that a message can show it.
    EXPECT_EQ(result.missingSource, home_.Path("dist/SCRIVO.INI"));
    EXPECT_TRUE(SetupHome::Names(places_.destDir).empty());
}

TEST_F(FileListTest, CopyErrorsNameTheFileAndKeepWhatWasCopied) {
    const std::string dist = home_.Path("dist");
    // This list is made by hand. Its second entry is looked for as missing.txt in dist, where
    // there is no such file.
    FileList list{{places_.destDir + "/scrivo", places_.destDir + "/missing.txt"}, 10, {}};
    AlwaysYes hooks;
    auto result = setup::CopyAllFiles(dist, list, hooks);
    EXPECT_EQ(result.outcome, setup::CopyOutcome::Failed);
    EXPECT_EQ(result.message, "File\n" + dist + "/missing.txt\ncannot be found / copied !");
    // Files copied before the failure stay; nothing is rolled back.
    EXPECT_TRUE(SetupHome::Exists(places_.destDir + "/scrivo"));

    // Now scrivo exists from the first run and is overwritten after a yes. The source scrivo.png
    // is there too, so the missing directory is what fails, and the message names the destination
    // instead of the source.
    list.destinations = {places_.destDir + "/scrivo", home_.Path("nowhere/scrivo.png")};
    result = setup::CopyAllFiles(dist, list, hooks);
    EXPECT_EQ(result.outcome, setup::CopyOutcome::Failed);
    EXPECT_EQ(result.message, "File\n" + home_.Path("nowhere/scrivo.png") +
                                  "\ncannot be created / overwritten\n - possible read only !");
}

TEST_F(FileListTest, RegistrationFileHasItsSevenLines) {
    ASSERT_TRUE(setup::WriteRegistrationFile(places_));
    const std::string d = places_.destDir;
    // Lines end with CR LF, and %1 must reach the file unchanged, as it stands for the document to
    // open or print.
    EXPECT_EQ(SetupHome::Read(d + "/SCRIVO.REG"),
              "REGEDIT\r\n\r\nRegistration File for Tarn Quillet\r\n\r\n"
              "HKEY_CLASSES_ROOT\\scrivofile = Tarn Quillet\r\n"
              "HKEY_CLASSES_ROOT\\scrivofile\\shell\\open\\command = " +
                  d +
                  "/scrivo %1\r\n"
                  "HKEY_CLASSES_ROOT\\scrivofile\\shell\\print\\command = " +
                  d + "/scrivo -p %1\r\n");
    EXPECT_EQ(setup::ProgramFileName(), "scrivo");
    // A destination directory that does not exist makes the call return false.
    EXPECT_FALSE(setup::WriteRegistrationFile({home_.Path("nowhere"), "", ""}));
}

TEST(SetupStrings, MessagesAreFormattedInPlace) {
    EXPECT_EQ(setup::FormatSetupString(setup::kStrStartFromGroup, "Quillet", "Tarn Quillet"),
              "Now you can select menu group \"Quillet\"\nof the application menu and start "
              "\"Tarn Quillet\" !");
    // The argument itself contains %s and must come out as it is. Formatting the result a second
    // time would look for an argument that was not given.
    EXPECT_EQ(setup::FormatSetupString(setup::kStrOverwrite, "/a/%s"),
              "File\n/a/%s\nalready exists !\nOverwrite?");
    EXPECT_EQ(setup::SetupNumber(setup::kStrFileCount), 4);
    // An absent string yields 0 as its number, so HasSetupString is needed to tell it from a
    // stored zero.
    EXPECT_EQ(setup::SetupNumber(setup::kStrTotalBytes), 0);
    EXPECT_FALSE(setup::HasSetupString(setup::kStrTotalBytes));
}

}  // namespace
