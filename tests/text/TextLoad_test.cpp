// LoadText and SplitLines: line ends, chunk boundaries, limits, refusals.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "TextFileTestSupport.h"
#include "text/LineBlock.h"
#include "text/TextFile.h"

namespace {

using textfile_test::FreeMemoryOverride;
using textfile_test::LinesOf;
using textfile_test::MixedText;
using textfile_test::ReferenceLines;
using textfile_test::TempDir;
using textfile_test::WriteFile;

constexpr size_t kChunk = 32766;

struct Loaded {
    bool ok = false;
    int status = -1;
    int32_t longest = -2;
    std::unique_ptr<LineStore> store;
};

Loaded LoadBytes(const TempDir& dir, const std::string& bytes) {
    const std::string path = dir.File("in.txt");
    WriteFile(path, bytes);
    Loaded r;
    FileOutcome outcome;
    r.ok = LoadText(path.c_str(), r.store, r.longest, nullptr, &outcome);
    r.status = outcome.status;
    return r;
}

struct LineEndCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(LoadText, LineEnds) {
    const std::vector<LineEndCase> cases = {
        {"empty file", "", {""}},
        {"CR LF between", "a\r\nb", {"a", "b"}},
        {"CR LF at end", "a\r\nb\r\n", {"a", "b", ""}},
        {"LF and lone CR", "a\nb\rc", {"a", "b", "c"}},
        {"LF then CR is two ends", "a\n\rb", {"a", "", "b"}},
        {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"only CR LF", "\r\n", {"", ""}},
        {"two LF", "\n\n", {"", "", ""}},
        {"lone CR at end", "a\r", {"a", ""}},
        {"control and high bytes stay", "a\x1a\tb\r\n\xff\x80", {"a\x1a\tb", "\xff\x80"}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded r = LoadBytes(dir, c.bytes);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.status, kLoadOk);
        EXPECT_EQ(LinesOf(*r.store), c.lines);
        size_t longest = 0;
        for (const auto& l : c.lines) {
            longest = std::max(longest, l.size());
        }
        EXPECT_EQ(r.longest, static_cast<int32_t>(longest));
    }
}

// A CR LF whose CR ends a 32,766-byte chunk and whose LF opens the next is one
// line end; so is every other arrangement of line ends around the boundary.
TEST(LoadText, LineEndsAroundTheChunkBoundary) {
    TempDir dir;
    const std::string first(32000, 'x');
    for (const char* ends : {"\r\n", "\r", "\n", "\n\r", "\r\r", "\r\n\r\n"}) {
        for (size_t crAt = kChunk - 3; crAt <= kChunk + 1; ++crAt) {
            // The first line end of `ends` lands at offset crAt.
            const std::string bytes =
                first + "\r\n" + std::string(crAt - first.size() - 2, 'y') + ends + "end";
            SCOPED_TRACE(testing::Message()
                         << "line end " << testing::PrintToString(std::string(ends)) << " at "
                         << crAt);
            Loaded r = LoadBytes(dir, bytes);
            ASSERT_TRUE(r.ok);
            EXPECT_EQ(LinesOf(*r.store), ReferenceLines(bytes));
        }
    }
}

TEST(LoadText, CrLastByteOfChunkGivesOneLineEnd) {
    TempDir dir;
    const std::string bytes =
        std::string(16000, 'a') + "\r\n" + std::string(kChunk - 1 - 16002, 'b') + "\r\nc";
    ASSERT_EQ(bytes[kChunk - 1], '\r');
    ASSERT_EQ(bytes[kChunk], '\n');
    Loaded r = LoadBytes(dir, bytes);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.store->Count(), 3);
    EXPECT_STREQ(r.store->Get(2), "c");
}

// Many generated texts of mixed line ends, sizes across several chunks and the
// sampling threshold, compared with the plain rule.
TEST(LoadText, GeneratedTextsMatchThePlainRule) {
    TempDir dir;
    const size_t sizes[] = {kChunk - 1, kChunk, kChunk + 1, 3 * kChunk + 7, 250000};
    unsigned seed = 1;
    for (size_t size : sizes) {
        for (size_t maxLen : {size_t{3}, size_t{300}, size_t{20000}}) {
            const std::string bytes = MixedText(size, seed++, maxLen);
            SCOPED_TRACE(testing::Message() << "size " << size << " max line " << maxLen);
            Loaded r = LoadBytes(dir, bytes);
            ASSERT_TRUE(r.ok) << r.status;
            EXPECT_EQ(LinesOf(*r.store), ReferenceLines(bytes));
        }
    }
}

TEST(LoadText, LineLengthLimit) {
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
    };
    const std::string max(32000, 'm');
    const std::string over(32001, 'o');
    const std::vector<Case> cases = {
        {"32,000 as last line", "a\r\n" + max, true},
        {"32,000 with line end", max + "\r\n", true},
        {"32,000 crossing a chunk", std::string(20000, 'p') + "\r\n" + max + "\r\nz", true},
        {"32,001 as last line", "a\r\n" + over, false},
        {"32,001 with line end", over + "\r\nb", false},
        {"32,001 crossing a chunk", std::string(20000, 'p') + "\r\n" + over + "\r\nz", false},
        {"32,001 in a later chunk", MixedText(100000, 7, 80) + "\n" + over + "\n", false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded r = LoadBytes(dir, c.bytes);
        EXPECT_EQ(r.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(r.status, kLoadOk);
            EXPECT_EQ(r.longest, 32000);
        } else {
            EXPECT_EQ(r.status, kLoadNotText);
            EXPECT_EQ(r.store, nullptr);
        }
    }
}

// A NUL anywhere refuses the file, also where only a tenth of a chunk is
// checked for it: the bytes behind it would otherwise be lost.
TEST(LoadText, NulByteRefusesTheFile) {
    TempDir dir;
    auto withNul = [](std::string s, size_t at) {
        s[at] = '\0';
        return s;
    };
    const std::string big = MixedText(100000, 3, 100);
    const std::string huge = MixedText(300000, 4, 100);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"150 bytes", withNul(std::string(149, 'a') + "\n", 70)},
        {"first byte", withNul(big, 0)},
        {"inside the checked tenth", withNul(big, 3000)},
        {"beyond the checked tenth", withNul(big, 3277)},
        {"end of the first chunk", withNul(big, kChunk - 1)},
        {"later chunk", withNul(big, 70000)},
        {"last byte", withNul(big, big.size() - 1)},
        {"in the sample of a large file", withNul(huge, 100)},
        {"late in a large file", withNul(huge, 299990)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        Loaded r = LoadBytes(dir, bytes);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.status, kLoadNotText);
        EXPECT_EQ(r.store, nullptr);
        EXPECT_EQ(r.longest, -1);
    }
}

TEST(LoadText, LargeFileWithoutLineEndInTheSampleIsNotText) {
    TempDir dir;
    const std::string bytes = std::string(kChunk, 'q') + MixedText(300000 - kChunk, 9, 100);
    Loaded r = LoadBytes(dir, bytes);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, kLoadNotText);
}

// The store is sized from the file: size / 40 + 100 for small files, the
// sample's average line length for large ones.
TEST(LoadText, StoreSizedFromEstimate) {
    TempDir dir;
    Loaded small = LoadBytes(dir, std::string(4000, 'a') + "\n");
    ASSERT_TRUE(small.ok);
    EXPECT_EQ(small.store->Capacity(), 4001 / 40 + 100);
    EXPECT_EQ(small.store->GrowBy(), (4001 / 40 + 100) / 10);

    std::string bytes;
    while (bytes.size() < 300003) {
        bytes += "123456789\r\n";  // 10 steps per line end: the LF is skipped
    }
    Loaded large = LoadBytes(dir, bytes);
    ASSERT_TRUE(large.ok);
    const int32_t estimate = static_cast<int32_t>(bytes.size() / 11 + 20);
    EXPECT_EQ(large.store->Capacity(), estimate);
    EXPECT_EQ(large.store->Count(), static_cast<int32_t>(bytes.size() / 11 + 1));
}

// A sample of long lines before a mass of short ones gives an estimate far
// too low: the store grows by its step as often as needed.
TEST(LoadText, EstimateFarTooLowStillLoadsEveryLine) {
    TempDir dir;
    std::string bytes;
    while (bytes.size() < kChunk) {
        bytes += std::string(998, 'w') + "\r\n";
    }
    const size_t longLines = bytes.size() / 1000;
    constexpr size_t kShortLines = 30000;  // over the sampling threshold in all
    for (size_t i = 0; i < kShortLines; ++i) {
        bytes += "short\n";
    }
    Loaded r = LoadBytes(dir, bytes);
    ASSERT_TRUE(r.ok);
    ASSERT_GE(bytes.size(), 200000u);
    EXPECT_LT(r.store->GrowBy(), 100);  // a tenth of the sampled estimate
    EXPECT_EQ(r.store->Count(), static_cast<int32_t>(longLines + kShortLines + 1));
    EXPECT_STREQ(r.store->Get(r.store->Count() - 2), "short");
    EXPECT_EQ(r.longest, 998);
}

TEST(LoadText, NotEnoughMemory) {
    TempDir dir;
    const std::string bytes(1000, 'a');
    {
        FreeMemoryOverride low(1000 + 200000 - 1);
        Loaded r = LoadBytes(dir, bytes);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.status, kLoadNoMemory);
    }
    {
        FreeMemoryOverride exact(1000 + 200000);
        Loaded r = LoadBytes(dir, bytes);
        EXPECT_TRUE(r.ok);
    }
}

// Short lines cost far more memory than their bytes: a file that fits by its
// size but not by its lines is refused with status 12, while a file of the
// same size in long lines still loads with the same free memory.
TEST(LoadText, ShortLinesThatDoNotFitAreRefused) {
    TempDir dir;
    constexpr size_t kBytes = 400000;
    constexpr int64_t kMargin = 1000000;  // free beyond the size and the reserve
    std::string shortLines;
    while (shortLines.size() < kBytes) {
        shortLines += "a\n";
    }
    std::string longLines;
    while (longLines.size() < kBytes) {
        longLines += std::string(998, 'b') + "\r\n";
    }
    FreeMemoryOverride limited(static_cast<int64_t>(kBytes) + 200000 + kMargin);
    Loaded refused = LoadBytes(dir, shortLines);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.status, kLoadNoMemory);
    EXPECT_EQ(refused.store, nullptr);
    Loaded loaded = LoadBytes(dir, longLines);
    EXPECT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.status, kLoadOk);
}

// The traits learnt while loading are those of the whole file, also where
// the telling byte comes late or a sequence straddles a read.
TEST(LoadText, TraitsOfTheWholeFile) {
    const std::string plain = MixedText(3 * kChunk, 5, 60);
    std::string lfOnly = plain;
    std::replace(lfOnly.begin(), lfOnly.end(), '\r', '\n');
    std::string lateCr = lfOnly;
    lateCr[lateCr.size() - 2] = '\r';
    std::string utf8 = lfOnly;
    utf8.replace(kChunk - 1, 2, "\xc3\xa9");  // across the end of the first read
    std::string lateBad = utf8;
    lateBad[lateBad.size() - 3] = '\xff';
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"LF only", lfOnly},
        {"late CR", lateCr},
        {"UTF-8", utf8},
        {"late invalid byte", lateBad},
    };
    TempDir dir;
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string path = dir.File("t.txt");
        WriteFile(path, bytes);
        std::unique_ptr<LineStore> store;
        int32_t longest = 0;
        TextTraits traits;
        traits.lineEnd = LineEnd::CrLf;
        traits.utf8 = true;
        ASSERT_TRUE(LoadText(path.c_str(), store, longest, &traits));
        const TextTraits expected = ScanTextTraits(bytes.data(), bytes.size());
        EXPECT_EQ(traits.lineEnd, expected.lineEnd);
        EXPECT_EQ(traits.utf8, expected.utf8);
    }
}

// Reads into blocks of a chosen size for the life of the object.
class BlockBytes {
public:
    explicit BlockBytes(size_t bytes) { SetLoadBlockBytesForTesting(bytes); }
    ~BlockBytes() { SetLoadBlockBytesForTesting(0); }
    BlockBytes(const BlockBytes&) = delete;
    BlockBytes& operator=(const BlockBytes&) = delete;
};

// Wherever the blocks end (inside a line, between the CR and the LF of a line
// end, after the sample), the lines, the longest line and the traits are
// those of the plain rule; every line lies in a block, and the blocks go
// with the store.
TEST(LoadText, BlockEndsAnywhereGiveTheSameDocument) {
    TempDir dir;
    const size_t blockSizes[] = {1, 2, 3, 7, 64, 1000, kChunk + 5, 70000};
    unsigned seed = 40;
    for (size_t blockBytes : blockSizes) {
        BlockBytes blocks(blockBytes);
        for (size_t size : {size_t{0}, size_t{5}, size_t{2 * kChunk + 3}, size_t{230000}}) {
            for (size_t maxLen : {size_t{2}, size_t{200}, size_t{9000}}) {
                SCOPED_TRACE(testing::Message() << "block " << blockBytes << " size " << size
                                                << " max line " << maxLen);
                const std::string bytes = MixedText(size, seed++, maxLen);
                const size_t blocksBefore = LiveLineBlocks();
                std::unique_ptr<LineStore> store;
                int32_t longest = 0;
                TextTraits traits;
                const std::string path = dir.File("b.txt");
                WriteFile(path, bytes);
                FileOutcome outcome;
                ASSERT_TRUE(LoadText(path.c_str(), store, longest, &traits, &outcome))
                    << outcome.status;
                const std::vector<std::string> expected = ReferenceLines(bytes);
                ASSERT_EQ(LinesOf(*store), expected);
                size_t expectedLongest = 0;
                for (const auto& l : expected) {
                    expectedLongest = std::max(expectedLongest, l.size());
                }
                EXPECT_EQ(longest, static_cast<int32_t>(expectedLongest));
                EXPECT_EQ(traits.lineEnd, ScanTextTraits(bytes.data(), bytes.size()).lineEnd);
                for (int32_t i = 0; i < store->Count(); ++i) {
                    if (store->Get(i)) {
                        ASSERT_NE(LineBlockOf(store->Get(i)), nullptr) << "line " << i;
                    }
                }
                store.reset();
                EXPECT_EQ(LiveLineBlocks(), blocksBefore);
            }
        }
    }
}

// Reads a file in parts of a chosen size on a chosen number of threads, as a
// large file is, for the life of the object.
class LoadParts {
public:
    LoadParts(size_t partBytes, unsigned threads) { SetLoadPartsForTesting(partBytes, threads); }
    ~LoadParts() { SetLoadPartsForTesting(0, 0); }
    LoadParts(const LoadParts&) = delete;
    LoadParts& operator=(const LoadParts&) = delete;
};

struct Outcome {
    bool ok = false;
    int status = -1;
    int32_t longest = -2;
    TextTraits traits;
    std::vector<std::string> lines;
};

// Loads path and checks that every line lies in a block and that the blocks
// go with the store.
Outcome LoadChecked(const std::string& path) {
    const size_t blocksBefore = LiveLineBlocks();
    Outcome out;
    {
        std::unique_ptr<LineStore> store;
        FileOutcome outcome;
        out.ok = LoadText(path.c_str(), store, out.longest, &out.traits, &outcome);
        out.status = outcome.status;
        EXPECT_EQ(out.ok, store != nullptr);
        if (store) {
            out.lines = LinesOf(*store);
            for (int32_t i = 0; i < store->Count(); ++i) {
                if (store->Get(i)) {
                    EXPECT_NE(LineBlockOf(store->Get(i)), nullptr) << "line " << i;
                }
            }
        }
    }
    EXPECT_EQ(LiveLineBlocks(), blocksBefore);
    return out;
}

// Valid and broken UTF-8 around every part boundary, with every kind of
// line end.
std::string Utf8Text(size_t bytes, bool broken) {
    const char* pieces[] = {"a",  "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80",
                            "\n", "\r\n",     "\r",           " "};
    std::string text;
    unsigned x = 7;
    while (text.size() < bytes) {
        x = x * 1103515245u + 12345u;
        text += pieces[(x >> 16) % 8];
    }
    if (broken) {
        text[text.size() / 2] = '\xc3';
        text[text.size() / 2 + 1] = 'x';
    }
    return text;
}

// Wherever the parts begin (inside a line, between the CR and the LF of a
// line end, inside a UTF-8 sequence, right at a line start, inside a line
// longer than a part), the lines, the longest line and the traits are those
// of the plain rule, whatever the blocks and however many threads.
TEST(LoadText, PartsAnywhereGiveTheSameDocument) {
    TempDir dir;
    std::vector<std::string> texts;
    for (size_t size : {size_t{1}, size_t{5}, size_t{3000}, size_t{70000}}) {
        for (size_t maxLen : {size_t{2}, size_t{200}, size_t{9000}}) {
            texts.push_back(MixedText(size, static_cast<unsigned>(size + maxLen), maxLen));
        }
    }
    for (const char* end : {"\n", "\r", "\r\n", "\n\r", "x"}) {
        texts.push_back(MixedText(2000, 3, 40) + end);
    }
    texts.push_back(Utf8Text(3000, false));
    texts.push_back(Utf8Text(3000, true));
    texts.push_back(std::string(3000, '\n'));
    texts.push_back(std::string(3000, '\r'));
    texts.push_back("ab\r\n" + std::string(32000, 'x') + "\r\n" + std::string(32000, 'y'));
    const std::string path = dir.File("p.txt");
    const size_t partSizes[] = {1, 2, 3, 7, 64, 1000, kChunk + 5};
    constexpr size_t kMostParts = 3000;  // each part reads a line's reach ahead
    size_t round = 0;
    for (const std::string& bytes : texts) {
        WriteFile(path, bytes);
        const std::vector<std::string> expected = ReferenceLines(bytes);
        size_t expectedLongest = 0;
        for (const auto& l : expected) {
            expectedLongest = std::max(expectedLongest, l.size());
        }
        const TextTraits expectedTraits = ScanTextTraits(bytes.data(), bytes.size());
        for (size_t partBytes : partSizes) {
            if (bytes.size() / partBytes > kMostParts) {
                continue;
            }
            for (unsigned threads : {1u, 4u}) {
                const size_t blockSizes[] = {0, 5, 700};
                BlockBytes blocks(blockSizes[round++ % 3]);
                LoadParts parts(partBytes, threads);
                SCOPED_TRACE(testing::Message() << "size " << bytes.size() << " part " << partBytes
                                                << " threads " << threads);
                const Outcome r = LoadChecked(path);
                ASSERT_TRUE(r.ok) << r.status;
                ASSERT_EQ(r.lines, expected);
                EXPECT_EQ(r.longest, static_cast<int32_t>(expectedLongest));
                EXPECT_EQ(r.traits.lineEnd, expectedTraits.lineEnd);
                EXPECT_EQ(r.traits.utf8, expectedTraits.utf8);
            }
        }
    }
}

// A file read in parts is refused exactly as the plain load refuses it,
// wherever the NUL or the overlong line lies against the parts, and keeps no
// block.
TEST(LoadText, PartsRefuseAsThePlainLoad) {
    TempDir dir;
    const std::string base = MixedText(100000, 21, 100);
    std::vector<std::string> texts;
    for (size_t at :
         {size_t{0}, size_t{999}, size_t{1000}, size_t{1001}, size_t{50000}, size_t{99999}}) {
        std::string nul = base;
        nul[at] = '\0';
        texts.push_back(nul);
        for (size_t len : {size_t{32000}, size_t{32001}, size_t{70000}}) {
            texts.push_back(base.substr(0, at) + "\n" + std::string(len, 'L') + "\r\n" +
                            base.substr(at));
            texts.push_back(base.substr(0, at) + "\r" + std::string(len, 'L'));
        }
    }
    // A large file without a line end in its sample.
    texts.push_back(std::string(kChunk, 'x') + "\n" + base + base);
    const std::string path = dir.File("r.txt");
    for (const std::string& bytes : texts) {
        WriteFile(path, bytes);
        const Outcome plain = LoadChecked(path);
        for (size_t partBytes : {size_t{100}, size_t{1000}, size_t{33000}}) {
            LoadParts parts(partBytes, 3);
            SCOPED_TRACE(testing::Message() << "size " << bytes.size() << " part " << partBytes);
            const Outcome r = LoadChecked(path);
            EXPECT_EQ(r.ok, plain.ok);
            EXPECT_EQ(r.status, plain.status);
            if (plain.ok) {
                EXPECT_EQ(r.lines, plain.lines);
                EXPECT_EQ(r.longest, plain.longest);
            }
        }
    }
    // Short lines that do not fit the free memory.
    std::string shortLines;
    while (shortLines.size() < 400000) {
        shortLines += "a\n";
    }
    WriteFile(path, shortLines);
    FreeMemoryOverride limited(400000 + 200000 + 1000000);
    LoadParts parts(50000, 4);
    const Outcome refused = LoadChecked(path);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.status, kLoadNoMemory);
}

// Blocks of whole huge pages, each faulted in while the one before is read.
TEST(LoadText, LargeBlocksFilledAhead) {
    TempDir dir;
    constexpr size_t kLargeBlock = (2u << 20) + 1000;
    BlockBytes blocks(kLargeBlock);
    const std::string bytes = MixedText(3 * kLargeBlock + 777, 77, 300);
    const size_t blocksBefore = LiveLineBlocks();
    Loaded r = LoadBytes(dir, bytes);
    ASSERT_TRUE(r.ok) << r.status;
    EXPECT_EQ(LinesOf(*r.store), ReferenceLines(bytes));
    EXPECT_EQ(LiveLineBlocks(), blocksBefore + 4);
    r.store.reset();
    EXPECT_EQ(LiveLineBlocks(), blocksBefore);
}

// A refusal in a later block leaves no block behind.
TEST(LoadText, RefusedInALaterBlockKeepsNoBlock) {
    TempDir dir;
    BlockBytes blocks(5000);
    std::string nul = MixedText(60000, 11, 100);
    nul[50000] = '\0';
    const std::string tooLong = MixedText(60000, 12, 100) + "\n" + std::string(32001, 'L') + "\n";
    for (const std::string* bytes : {&std::as_const(nul), &tooLong}) {
        const size_t blocksBefore = LiveLineBlocks();
        Loaded r = LoadBytes(dir, *bytes);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.status, kLoadNotText);
        EXPECT_EQ(LiveLineBlocks(), blocksBefore);
    }
}

TEST(LoadText, CannotOpen) {
    TempDir dir;
    std::unique_ptr<LineStore> store;
    int32_t longest = 0;
    FileOutcome outcome;
    EXPECT_FALSE(LoadText(dir.File("missing").c_str(), store, longest, nullptr, &outcome));
    EXPECT_EQ(outcome.status, kLoadCannotOpen);
    EXPECT_FALSE(LoadText(dir.Path().c_str(), store, longest, nullptr, &outcome));
    EXPECT_EQ(outcome.status, kLoadCannotOpen);
    // A pipe without a writer: refused at once instead of waiting.
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(LoadText(dir.File("fifo").c_str(), store, longest, nullptr, &outcome));
    EXPECT_EQ(outcome.status, kLoadCannotOpen);
}

TEST(LoadText, OldStoreIsReplacedOrDropped) {
    TempDir dir;
    WriteFile(dir.File("a"), "one\r\ntwo");
    std::unique_ptr<LineStore> store = textfile_test::StoreOf({"old"});
    int32_t longest = 0;
    ASSERT_TRUE(LoadText(dir.File("a").c_str(), store, longest));
    EXPECT_EQ(LinesOf(*store), (std::vector<std::string>{"one", "two"}));
    EXPECT_FALSE(LoadText(dir.File("missing").c_str(), store, longest));
    EXPECT_EQ(store, nullptr);
}

TEST(SplitLines, CrLfSplitAcrossChunks) {
    auto store = LineStore::Create(10, 10);
    SplitState state;
    size_t tailLength = 0;
    const char* tail = nullptr;
    ASSERT_EQ(SplitLines("ab\r", 3, *store, state, tailLength, tail), kSplitOk);
    EXPECT_TRUE(state.PendingCr);
    EXPECT_EQ(tailLength, 0u);
    EXPECT_EQ(tail, nullptr);
    ASSERT_EQ(SplitLines("\ncd\r\nef", 7, *store, state, tailLength, tail), kSplitOk);
    EXPECT_FALSE(state.PendingCr);
    ASSERT_EQ(tailLength, 2u);
    EXPECT_EQ(std::string(tail, tailLength), "ef");
    ASSERT_EQ(AppendLastLine(tail, tailLength, *store, state), kSplitOk);
    EXPECT_EQ(LinesOf(*store), (std::vector<std::string>{"ab", "cd", "ef"}));
    EXPECT_EQ(state.LineCount, 3);
    EXPECT_EQ(state.Longest, 2);
}

TEST(SplitLines, LoneCrAtChunkEndBeforeAnotherLineEnd) {
    auto store = LineStore::Create(10, 10);
    SplitState state;
    size_t tailLength = 0;
    const char* tail = nullptr;
    ASSERT_EQ(SplitLines("a\r", 2, *store, state, tailLength, tail), kSplitOk);
    ASSERT_EQ(SplitLines("\rb", 2, *store, state, tailLength, tail), kSplitOk);
    ASSERT_EQ(AppendLastLine(tail, tailLength, *store, state), kSplitOk);
    EXPECT_EQ(LinesOf(*store), (std::vector<std::string>{"a", "", "b"}));
}

TEST(SplitLines, TailIsMeasuredNotStored) {
    auto store = LineStore::Create(10, 10);
    SplitState state;
    size_t tailLength = 0;
    const char* tail = nullptr;
    const std::string text = "a\n" + std::string(500, 't');
    ASSERT_EQ(SplitLines(text.data(), text.size(), *store, state, tailLength, tail), kSplitOk);
    EXPECT_EQ(store->Count(), 1);
    EXPECT_EQ(tailLength, 500u);
    EXPECT_EQ(state.Longest, 500);
    const std::string over = "a\n" + std::string(32001, 't');
    EXPECT_EQ(SplitLines(over.data(), over.size(), *store, state, tailLength, tail),
              kSplitLineTooLong);
}

TEST(SplitLines, Refusals) {
    auto store = LineStore::Create(10, 10);
    size_t tailLength = 0;
    const char* tail = nullptr;
    SplitState nearFull;
    nearFull.LineCount = MaxLines - 1;
    EXPECT_EQ(SplitLines("a\nb\n", 4, *store, nearFull, tailLength, tail), kSplitTooManyLines);
    EXPECT_EQ(store->Count(), 1);
    EXPECT_EQ(nearFull.LineCount, MaxLines);
    EXPECT_EQ(AppendLastLine("c", 1, *store, nearFull), kSplitTooManyLines);

    SplitState state;
    EXPECT_EQ(SplitLines("a\nb\0c\n", 6, *store, state, tailLength, tail), kSplitNulByte);
}

}  // namespace
