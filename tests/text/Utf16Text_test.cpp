// The UTF-16 codec: files with a byte order mark in either order, CR LF or
// LF, with and without a final line end, come back byte for byte, also
// through the loader and the saver; an edit encodes as iconv encodes it; a
// lone surrogate is no text.
#include "text/Utf16Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TextFileTestSupport.h"
#include "support/IconvTool.h"
#include "text/TextDocument.h"
#include "text/TextFile.h"

namespace {

using textfile_test::ReadFile;
using textfile_test::TempDir;
using textfile_test::WriteFile;

// Lines with ASCII, letters of two and three UTF-8 bytes and characters
// beyond the first plane (surrogate pairs in UTF-16).
const std::vector<std::string> kLines = {
    "Gr\u00FC\u00DFe \U0001F600 aus M\u00FCnchen",
    "\u65E5\u672C\u8A9E \U0001D11E",
    "plain\ttext",
    "",
    "\u0416\u0443\u043A \u20AC",
};

struct Sample {
    std::string name;
    Utf16Order order;
    std::string utf8;   // the text as the document holds it
    std::string bytes;  // the file, as iconv writes it after the mark
};

std::string IconvName(Utf16Order order) {
    return order == Utf16Order::Le ? "UTF-16LE" : "UTF-16BE";
}

// The file iconv makes of utf8: the mark, then the text.
std::string IconvFile(const std::string& utf8, Utf16Order order) {
    const std::optional<std::string> body = RunIconv("UTF-8", IconvName(order), utf8);
    EXPECT_TRUE(body);
    return std::string(Utf16Mark(order)) + body.value_or("");
}

std::vector<Sample> Samples() {
    std::vector<Sample> samples;
    for (const Utf16Order order : {Utf16Order::Le, Utf16Order::Be}) {
        for (const char* end : {"\r\n", "\n"}) {
            for (const bool finalEnd : {true, false}) {
                std::string utf8;
                for (size_t i = 0; i < kLines.size(); ++i)
                    utf8 += kLines[i] + (i + 1 < kLines.size() || finalEnd ? end : "");
                const std::string name = std::string(order == Utf16Order::Le ? "LE" : "BE") +
                                         (end[0] == '\r' ? " CR LF" : " LF") +
                                         (finalEnd ? " with" : " without") + " final line end";
                samples.push_back({name, order, utf8, IconvFile(utf8, order)});
            }
        }
    }
    return samples;
}

class Utf16Test : public testing::Test {
protected:
    void SetUp() override {
        if (!HaveIconvTool())
            GTEST_SKIP() << "the iconv program is not installed: UTF-16 is not checked";
    }
};

TEST_F(Utf16Test, FilesComeBackByteForByte) {
    TempDir dir;
    for (const Sample& s : Samples()) {
        SCOPED_TRACE(s.name);
        Utf16Order order = s.order == Utf16Order::Le ? Utf16Order::Be : Utf16Order::Le;
        const std::optional<std::string> text = DecodeUtf16File(s.bytes, &order);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, s.utf8);
        EXPECT_EQ(order, s.order);
        EXPECT_EQ(EncodeUtf16File(*text, order), s.bytes);
        // Through the document: loaded as lines, saved with the line end the
        // loader learnt, and encoded again.
        const std::string in = dir.File("in.txt");
        const std::string out = dir.File("out.txt");
        WriteFile(in, *text);
        std::unique_ptr<LineStore> store;
        int32_t longest = 0;
        TextTraits traits;
        ASSERT_TRUE(LoadText(in.c_str(), store, longest, &traits));
        ASSERT_TRUE(SaveText(out.c_str(), store.get(), nullptr, traits.lineEnd));
        const std::optional<std::string> saved = ReadFile(out);
        ASSERT_TRUE(saved);
        EXPECT_EQ(EncodeUtf16File(*saved, order), s.bytes);
    }
}

// The loader and the saver go piece by piece; a piece may end anywhere,
// inside a code unit, a surrogate pair or a UTF-8 sequence.
TEST_F(Utf16Test, PiecesMayEndAnywhere) {
    for (const Sample& s : Samples()) {
        SCOPED_TRACE(s.name);
        const std::string body = s.bytes.substr(kUtf16MarkBytes);
        for (size_t piece = 1; piece <= 7; ++piece) {
            Utf16Decoder decoder(s.order);
            std::string text;
            for (size_t at = 0; at < body.size(); at += piece)
                ASSERT_TRUE(
                    decoder.Feed(body.data() + at, std::min(piece, body.size() - at), text));
            EXPECT_TRUE(decoder.Finish());
            EXPECT_EQ(text, s.utf8) << "pieces of " << piece;
            Utf16Encoder encoder(s.order);
            std::string bytes;
            for (size_t at = 0; at < s.utf8.size(); at += piece)
                ASSERT_TRUE(
                    encoder.Feed(s.utf8.data() + at, std::min(piece, s.utf8.size() - at), bytes));
            EXPECT_TRUE(encoder.Finish());
            EXPECT_EQ(bytes, body) << "pieces of " << piece;
        }
    }
}

TEST_F(Utf16Test, AnEditInTheMiddleEncodesAsIconvDoes) {
    for (const Sample& s : Samples()) {
        SCOPED_TRACE(s.name);
        std::string text = DecodeUtf16File(s.bytes, nullptr).value_or("");
        const size_t middle = text.find("plain");
        ASSERT_NE(middle, std::string::npos);
        text.insert(middle, "\u00C4\u00D6\u00DC \U0001F680 ");
        text.erase(text.find("\u20AC"), 3);
        EXPECT_EQ(EncodeUtf16File(text, s.order), IconvFile(text, s.order));
    }
}

TEST(Utf16, ALoneSurrogateOrACutUnitIsNoText) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"lone high surrogate", std::string("\xFF\xFE"
                                            "a\0\x3D\xD8"
                                            "b\0",
                                            8)},
        {"lone low surrogate", std::string("\xFF\xFE"
                                           "a\0\x00\xDC",
                                           6)},
        {"high surrogate at the end", std::string("\xFE\xFF\0a\xD8\x3D", 6)},
        {"two high surrogates", std::string("\xFE\xFF\xD8\x3D\xD8\x3D\xDE\x00", 8)},
        {"odd length", std::string("\xFF\xFE"
                                   "a\0b",
                                   5)},
        {"no mark", std::string("a\0b\0", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeUtf16File(c.bytes, nullptr), std::nullopt);
    }
    EXPECT_EQ(Utf16OrderOf("\xFF\xFE", 2), Utf16Order::Le);
    EXPECT_EQ(Utf16OrderOf("\xFE\xFF", 2), Utf16Order::Be);
    EXPECT_EQ(Utf16OrderOf("\xFF", 1), std::nullopt);
    // An empty UTF-16 file is its mark alone.
    EXPECT_EQ(DecodeUtf16File(std::string("\xFE\xFF"), nullptr), "");
    EXPECT_EQ(EncodeUtf16File("", Utf16Order::Be), "\xFE\xFF");
}

// Bytes that are no UTF-8 character (from a paste of raw bytes, say) cannot
// be written as UTF-16: the encoder says where the first one lies.
TEST(Utf16, TextThatIsNoUtf8CannotBeEncoded) {
    struct Case {
        const char* name;
        std::string utf8;
        size_t at;
    };
    const Case cases[] = {
        {"invalid byte",
         "ab\xFF"
         "c",
         2},
        {"encoded surrogate", "ab\xED\xA0\x80", 2},
        {"cut at the end", "ab\xE2\x82", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeUtf16File(c.utf8, Utf16Order::Le), std::nullopt);
        Utf16Encoder encoder(Utf16Order::Le);
        std::string out;
        // Fed a byte at a time, so the place is counted across pieces.
        bool ok = true;
        for (const char byte : c.utf8)
            ok = ok && encoder.Feed(&byte, 1, out);
        ok = ok && encoder.Finish();
        EXPECT_FALSE(ok);
        EXPECT_EQ(encoder.FailedAt(), c.at);
        EXPECT_EQ(out, std::string("a\0b\0", 4));
    }
}

// The document's own load and save: a marked file opens as UTF-8 lines and
// goes back as it came, and an edit saves what iconv makes of the text.
TEST_F(Utf16Test, TheDocumentLoadsAndSavesThemByteForByte) {
    TempDir dir;
    const std::string in = dir.File("in.txt");
    const std::string out = dir.File("out.txt");
    for (const Sample& s : Samples()) {
        SCOPED_TRACE(s.name);
        WriteFile(in, s.bytes);
        FileOutcome outcome;
        std::unique_ptr<TextDocument> doc = TextDocument::Load(in, outcome);
        ASSERT_TRUE(doc) << outcome.status;
        EXPECT_EQ(doc->Traits().utf16, s.order);
        EXPECT_TRUE(doc->Traits().utf8);
        EXPECT_EQ(doc->Line(0), kLines[0]);
        ASSERT_TRUE(doc->Write(out, nullptr, doc->Traits().lineEnd).Ok());
        EXPECT_EQ(ReadFile(out), s.bytes);

        const int32_t line = 2;  // "plain\ttext"
        ASSERT_EQ(doc->Line(line), kLines[2]);
        ASSERT_TRUE(doc->InsertText(line, 5, "\u00C4 \U0001F680"));
        std::string edited = s.utf8;
        edited.insert(edited.find("plain") + 5, "\u00C4 \U0001F680");
        ASSERT_TRUE(doc->Write(out, nullptr, doc->Traits().lineEnd).Ok());
        EXPECT_EQ(ReadFile(out), IconvFile(edited, s.order));
        // A block save of a UTF-16 document is UTF-16 as well.
        const TextRange range{line, line, 0, 5};
        ASSERT_TRUE(doc->Write(out, &range, doc->Traits().lineEnd).Ok());
        EXPECT_EQ(ReadFile(out), IconvFile("plain", s.order));
        // One of several lines joins them with the line end asked for.
        const TextRange lines{1, 4, 3, 2};
        for (const LineEnd end : {LineEnd::Lf, LineEnd::CrLf}) {
            const std::string join = end == LineEnd::CrLf ? "\r\n" : "\n";
            ASSERT_TRUE(doc->Write(out, &lines, end).Ok());
            EXPECT_EQ(ReadFile(out), IconvFile(std::string(doc->Line(1) + 3) + join + doc->Line(2) +
                                                   join + join + "\u0416",
                                               s.order));
        }
    }
}

TEST_F(Utf16Test, AMarkedFileThatIsNotUtf16IsNotTextAndTextThatIsNoUtf8IsNotSaved) {
    TempDir dir;
    const std::string path = dir.File("f.txt");
    const std::string cases[] = {
        std::string("\xFF\xFE"
                    "a\0\x3D\xD8"
                    "b\0",
                    8),                   // a lone surrogate
        std::string("\xFE\xFF\0a\0", 5),  // a cut unit
        std::string("\xFF\xFE"
                    "a\0\0\0"
                    "b\0",
                    8),  // a NUL character
    };
    for (const std::string& bytes : cases) {
        WriteFile(path, bytes);
        FileOutcome outcome;
        EXPECT_EQ(TextDocument::Load(path, outcome), nullptr);
        EXPECT_EQ(outcome.status, kLoadNotText);
    }

    // The mark alone is an empty document, and an emptied one writes it.
    WriteFile(path, "\xFE\xFF");
    FileOutcome outcome;
    std::unique_ptr<TextDocument> doc = TextDocument::Load(path, outcome);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->IsEmpty());
    ASSERT_TRUE(doc->InsertText(0, 0, "x"));
    TextRange all{0, 0, 0, 1};
    ASSERT_TRUE(doc->Delete(all));
    ASSERT_TRUE(doc->Write(path, nullptr, LineEnd::Lf).Ok());
    EXPECT_EQ(ReadFile(path), "\xFE\xFF");

    // A byte typed in a code page view is no UTF-8: the save is refused
    // and the file keeps its bytes.
    ASSERT_TRUE(doc->InsertText(0, 0, "ab\xE9"));
    const FileOutcome refused = doc->Write(path, nullptr, LineEnd::Lf);
    EXPECT_EQ(refused.status, kLoadWriteFailed);
    EXPECT_EQ(refused.step, FileStep::Content);
    EXPECT_EQ(refused.error, EILSEQ);
    EXPECT_EQ(ReadFile(path), "\xFE\xFF");
    // A recovery copy keeps such a text as its bytes.
    const std::string copy = dir.File("copy");
    ASSERT_TRUE(doc->WriteAsBytes(copy, LineEnd::Lf).Ok());
    EXPECT_EQ(ReadFile(copy), "ab\xE9");
}

}  // namespace
