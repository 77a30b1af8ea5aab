// Loading a file and saving it unchanged with the line end its bytes call
// for keeps every byte, except where the line ends were mixed or lone CRs;
// forcing CR LF gives CR LF everywhere.
#include <gtest/gtest.h>

#include "TextFileTestSupport.h"
#include "text/TextFile.h"

namespace {

using textfile_test::ReadFile;
using textfile_test::TempDir;
using textfile_test::WriteFile;

// Each row of a table is written to a file, loaded into a LineStore and saved twice: once with the
// line end that LoadText reports in its traits, once with CR LF. Both results are compared byte
// for byte, so a change in decoding, in line splitting or in the last line's ending shows up. A
// second test saves part of a store and checks where the cut falls.
struct RoundTrip {
    const char* name;
    std::string in;
    std::string kept;    // saved with the traits' line end
    std::string forced;  // saved with CR LF
};

// A file with lone CRs or with both kinds of line end comes back as CR LF even in the kept column.
// "single" gains no line end. The UTF-8 literals are split before "e" because a hex escape would
// otherwise swallow it as another digit.
const RoundTrip kFiles[] = {
    {"lf", "one\ntwo\n", "one\ntwo\n", "one\r\ntwo\r\n"},
    {"crlf", "one\r\ntwo\r\n", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
    {"cr only", "one\rtwo\r", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
    {"mixed", "one\ntwo\r\nthree", "one\r\ntwo\r\nthree", "one\r\ntwo\r\nthree"},
    {"no line end", "single", "single", "single"},
    {"blank lines lf", "\n\n", "\n\n", "\r\n\r\n"},
    {"utf8 2 3 4",
     "Gr\xC3\xBC\xC3\x9F"
     "e \xE2\x82\xAC \xE6\x97\xA5 \xF0\x9F\x99\x82\n",
     "Gr\xC3\xBC\xC3\x9F"
     "e \xE2\x82\xAC \xE6\x97\xA5 \xF0\x9F\x99\x82\n",
     "Gr\xC3\xBC\xC3\x9F"
     "e \xE2\x82\xAC \xE6\x97\xA5 \xF0\x9F\x99\x82\r\n"},
    {"invalid utf8", "ab\xE2\x82\nc\xC0\xAF\n", "ab\xE2\x82\nc\xC0\xAF\n",
     "ab\xE2\x82\r\nc\xC0\xAF\r\n"},
    {"cp1252", "caf\xE9 \x80\r\nna\xEFve\r\n", "caf\xE9 \x80\r\nna\xEFve\r\n",
     "caf\xE9 \x80\r\nna\xEFve\r\n"},
    {"8-bit binary-like", "\x01\x7F\xFE\xFF\t\x1A\n\x90\x81\n",
     "\x01\x7F\xFE\xFF\t\x1A\n\x90\x81\n", "\x01\x7F\xFE\xFF\t\x1A\r\n\x90\x81\r\n"},
};

TEST(LineEndRoundTrip, UnchangedFilesKeepTheirBytesOrBecomeCrLf) {
    TempDir dir;
    const std::string in = dir.File("in");
    for (const RoundTrip& file : kFiles) {
        SCOPED_TRACE(file.name);
        WriteFile(in, file.in);
        std::unique_ptr<LineStore> store;
        int32_t longest = 0;
        // Starting from CrLf makes the LF rows prove that LoadText sets the field; left untouched,
        // it would give CR LF there.
        TextTraits traits{LineEnd::CrLf, true};
        ASSERT_TRUE(LoadText(in.c_str(), store, longest, &traits));
        const std::string kept = dir.File("kept");
        const std::string forced = dir.File("forced");
        ASSERT_TRUE(SaveText(kept.c_str(), store.get(), nullptr, traits.lineEnd));
        ASSERT_TRUE(SaveText(forced.c_str(), store.get(), nullptr, LineEnd::CrLf));
        EXPECT_EQ(ReadFile(kept), file.kept);
        EXPECT_EQ(ReadFile(forced), file.forced);
    }
}

TEST(LineEndRoundTrip, RangeSavesWriteTheGivenLineEnd) {
    TempDir dir;
    const std::string in = dir.File("in");
    WriteFile(in, "one\ntwo\nthree\n");
    std::unique_ptr<LineStore> store;
    int32_t longest = 0;
    ASSERT_TRUE(LoadText(in.c_str(), store, longest));
    const TextRange range{0, 2, 1, 2};
    const std::string out = dir.File("out");
    ASSERT_TRUE(SaveText(out.c_str(), store.get(), &range, LineEnd::Lf));
    EXPECT_EQ(ReadFile(out), "ne\ntwo\nth");
}

}  // namespace
