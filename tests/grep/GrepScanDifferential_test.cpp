// The block-wise scan of one file against the plain way of doing it: the
// file loaded whole as text and each line searched on its own, or, when it
// does not load, the streaming file scanner (a regular expression: the
// raw-byte scanner over the whole file). Random files cross the read blocks
// with every kind of line end, NUL bytes, over-long lines, letters of both
// cases and word boundaries.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "GrepTestSupport.h"
#include "grep/GrepScan.h"
#include "grep/LiteralMatcher.h"
#include "grep/MatchList.h"
#include "grep/RegexGrepMatcher.h"
#include "search/BufferSearcher.h"
#include "search/FileScanner.h"
#include "search/RegexByteScanner.h"
#include "text/LineStore.h"
#include "text/TextFile.h"

namespace {

struct Outcome {
    int kind = kScanNoMatch;
    MatchList entries;
};

// The file as a text document, loaded once for all the patterns; null when
// it does not load.
std::unique_ptr<LineStore> LoadWhole(const std::string& path) {
    std::unique_ptr<LineStore> store;
    int32_t longest = 0;
    return LoadText(path.c_str(), store, longest) ? std::move(store) : nullptr;
}

Outcome PlainScan(const std::string& path, const LineStore* store, const std::string& pattern,
                  uint16_t mode) {
    Outcome out;
    if (store != nullptr) {
        BufferSearcher searcher(pattern.c_str(), pattern.size(), mode);
        for (int32_t n = 0; n < store->Count(); ++n) {
            const char* line = store->Get(n);
            if (line != nullptr && searcher.Search(line, store->LengthAt(n)) != nullptr) {
                out.entries.push_back(TextMatch(n + 1, line));
            }
        }
        out.kind = out.entries.empty() ? kScanNoMatch : kScanTextMatch;
        return out;
    }
    FileScanner scanner(path.c_str(), pattern.c_str(), pattern.size(), mode);
    if (scanner.Status() != kSearchUsable) {
        return out;
    }
    for (int64_t at = scanner.Find(0); at >= 0; at = scanner.Find(-1)) {
        out.entries.push_back(BinaryMatch(at));
    }
    out.kind = out.entries.empty() ? kScanNoMatch : kScanBinaryMatch;
    return out;
}

Outcome PlainRegexScan(const std::string& path, const LineStore* store, const char* pattern,
                       RegexOptions options) {
    Outcome out;
    if (store != nullptr) {
        options.subject = RegexSubject::Lines;
        const RegexPattern lines(pattern, std::strlen(pattern), options);
        RegexMatcher matcher(lines);
        for (int32_t n = 0; n < store->Count(); ++n) {
            const char* line = store->Get(n);
            const size_t len = store->LengthAt(n);
            if (matcher.Find(line, len, 0, len) == RegexResult::Match) {
                out.entries.push_back(TextMatch(n + 1, line ? line : ""));
            }
        }
        out.kind = out.entries.empty() ? kScanNoMatch : kScanTextMatch;
        return out;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    options.subject = RegexSubject::Bytes;
    const RegexPattern raw(pattern, std::strlen(pattern), options);
    RegexByteScanner scanner(raw);
    size_t from = 0;
    size_t at = 0;
    size_t length = 0;
    bool refuse = false;
    while (scanner.Next(bytes.data(), bytes.size(), from, refuse, at, length) ==
           RegexResult::Match) {
        out.entries.push_back(BinaryMatch(static_cast<int64_t>(at), static_cast<int32_t>(length)));
        from = at + length;
        refuse = length == 0;
    }
    out.kind = out.entries.empty() ? kScanNoMatch : kScanBinaryMatch;
    return out;
}

std::string RandomFile(std::mt19937& rng) {
    static const char kBytes[] = {'a',  'b',    'A',    'B', ' ', '_', '\r',
                                  '\n', '\xe4', '\xc4', '.', 'a', 'b', '\n'};
    std::uniform_int_distribution<int> pick(0, sizeof kBytes - 1);
    std::uniform_int_distribution<int> shape(0, 9);
    const int kind = shape(rng);
    // Mostly small files, some across several read blocks.
    const size_t size = kind < 5 ? static_cast<size_t>(shape(rng)) * 37
                                 : static_cast<size_t>(shape(rng) + 1) * 150000;
    std::string bytes;
    bytes.reserve(size + 40000);
    while (bytes.size() < size) {
        bytes += kBytes[pick(rng)];
    }
    if (kind == 7) {
        bytes.insert(bytes.size() / 2, std::string(40000, 'a'));  // a line too long for a text
    } else if (kind == 8 && !bytes.empty()) {
        bytes[bytes.size() * 3 / 4] = '\0';  // raw, found late
    }
    return bytes;
}

TEST(GrepScanDifferential, RandomFilesMatchThePlainScan) {
    TestTree tree;
    std::mt19937 rng(2024);
    const char* const kPatterns[] = {"a", "Ab_", "b a", "aB\xc4", "a.b"};
    constexpr int kRounds = 30;
    int files = 0;
    for (int round = 0; round < kRounds; ++round) {
        const std::string path = tree.Write("f" + std::to_string(round), RandomFile(rng));
        const std::unique_ptr<LineStore> store = LoadWhole(path);
        for (const char* pattern : kPatterns) {
            for (const uint16_t mode :
                 {SearchMode(true, false, false, false), SearchMode(false, false, false, false),
                  SearchMode(false, false, true, true), SearchMode(true, false, false, true)}) {
                const Outcome plain = PlainScan(path, store.get(), pattern, mode);
                LiteralMatcher matcher(pattern, mode);
                GrepScanner scanner(matcher, false);
                FileScan scan;
                const std::atomic<bool> cancel{false};
                scanner.ScanFile(path.c_str(), kMatchListFull + 1, cancel, scan);
                if (plain.entries.size() > kMatchListFull) {
                    continue;  // the list limit cuts the scan; compared elsewhere
                }
                ASSERT_EQ(scan.kind, plain.kind) << path << " '" << pattern << "' mode " << mode;
                ASSERT_EQ(scan.entries, plain.entries)
                    << path << " '" << pattern << "' mode " << mode;
                EXPECT_EQ(scan.matches, scan.entries.size());
            }
        }
        ++files;
    }
    EXPECT_EQ(files, kRounds);
}

// A regular expression sees whole lines in every block: no match lost or
// made up where a block ends inside a line or between the CR and the LF.
TEST(GrepScanDifferential, RegularExpressionsMatchThePlainScan) {
    TestTree tree;
    std::mt19937 rng(77);
    const char* const kPatterns[] = {"a+b", "^b", "ab$", "\\bA\\w*", "(?<=b)a?", "[\xe4\xc4]b "};
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        const std::string path = tree.Write("f" + std::to_string(round), RandomFile(rng));
        const std::unique_ptr<LineStore> store = LoadWhole(path);
        for (const char* pattern : kPatterns) {
            for (int variant = 0; variant < 3; ++variant) {
                RegexOptions options;
                options.caseSensitive = variant == 0;
                options.wholeWords = variant == 1;
                options.dos = variant == 2;
                const Outcome plain = PlainRegexScan(path, store.get(), pattern, options);
                options.subject = RegexSubject::Bytes;
                RegexGrepMatcher matcher(
                    std::make_shared<const RegexPattern>(pattern, std::strlen(pattern), options));
                ASSERT_TRUE(matcher.Usable()) << pattern;
                GrepScanner scanner(matcher, false);
                FileScan scan;
                const std::atomic<bool> cancel{false};
                scanner.ScanFile(path.c_str(), kMatchListFull + 1, cancel, scan);
                if (plain.entries.size() > kMatchListFull) {
                    continue;
                }
                EXPECT_FALSE(scan.tooComplex);
                ASSERT_EQ(scan.kind, plain.kind) << path << " '" << pattern << "' " << variant;
                ASSERT_EQ(scan.entries, plain.entries)
                    << path << " '" << pattern << "' " << variant;
            }
        }
    }
}

// A CR LF whose halves fall into two blocks ends one line and starts no
// empty one: in a text file and in raw bytes.
TEST(GrepScanDifferential, ACrLfAcrossTwoBlocksIsOneLineEnd) {
    const std::string line = std::string(100, 'a') + "\r\n";
    constexpr size_t kLines = 5000;
    // The first line's length puts the CR of line kLines at the block's end.
    std::string text(kScanBlockSize - 1 - kLines * line.size(), 'b');
    text += "\r\n";
    for (size_t i = 0; i < kLines + 10; ++i) {
        text += line;
    }
    ASSERT_EQ(text[kScanBlockSize - 1], '\r');
    ASSERT_EQ(text[kScanBlockSize], '\n');
    TestTree tree;
    for (const std::string& bytes : {text, text + std::string(1, '\0')}) {
        const std::string path = tree.Write("crlf", bytes);
        RegexOptions options;
        options.subject = RegexSubject::Bytes;
        RegexGrepMatcher matcher(std::make_shared<const RegexPattern>("^$", 2, options));
        GrepScanner scanner(matcher, false);
        FileScan scan;
        const std::atomic<bool> cancel{false};
        scanner.ScanFile(path.c_str(), kMatchListFull + 1, cancel, scan);
        EXPECT_EQ(scan.kind, kScanNoMatch) << bytes.size();
        EXPECT_TRUE(scan.entries.empty()) << bytes.size();
    }
}

}  // namespace
