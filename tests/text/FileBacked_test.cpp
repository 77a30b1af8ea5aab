// Documents backed by their file: the index finds the loader's lines and
// refuses what it refuses (a UTF-16 file is loaded whole or not at all),
// saves stream the file's runs and the edited lines by the save rule (also
// over the file itself, and on a full disk), and a file changed, cut or
// deleted by another program never shows a wrong line, nor lets an undo or
// a recovery copy write one.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FileBackedSupport.h"
#include "TextFileTestSupport.h"
#include "text/ClipText.h"
#include "text/EditOps.h"
#include "text/TextFile.h"

namespace {

using backed_test::AllInFile;
using backed_test::DocLines;
using backed_test::IndexParts;
using backed_test::OpenIndexed;
using textfile_test::FreeMemoryOverride;
using textfile_test::MixedText;
using textfile_test::ReadFile;
using textfile_test::RunInChild;
using textfile_test::TempDir;
using textfile_test::WriteFile;

std::string Join(const std::vector<std::string>& lines, const char* ending) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        out += lines[i];
        if (i + 1 < lines.size()) {
            out += ending;
        }
    }
    return out;
}

// The parts the index is cut into: tiny ones put part ends on every kind of
// byte (inside CR LF pairs, right after a line end, inside long lines).
struct PartsCase {
    size_t first;
    size_t part;
    unsigned threads;
};
constexpr PartsCase kParts[] = {{0, 0, 0}, {1, 1, 2}, {3, 5, 3}, {7, 64, 4}, {100, 257, 2}};

TEST(FileIndex, FindsTheLinesTraitsAndLongestLineTheLoaderFinds) {
    TempDir dir;
    const std::vector<std::string> texts = {
        "",
        "a",
        "a\r\nb",
        "a\r\nb\r\n",
        "a\nb\rc",
        "a\n\rb",
        "\r\n\r\n\n\r",
        "caf\xc3\xa9\nna\xefve\n",  // the second line is no UTF-8
        std::string(32000, 'x') + "\r\n" + std::string(31999, 'y'),
        MixedText(20000, 7, 90),
        Join(std::vector<std::string>(300, "log line with LF only"), "\n") + "\n",
    };
    const std::string path = dir.File("text.txt");
    for (size_t t = 0; t < texts.size(); ++t) {
        WriteFile(path, texts[t]);
        std::unique_ptr<LineStore> loaded;
        int32_t longest = 0;
        TextTraits traits;
        ASSERT_TRUE(LoadText(path.c_str(), loaded, longest, &traits));
        const std::vector<std::string> expected = textfile_test::LinesOf(*loaded);
        for (const PartsCase& parts : kParts) {
            SCOPED_TRACE("text " + std::to_string(t) + ", parts " + std::to_string(parts.part));
            const IndexParts scope(parts.first, parts.part, parts.threads);
            FileOutcome outcome;
            std::unique_ptr<TextDocument> doc = OpenIndexed(path, &outcome);
            ASSERT_TRUE(doc) << outcome.status;
            EXPECT_TRUE(doc->IsFileBacked());
            EXPECT_TRUE(doc->IndexOutcome().Ok());
            EXPECT_EQ(DocLines(*doc), expected);
            EXPECT_EQ(doc->LongestLine(), longest);
            EXPECT_EQ(doc->Traits().lineEnd, traits.lineEnd);
            EXPECT_EQ(doc->Traits().utf8, traits.utf8);
            EXPECT_DOUBLE_EQ(doc->IndexedFraction(), 1.0);
            // The index holds a slot a line, with a small gap for edits.
            const LineStore& lines = doc->Lines();
            EXPECT_LE(lines.Capacity(), lines.Count() + std::max(lines.Count() / 256, 16));
            EXPECT_TRUE(AllInFile(*doc));
        }
    }
    EXPECT_EQ(LiveFileSources(), 0u);
}

// A NUL byte or a line over 32,000 characters makes a file no text, in the
// first part (the document is not made) or later (the index says so); a
// line of 32,000 is fine.
TEST(FileIndex, RefusesANulByteOrATooLongLineWhereverItLies) {
    TempDir dir;
    const std::string path = dir.File("bad.txt");
    const std::string lines = MixedText(3000, 3, 40) + "\r\n";
    struct Case {
        std::string text;
        bool text_ok;
    };
    const Case cases[] = {
        {std::string("ab\0c\r\n", 6) + lines, false},
        {lines + std::string("x\0", 2), false},
        {lines + std::string(32001, 'x'), false},
        {std::string(32001, 'x') + "\n" + lines, false},
        {lines + std::string(32000, 'x') + "\n", true},
    };
    for (const PartsCase& parts : {PartsCase{64, 512, 3}, PartsCase{0, 0, 0}}) {
        const IndexParts scope(parts.first, parts.part, parts.threads);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text.size());
            WriteFile(path, c.text);
            FileOutcome outcome;
            std::unique_ptr<TextDocument> doc = OpenIndexed(path, &outcome);
            if (c.text_ok) {
                ASSERT_TRUE(doc);
                EXPECT_TRUE(doc->IndexOutcome().Ok());
                continue;
            }
            const int status = doc ? doc->IndexOutcome().status : outcome.status;
            EXPECT_EQ(status, kLoadNotText);
        }
    }
    EXPECT_EQ(LiveFileSources(), 0u);
}

// A file the memory cannot hold, or one above the size set, opens backed by
// its file; any other opens as it always did.
TEST(FileBackedLoad, OnlyWhatTheMemoryCannotHoldOrWhatIsAboveTheSizeSet) {
    TempDir dir;
    const std::string path = dir.File("big.txt");
    const std::string text = MixedText(20 << 20, 11, 2000);
    WriteFile(path, text);
    FileOutcome outcome;
    std::unique_ptr<TextDocument> doc = TextDocument::Load(path, outcome);
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->IsFileBacked());
    const std::vector<std::string> expected = DocLines(*doc);
    doc.reset();
    {
        // Room for the index, not for the text.
        const FreeMemoryOverride small(18 << 20);
        SetLoadPartsForTesting(0, 1);
        doc = TextDocument::Load(path, outcome);
        SetLoadPartsForTesting(0, 0);
        ASSERT_TRUE(doc) << outcome.status;
        EXPECT_TRUE(doc->IsFileBacked());
        while (doc->TakeIndexed()) {
            doc->WaitIndexed(20);
        }
        EXPECT_EQ(DocLines(*doc), expected);
    }
    {
        // No room even for that: too large, as before.
        const FreeMemoryOverride tiny(1 << 20);
        doc = TextDocument::Load(path, outcome);
        EXPECT_FALSE(doc);
        EXPECT_EQ(outcome.status, kLoadNoMemory);
    }
    TextDocument::SetBackedAbove(1 << 20);
    doc = TextDocument::Load(path, outcome);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->IsFileBacked());
    WriteFile(path, "small\n");
    doc = TextDocument::Load(path, outcome);
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->IsFileBacked());
    TextDocument::SetBackedAbove(0);
}

// A UTF-16 file is decoded whole into memory, also above the size set, and
// goes back as UTF-16; one the memory cannot hold is refused as too large,
// as before: its bytes are no 8-bit lines that could stay in the file.
TEST(FileBackedLoad, AUtf16FileIsDecodedIntoMemoryOrRefusedAsTooLarge) {
    TempDir dir;
    const std::string path = dir.File("wide.txt");
    std::string bytes = "\xFF\xFE";
    for (int i = 0; bytes.size() < (size_t{2} << 20); ++i) {
        for (const char c : "line " + std::to_string(i) + "\n") {
            bytes += c;
            bytes += '\0';
        }
    }
    WriteFile(path, bytes);
    TextDocument::SetBackedAbove(1 << 20);
    FileOutcome outcome;
    std::unique_ptr<TextDocument> doc = TextDocument::Load(path, outcome);
    ASSERT_TRUE(doc) << outcome.status;
    EXPECT_FALSE(doc->IsFileBacked());
    EXPECT_EQ(doc->Traits().utf16, Utf16Order::Le);
    EXPECT_EQ(doc->Line(7), std::string("line 7"));
    const std::string out = dir.File("out.txt");
    ASSERT_TRUE(doc->Save(out, doc->Traits().lineEnd).Ok());
    EXPECT_EQ(ReadFile(out), bytes);
    doc.reset();
    EXPECT_FALSE(TextDocument::OpenBackedByFile(path, outcome));
    EXPECT_EQ(outcome.status, kLoadNoMemory);
    {
        // Room for an index of its lines, not for the decoded text.
        const FreeMemoryOverride small(3 << 20);
        EXPECT_FALSE(TextDocument::Load(path, outcome));
        EXPECT_EQ(outcome.status, kLoadNoMemory) << "too large, not \"not text\"";
    }
    TextDocument::SetBackedAbove(0);
    EXPECT_EQ(LiveFileSources(), 0u);
}

// Lines that stay in their file can add up to more than the memory holds:
// a copy of them, or an edit that would read them all into memory, is
// refused then, and done when they fit.
TEST(FileBackedEdit, CopiesAndWholeRangeEditsMustFitTheMemory) {
    TempDir dir;
    const std::string path = dir.File("copy.txt");
    WriteFile(path, MixedText(400000, 8, 60));
    std::unique_ptr<TextDocument> doc = OpenIndexed(path);
    ASSERT_TRUE(doc);
    const int32_t last = doc->LineCount() - 1;
    TextRange all{0, last, 0, doc->LineLength(last)};
    std::string text;
    {
        const FreeMemoryOverride small(300000);
        EXPECT_FALSE(ClipTextFromStore(&doc->Lines(), &all, text));
        EXPECT_FALSE(doc->Convert(all, kConvertUpper, false));
        EXPECT_EQ(doc->Indent(all, false), 0);
        EXPECT_FALSE(doc->IsModified());
    }
    EXPECT_TRUE(ClipTextFromStore(&doc->Lines(), &all, text));
    EXPECT_EQ(text, Join(DocLines(*doc), "\r\n"));
    EXPECT_TRUE(doc->Convert(all, kConvertUpper, false));
}

// How a save reaches the file.
enum class Way { Rename, InPlace, OtherFile };

// Every save of an edited document backed by its file gives the document's
// bytes: runs of the file copied with their line ends when those are the
// ones written, converted otherwise; rewritten in place (a second link keeps
// the file from being replaced) it reads the old bytes from the kept copy.
// Afterwards every line stays in the file written, and reads back.
TEST(FileBackedSave, WritesTheDocumentAndIsBackedByTheFileWritten) {
    TempDir dir;
    struct Case {
        std::string text;
        LineEnd lineEnd;
        Way way;
    };
    const std::string lf = Join(std::vector<std::string>(2000, "line of an LF file"), "\n");
    const std::string crlf = MixedText(60000, 5, 50);
    const Case cases[] = {
        {lf, LineEnd::Lf, Way::Rename},      {lf, LineEnd::CrLf, Way::Rename},
        {crlf, LineEnd::CrLf, Way::Rename},  {crlf, LineEnd::CrLf, Way::InPlace},
        {lf, LineEnd::Lf, Way::InPlace},     {lf + "\n", LineEnd::Lf, Way::OtherFile},
        {crlf, LineEnd::Lf, Way::OtherFile},
    };
    const IndexParts scope(100, 4096, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.way) * 10 + static_cast<int>(c.lineEnd));
        const std::string path = dir.File("doc.txt");
        const std::string other = dir.File("other.txt");
        const std::string link = dir.File("link.txt");
        WriteFile(path, c.text);
        ::unlink(link.c_str());
        if (c.way == Way::InPlace) {
            ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
        }
        std::unique_ptr<TextDocument> doc = OpenIndexed(path);
        ASSERT_TRUE(doc);
        std::vector<std::string> model = DocLines(*doc);
        // Edits at the start push every later byte on, so a save that read
        // from the bytes it overwrites would go wrong at once.
        ASSERT_TRUE(doc->InsertText(0, 0, "a longer first line: "));
        model[0] = "a longer first line: " + model[0];
        const int32_t middle = doc->LineCount() / 2;
        TextRange cut{middle, middle + 3, 2, 1};
        ASSERT_TRUE(doc->Delete(cut));
        model[static_cast<size_t>(middle)] = model[static_cast<size_t>(middle)].substr(0, 2) +
                                             model[static_cast<size_t>(middle) + 3].substr(1);
        model.erase(model.begin() + middle + 1, model.begin() + middle + 4);
        ASSERT_TRUE(doc->SplitLine(doc->LineCount() - 1, 0, false, nullptr));
        model.insert(model.end() - 1, "");
        const std::string target = c.way == Way::OtherFile ? other : path;
        const FileOutcome saved = doc->Save(target, c.lineEnd);
        ASSERT_TRUE(saved.Ok()) << ReasonText(saved);
        const std::string expected = Join(model, c.lineEnd == LineEnd::CrLf ? "\r\n" : "\n");
        EXPECT_EQ(ReadFile(target), expected);
        if (c.way == Way::OtherFile) {
            EXPECT_EQ(ReadFile(path), c.text) << "the file it came from keeps its bytes";
        }
        if (c.way == Way::InPlace) {
            EXPECT_EQ(ReadFile(link), expected) << "saved in place: the other link sees it";
        }
        EXPECT_FALSE(doc->IsModified());
        EXPECT_TRUE(AllInFile(*doc));
        EXPECT_EQ(DocLines(*doc), model);
        // The undo of the last edit still has its text.
        int32_t line = 0;
        int32_t col = 0;
        TextRange sel{0, 0, 0, 0};
        ASSERT_TRUE(doc->Undo(line, col, sel));
        model.erase(model.end() - 2);
        EXPECT_EQ(DocLines(*doc), model);
        for (const std::string& name : dir.Names()) {
            EXPECT_EQ(name.find(".scrivo-tmp-"), std::string::npos) << name;
        }
    }
    EXPECT_EQ(LiveFileSources(), 0u);
}

// A block save streams just the range, its first and last line cut.
TEST(FileBackedSave, BlockSaveWritesTheRange) {
    TempDir dir;
    const std::string path = dir.File("doc.txt");
    const std::string text = MixedText(30000, 9, 60);
    WriteFile(path, text);
    const IndexParts scope(64, 1024, 2);
    std::unique_ptr<TextDocument> doc = OpenIndexed(path);
    ASSERT_TRUE(doc);
    const std::vector<std::string> lines = DocLines(*doc);
    const TextRange range{3, doc->LineCount() - 3, 1, 2};
    const std::string out = dir.File("block.txt");
    ASSERT_TRUE(doc->Write(out, &range, LineEnd::CrLf).Ok());
    std::vector<std::string> part(lines.begin() + range.FromLine, lines.begin() + range.ToLine + 1);
    part.front() = part.front().substr(static_cast<size_t>(range.FromCol));
    part.back() = part.back().substr(0, static_cast<size_t>(range.ToCol));
    EXPECT_EQ(ReadFile(out), Join(part, "\r\n"));
    EXPECT_EQ(ReadFile(path), text);
}

// What another program does to the file while it is open. Cut short or
// rewritten: the lines not in memory read as empty, the edited ones stay,
// edits and saves are refused, and the file is left as the other program
// made it. Deleted or renamed away: the lines still read, from the open
// file, and a save elsewhere writes them.
TEST(FileBackedChange, CutRewrittenDeletedOrReplacedWhileOpen) {
    TempDir dir;
    const std::string text = MixedText(50000, 21, 70);
    enum class Change { Cut, Rewrite, Delete, Replace };
    for (const Change change : {Change::Cut, Change::Rewrite, Change::Delete, Change::Replace}) {
        SCOPED_TRACE(static_cast<int>(change));
        const std::string path = dir.File("open.txt");
        WriteFile(path, text);
        std::unique_ptr<TextDocument> doc = OpenIndexed(path);
        ASSERT_TRUE(doc);
        doc->SetUndoLimits(5, size_t{1} << 20);
        const std::vector<std::string> before = DocLines(*doc);
        ASSERT_TRUE(doc->InsertText(5, 0, "edited "));
        const std::string edited = "edited " + before[5];
        // A step undone, which a redo could put forward again.
        ASSERT_TRUE(doc->InsertText(5, 0, "re"));
        int32_t caretLine = 0;
        int32_t caretCol = 0;
        TextRange sel{};
        ASSERT_TRUE(doc->Undo(caretLine, caretCol, sel));
        std::string other;
        switch (change) {
            case Change::Cut:
                ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(text.size() / 2)), 0);
                break;
            case Change::Rewrite:
                other = std::string(text.size(), 'Z');
                ::usleep(20000);  // a later modification time
                WriteFile(path, other);
                break;
            case Change::Delete:
                ASSERT_EQ(::unlink(path.c_str()), 0);
                break;
            case Change::Replace:
                WriteFile(path + ".new", "another file\n");
                ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
                break;
        }
        if (change == Change::Cut || change == Change::Rewrite) {
            EXPECT_TRUE(doc->FileChangedUnder());
            for (int32_t i = 0; i < doc->LineCount(); ++i) {
                const char* line = doc->Line(i);
                if (i == 5) {
                    EXPECT_EQ(line ? std::string(line) : "", edited);
                } else {
                    ASSERT_EQ(doc->LineLength(i), 0) << i;
                    ASSERT_TRUE(line == nullptr || *line == '\0') << i;
                }
            }
            EXPECT_FALSE(doc->TypeChar(5, 0, 'x'));
            // Neither undo nor redo changes lines it cannot vouch for, and
            // no recovery copy writes them as the file's.
            EXPECT_TRUE(doc->CanUndo());
            EXPECT_TRUE(doc->CanRedo());
            EXPECT_FALSE(doc->Undo(caretLine, caretCol, sel));
            EXPECT_FALSE(doc->Redo(caretLine, caretCol, sel));
            EXPECT_FALSE(doc->UndoLackedMemory());
            EXPECT_EQ(doc->Line(5), edited);
            EXPECT_FALSE(doc->WriteAsBytes(dir.File("copy.txt"), LineEnd::Lf).Ok());
            const FileOutcome saved = doc->Save(path, LineEnd::CrLf);
            EXPECT_FALSE(saved.Ok());
            EXPECT_EQ(saved.error, ESTALE);
            EXPECT_FALSE(doc->Save(dir.File("elsewhere.txt"), LineEnd::CrLf).Ok());
            const std::optional<std::string> now = ReadFile(path);
            EXPECT_EQ(now, change == Change::Cut ? text.substr(0, text.size() / 2) : other);
            continue;
        }
        EXPECT_FALSE(doc->FileChangedUnder());
        std::vector<std::string> expected = before;
        expected[5] = edited;
        EXPECT_EQ(DocLines(*doc), expected);
        const std::string out = dir.File("saved.txt");
        ASSERT_TRUE(doc->Save(out, LineEnd::CrLf).Ok());
        EXPECT_EQ(ReadFile(out), Join(expected, "\r\n"));
        EXPECT_EQ(DocLines(*doc), expected);
        ::unlink(out.c_str());
    }
    EXPECT_EQ(LiveFileSources(), 0u);
}

// The index itself meets a file cut short under it: it stops, and no line
// past what it could vouch for is shown.
TEST(FileBackedChange, CutWhileTheIndexRuns) {
    TempDir dir;
    const std::string path = dir.File("growing.txt");
    WriteFile(path, MixedText(400000, 2, 80));
    const IndexParts scope(4096, 8192, 2);
    FileOutcome outcome;
    std::unique_ptr<TextDocument> doc = TextDocument::OpenBackedByFile(path, outcome);
    ASSERT_TRUE(doc);
    ASSERT_EQ(::truncate(path.c_str(), 100000), 0);
    while (doc->TakeIndexed()) {
        doc->WaitIndexed(20);
    }
    EXPECT_TRUE(doc->FileChangedUnder());
    for (int32_t i = 0; i < doc->LineCount(); ++i) {
        ASSERT_EQ(doc->LineLength(i), 0) << i;
    }
}

// A full disk stops a streamed save half way: the file keeps its old bytes,
// no temporary file is left, and the document still reads every line. The
// disk is a small file system of the child's own (skipped where none can be
// made); where even the copy kept for a write in place would not fit, the
// save is refused before it starts.
TEST(FileBackedSave, FullDiskLeavesTheOldFileWholeAndTheDocumentReadable) {
    TempDir dir;
    const std::string text = MixedText(300000, 13, 100);
    for (const Way way : {Way::Rename, Way::InPlace}) {
        SCOPED_TRACE(static_cast<int>(way));
        const std::string small = dir.File("small");
        ASSERT_EQ(::mkdir(small.c_str(), 0700), 0);
        const std::string path = small + "/full.txt";
        const int rc = RunInChild(
            [&] {
                constexpr int kNoFileSystem = 77;
                // 512 KiB: the file, and not quite a second copy of it.
                if (::unshare(CLONE_NEWNS) != 0 ||
                    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                    ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=512k") != 0) {
                    return kNoFileSystem;
                }
                WriteFile(path, text);
                if (way == Way::InPlace) {
                    // In place only the growth needs room: there is none.
                    if (::link(path.c_str(), (path + ".link").c_str()) != 0) {
                        return 4;
                    }
                    const std::string filler(4096, 'f');
                    std::FILE* fill = std::fopen((small + "/filler").c_str(), "wb");
                    while (fill != nullptr &&
                           std::fwrite(filler.data(), 1, filler.size(), fill) == filler.size() &&
                           std::fflush(fill) == 0) {
                    }
                    if (fill != nullptr) {
                        std::fclose(fill);
                    }
                }
                std::unique_ptr<TextDocument> doc = OpenIndexed(path);
                if (!doc || !doc->InsertText(0, 0, "more text that must not reach the disk ")) {
                    return 1;
                }
                const std::vector<std::string> lines = DocLines(*doc);
                if (doc->Save(path, LineEnd::CrLf).Ok()) {
                    return 2;
                }
                if (ReadFile(path) != text || DocLines(*doc) != lines || !doc->IsModified()) {
                    return 3;
                }
                for (const std::string& name : SortedNames(small)) {
                    if (name.find(".scrivo-tmp-") != std::string::npos) {
                        return 5;
                    }
                }
                return 0;
            },
            false);
        ::rmdir(small.c_str());
        if (rc == 77) {
            GTEST_SKIP() << "no file system of the test's own can be mounted here";
        }
        EXPECT_EQ(rc, 0);
    }
}

// A write in place that fails half way (a line of another file turned out
// changed) puts the old bytes back; the lines of the file rewritten then
// read from the copy kept meanwhile, which holds what they were.
TEST(FileBackedSave, AFailedWriteInPlaceKeepsTheLinesReadable) {
    TempDir dir;
    const std::string a = dir.File("a.txt");
    const std::string b = dir.File("b.txt");
    const std::string aText = MixedText(200000, 4, 80) + "\r\n";
    WriteFile(a, aText);
    WriteFile(b, "a line of another file\n");
    ASSERT_EQ(::link(a.c_str(), dir.File("a-link.txt").c_str()), 0);
    {
        std::unique_ptr<TextDocument> docA = OpenIndexed(a);
        std::unique_ptr<TextDocument> docB = OpenIndexed(b);
        ASSERT_TRUE(docA && docB);
        const std::vector<std::string> aLines = DocLines(*docA);
        // A store with lines of both files: all of a, then b's line.
        auto store = LineStore::Create(docA->LineCount() + 1, 16);
        for (int32_t i = 0; i < docA->LineCount(); ++i) {
            store->Append(docA->Lines().SlotAt(i));
            FileSourceById(FileLineOf(docA->Lines().SlotAt(i)).source)->AddLines(1);
        }
        store->Append(docB->Lines().SlotAt(0));
        FileSourceById(FileLineOf(docB->Lines().SlotAt(0)).source)->AddLines(1);
        ::usleep(20000);
        WriteFile(b, "changed by another program\n");
        FileOutcome outcome;
        EXPECT_FALSE(SaveText(a.c_str(), store.get(), nullptr, LineEnd::CrLf, &outcome));
        EXPECT_EQ(outcome.error, ESTALE);
        EXPECT_EQ(ReadFile(a), aText);
        EXPECT_FALSE(docA->FileChangedUnder());
        EXPECT_EQ(DocLines(*docA), aLines);
    }
    EXPECT_EQ(LiveFileSources(), 0u);
}

}  // namespace
