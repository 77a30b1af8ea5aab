// A printer's output file: made new only, and taken for printed only when
// the file under its name is the one made and holds a whole PDF document.
#include "print/PrintOutputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/FileBytes.h"
#include "support/TempDir.h"

namespace {

TEST(PrintOutputFile, NeverOverAnExistingFileOrThroughALink) {
    TempDir dir;
    WriteAll(dir.File("taken.pdf"), "someone's file");
    ASSERT_EQ(::symlink(dir.File("elsewhere").c_str(), dir.File("link.pdf").c_str()), 0);
    ASSERT_EQ(::symlink(dir.File("taken.pdf").c_str(), dir.File("to-taken.pdf").c_str()), 0);
    for (const char* name : {"taken.pdf", "link.pdf", "to-taken.pdf"}) {
        PrintOutputFile file;
        EXPECT_EQ(file.Create(dir.File(name)), EEXIST) << name;
    }
    EXPECT_EQ(ReadAll(dir.File("taken.pdf")), "someone's file");
    EXPECT_FALSE(std::filesystem::exists(dir.File("elsewhere")));

    PrintOutputFile file;
    ASSERT_EQ(file.Create(dir.File("new.pdf")), 0);
    EXPECT_EQ(ReadAll(dir.File("new.pdf")), "");
}

// What the printer left: a whole document, or what a full disk leaves.
TEST(PrintOutputFile, OnlyAWholeDocumentCountsAsPrinted) {
    struct Case {
        const char* name;
        std::string bytes;
        bool whole;
    };
    const std::string body = "%PDF-1.4\n" + std::string(5000, 'x') + "\ntrailer\n";
    const Case cases[] = {
        {"whole", body + "%%EOF\n", true},
        {"whole, with CR LF", body + "%%EOF\r\n", true},
        {"whole, without a line end", body + "%%EOF", true},
        {"empty", "", false},
        {"cut short", body.substr(0, 4096), false},
        {"cut in the mark", body + "%%EO", false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        PrintOutputFile file;
        const std::string path = dir.File("out.pdf");
        ASSERT_EQ(file.Create(path), 0);
        WriteAll(path, c.bytes);
        EXPECT_EQ(file.HoldsCompletePdf(), c.whole) << c.name;
        file.Remove();
        EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
    }
}

// A file put under the name after it was made is not the printer's output:
// it does not count as printed and is not removed.
TEST(PrintOutputFile, AFileThatTookTheNameIsNeitherCountedNorRemoved) {
    TempDir dir;
    const std::string path = dir.File("out.pdf");
    PrintOutputFile file;
    ASSERT_EQ(file.Create(path), 0);
    ASSERT_EQ(::unlink(path.c_str()), 0);
    WriteAll(path, "%PDF-1.4\nsomething else\n%%EOF\n");
    EXPECT_FALSE(file.HoldsCompletePdf());
    file.Remove();
    EXPECT_EQ(ReadAll(path), "%PDF-1.4\nsomething else\n%%EOF\n");
}

}  // namespace
