#include "text/TextTraits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TextFileTestSupport.h"
#include "text/TextFile.h"

namespace {

struct TraitsCase {
    const char* name;
    std::string bytes;
    // One CR anywhere, even a lone one, gives CrLf; text without any CR gives Lf.
    LineEnd lineEnd;
    // True needs at least one multi-byte sequence and no invalid byte, so plain ASCII gives false.
    bool utf8;
};

const TraitsCase kCases[] = {
    // ASCII is UTF-8, and so is nothing.
    {"empty", "", LineEnd::Lf, true},
    {"no line end", "abc", LineEnd::Lf, true},
    {"lf only", "a\nb\n", LineEnd::Lf, true},
    {"crlf", "a\r\nb\r\n", LineEnd::CrLf, true},
    {"lone cr", "a\rb", LineEnd::CrLf, true},
    {"mixed", "a\nb\r\n", LineEnd::CrLf, true},
    {"two bytes",
     "gr\xC3\xBC\xC3\x9F"
     "e\n",
     LineEnd::Lf, true},
    {"three bytes", "\xE2\x82\xAC \xE6\x97\xA5", LineEnd::Lf, true},
    {"four bytes", "\xF0\x9F\x99\x82", LineEnd::Lf, true},
    {"cp1252", "caf\xE9\r\n", LineEnd::CrLf, false},
    {"truncated at end", "ab\xE2\x82", LineEnd::Lf, false},
    {"overlong", "\xC0\xAF", LineEnd::Lf, false},
    {"overlong three", "\xE0\x80\xAF", LineEnd::Lf, false},
    {"surrogate", "\xED\xA0\x80", LineEnd::Lf, false},
    {"above max", "\xF4\x90\x80\x80", LineEnd::Lf, false},
    {"lone continuation",
     "a\x80"
     "b",
     LineEnd::Lf, false},
    {"f5 lead", "\xF5\x80\x80\x80", LineEnd::Lf, false},
};

TEST(TextTraits, WholeBuffers) {
    for (const auto& c : kCases) {
        const TextTraits t = ScanTextTraits(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(t.lineEnd, c.lineEnd) << c.name;
        EXPECT_EQ(t.utf8, c.utf8) << c.name;
    }
}

// Every split point of every case gives the same answer as the whole buffer,
// so a sequence cut by a chunk boundary is read across it.
TEST(TextTraits, EverySplitGivesTheSameResult) {
    for (const auto& c : kCases) {
        // The cuts at 0 and at the full size feed an empty chunk, which must change nothing.
        for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            TextTraitsScanner s;
            s.Feed(c.bytes.data(), cut);
            s.Feed(c.bytes.data() + cut, c.bytes.size() - cut);
            const TextTraits t = s.Result();
            EXPECT_EQ(t.lineEnd, c.lineEnd) << c.name << " cut " << cut;
            EXPECT_EQ(t.utf8, c.utf8) << c.name << " cut " << cut;
        }
    }
}

TEST(TextTraits, LongAsciiRunsAroundOneSequence) {
    std::string text(1000, 'x');
    text += "\xC3\xA9";
    text += std::string(1001, 'y');
    EXPECT_TRUE(ScanTextTraits(text.data(), text.size()).utf8);
    // This byte comes before the valid sequence at offset 1000, which must not outweigh it.
    text[500] = '\xFF';
    EXPECT_FALSE(ScanTextTraits(text.data(), text.size()).utf8);
}

// A file of plain ASCII opens in the UTF-8 view, so what is typed into it is
// saved as UTF-8; the loader learns it also when it reads the file in parts
// on several threads, where a part without a byte above 127 meets one with.
TEST(TextTraits, APureAsciiFileIsAUtf8File) {
    const std::string ascii = textfile_test::MixedText(200000, 7, 60);
    std::string late = ascii;
    late.replace(late.size() - 10, 2, "\xC3\xA9");
    std::string bad = ascii;
    bad[bad.size() - 10] = '\xE9';
    textfile_test::TempDir dir;
    const std::string path = dir.File("t.txt");
    for (const size_t parts : {size_t{0}, size_t{16384}}) {
        SetLoadPartsForTesting(parts, 4);
        for (const auto& [bytes, utf8] :
             {std::pair{std::string("Hello world"), true}, std::pair{ascii, true},
              std::pair{late, true}, std::pair{bad, false}}) {
            textfile_test::WriteFile(path, bytes);
            std::unique_ptr<LineStore> store;
            int32_t longest = 0;
            TextTraits traits;
            ASSERT_TRUE(LoadText(path.c_str(), store, longest, &traits));
            EXPECT_EQ(traits.utf8, utf8) << bytes.size() << " bytes, parts " << parts;
        }
    }
    SetLoadPartsForTesting(0, 0);
}

}  // namespace
