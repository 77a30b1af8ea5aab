// FileScanner: the window walk over files against the reference applied to
// the whole content, start offsets, and files that misbehave.
#include "search/FileScanner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "SearchReference.h"
#include "hex/HexTestFiles.h"
#include "search/SearchOpts.h"

namespace {

// Writes files with known content, scans them and compares the positions with literal values or
// with a reference search over the whole content. Find(-1) starts a scan or goes on after the last
// match, an offset from 0 up sets a new start, and a result of -1 means no further match. Forward
// results give the first byte of a match, backward ones the last. Windows overlap by the pattern
// length less one, so many tests place matches or their neighbouring bytes where two windows meet.
void WriteFile(const std::string& path, const std::string& content) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(content.data(), 1, content.size(), f), content.size());
    ASSERT_EQ(std::fclose(f), 0);
}

// Passes -1 from the first call on, so a scanner that has already found something continues from
// there; the test with vanishing files relies on this.
std::vector<int64_t> ScanAll(FileScanner& s) {
    std::vector<int64_t> out;
    for (int64_t at = s.Find(-1); at >= 0; at = s.Find(-1)) {
        out.push_back(at);
        // A scanner that reported matches without advancing would loop forever. The limit lies
        // well above the roughly 100000 matches in the run of zeros further down.
        if (out.size() > 1000000) {
            ADD_FAILURE() << "no end";
            break;
        }
    }
    return out;
}

std::vector<int64_t> RefAll(const std::string& content, const std::string& pat, uint16_t mode) {
    std::vector<int64_t> out;
    for (size_t at : ref::Matches(content, pat, mode)) {
        out.push_back(static_cast<int64_t>(at));
    }
    return out;
}

TEST(FileScanner, FindsEveryMatchAcrossWindowsLikeTheReference) {
    ref::TempDir dir;
    std::mt19937 rng(5);
    const size_t window = ScanBufferSize;
    const size_t sizes[] = {0, 1, window - 1, window, window + 1, 2 * window - 3, 200000};
    const uint16_t modes[] = {kSearchCaseSensitive,
                              kSearchCaseSensitive | kSearchBackward,
                              0,
                              kSearchBackward | kSearchDosChars,
                              kSearchWholeWords,
                              kSearchWholeWords | kSearchDosChars,
                              kSearchWholeWords | kSearchBackward | kSearchCaseSensitive};
    int fileNo = 0;
    for (size_t size : sizes) {
        // Sparse matches: mostly filler, with words of a small alphabet.
        std::string content =
            ref::RandomText(rng, size, std::string(12, '.') + "ab A_\x84\x8E\xE4\xE1");
        const std::string path = dir.File("f" + std::to_string(fileNo++));
        WriteFile(path, content);
        for (const std::string pat : {"a", "ab", "b.a", "aB.Ab",
                                      "\x8E"
                                      "b"}) {
            for (uint16_t mode : modes) {
                FileScanner s(path.c_str(), pat.c_str(), 0, mode);
                ASSERT_EQ(s.Status(), kSearchUsable);
                EXPECT_EQ(s.FileSize(), static_cast<int64_t>(size));
                ASSERT_EQ(ScanAll(s), RefAll(content, pat, mode))
                    << "size " << size << " pat '" << pat << "' mode " << mode;
            }
        }
    }
}

TEST(FileScanner, MatchesAtTheWindowBoundaries) {
    ref::TempDir dir;
    const std::string path = dir.File("f");
    // A 4-byte pattern at every offset around the first forward boundary and
    // around the start of the first backward window.
    std::vector<size_t> offsets;
    // With a window of 65000 bytes the offsets are 64994 to 65002 and 134996 to 135004. At 64996
    // the pattern ends with the first forward window; at 64997 it opens the second. At 135000 it
    // opens the first backward window, and one byte lower that window's start cuts it.
    for (size_t d = 0; d <= 8; ++d) {
        offsets.push_back(ScanBufferSize - 6 + d);
        offsets.push_back(200000 - ScanBufferSize - 4 + d);
    }
    for (size_t at : offsets) {
        std::string content(200000, '-');
        content.replace(at, 4, "PQRS");
        WriteFile(path, content);
        FileScanner fwd(path.c_str(), "PQRS", 0, kSearchCaseSensitive);
        EXPECT_EQ(ScanAll(fwd), (std::vector<int64_t>{static_cast<int64_t>(at)})) << at;
        FileScanner back(path.c_str(), "pqrs", 0, kSearchBackward);
        EXPECT_EQ(ScanAll(back), (std::vector<int64_t>{static_cast<int64_t>(at + 3)})) << at;
    }
}

// A long scan reads many windows at a time: rare matches on window
// boundaries, on the ends of those reads and between them are all found once,
// whichever way and from wherever the scan starts.
TEST(FileScanner, RareMatchesInALongFile) {
    ref::TempDir dir;
    const std::string path = dir.File("long");
    const size_t step = ScanBufferSize - 4 + 1;  // windows advance by this for a 4-byte pattern
    std::string content(ScanBufferSize * (2 * kScanWindowsPerRead + 5) + 123, '-');
    std::mt19937 rng(9);
    // Each match begins 0 to 3 bytes before a window start, so it either opens that window or is
    // cut by it and must be found in the one before. Window 1 starts at 64997, which gives starts
    // from 64994 to 64997.
    for (size_t k = 1; k * step + 8 < content.size(); k += 1 + rng() % 9) {
        content.replace(k * step - rng() % 4, 4, rng() % 2 ? "PQRS" : "pqrs");
    }
    // Mixed case is found only by the modes that ignore case. Overwriting earlier matches does no
    // harm, as the expected positions are computed from the finished content.
    for (int i = 0; i < 20; ++i) {
        content.replace(rng() % (content.size() - 4), 4, "PqRs");
    }
    // Ending a window, with a word byte just beyond it: not a whole word.
    for (size_t k = 3; k * step + ScanBufferSize + 1 < content.size(); k += 5) {
        // For k = 3 the window covers 194991 to 259990, with PQRS in its last four bytes and x at
        // 259991. The next window starts at 259988, inside the match, so only window 3 holds it
        // whole, and the byte that rules it out lies outside.
        content.replace(k * step + ScanBufferSize - 4, 5, "PQRSx");
    }
    WriteFile(path, content);
    for (uint16_t mode : {uint16_t{kSearchCaseSensitive}, uint16_t{0}, uint16_t{kSearchBackward},
                          uint16_t{kSearchWholeWords},
                          uint16_t{kSearchBackward | kSearchCaseSensitive | kSearchWholeWords}}) {
        FileScanner s(path.c_str(), "PQRS", 0, mode);
        const std::vector<int64_t> all = RefAll(content, "PQRS", mode);
        ASSERT_EQ(ScanAll(s), all) << "mode " << mode;
        // From a start in the middle: the rest of the walk.
        const size_t mid = all.size() / 2;
        // The start is one byte after the first byte of match mid or, going backward, one before
        // its last byte. That match is thereby excluded, and the results must begin with number
        // mid + 1.
        const int64_t from = (mode & kSearchBackward) ? all[mid] - 1 : all[mid] + 1;
        FileScanner again(path.c_str(), "PQRS", 0, mode);
        std::vector<int64_t> rest;
        for (int64_t at = again.Find(from); at >= 0; at = again.Find(-1)) {
            rest.push_back(at);
        }
        ASSERT_EQ(rest,
                  std::vector<int64_t>(all.begin() + static_cast<ptrdiff_t>(mid) + 1, all.end()))
            << "mode " << mode;
    }
}

TEST(FileScanner, WholeWordsSeeTheBytesBeyondTheWindow) {
    ref::TempDir dir;
    const std::string path = dir.File("f");
    std::string content(200000, ' ');
    // "cat" ending at the first window's end, followed by a word character;
    // "cat" opening the second forward window, preceded by one.
    content.replace(ScanBufferSize - 3, 4, "catx");
    content.replace(100000, 3, "cat");
    WriteFile(path, content);
    FileScanner fwd(path.c_str(), "cat", 0, kSearchWholeWords);
    EXPECT_EQ(ScanAll(fwd), (std::vector<int64_t>{100000}));
    std::string second(200000, ' ');
    second.replace(ScanBufferSize - 3, 4, "xcat");  // cat at 64998: the second window starts there
    WriteFile(path, second);
    FileScanner fwd2(path.c_str(), "cat", 0, kSearchWholeWords);
    EXPECT_TRUE(ScanAll(fwd2).empty());
    // Backward windows end at FileSize - k * (window - patLen + 1).
    std::string third(200000, ' ');
    const size_t backStart = 200000 - ScanBufferSize;
    // The x is byte 134999 and cat covers 135000 to 135002, the first bytes of the last 65000,
    // which the backward scan searches first.
    third.replace(backStart - 1, 4, "xcat");
    WriteFile(path, third);
    FileScanner back(path.c_str(), "cat", 0, kSearchWholeWords | kSearchBackward);
    EXPECT_TRUE(ScanAll(back).empty());
}

TEST(FileScanner, StartOffsets) {
    ref::TempDir dir;
    const std::string path = dir.File("f");
    std::string content(200000, 'x');
    content.replace(10, 2, "MZ");
    content.replace(150000, 2, "MZ");
    WriteFile(path, content);

    FileScanner fwd(path.c_str(), "MZ", 0, kSearchCaseSensitive);
    EXPECT_EQ(fwd.Find(10), 10);      // the start is included
    EXPECT_EQ(fwd.Find(-1), 150000);  // -1 goes on after the match
    EXPECT_EQ(fwd.Find(-1), -1);
    EXPECT_EQ(fwd.Find(11), 150000);
    EXPECT_EQ(fwd.Find(0), 10);
    EXPECT_EQ(fwd.Find(150001), -1);
    EXPECT_EQ(fwd.Find(200000), -1);

    FileScanner back(path.c_str(), "MZ", 0, kSearchCaseSensitive | kSearchBackward);
    // Backward results are last bytes, so the matches at 10 and 150000 appear as 11 and 150001.
    // The order of these calls matters, as each one can change the current window for the next.
    EXPECT_EQ(back.Find(-1), 150001);
    // Inside the current window the start itself is excluded...
    EXPECT_EQ(back.Find(150001), 11);
    EXPECT_EQ(back.Find(11), -1);
    // ...outside it the start is included.
    EXPECT_EQ(back.Find(150001), 150001);
    EXPECT_EQ(back.Find(150000), 11);
    // A start beyond the end searches from the last byte.
    EXPECT_EQ(back.Find(1 << 30), 150001);
}

TEST(FileScanner, BadPatternsAndFiles) {
    ref::TempDir dir;
    const std::string path = dir.File("f");
    WriteFile(path, std::string(ScanBufferSize, 'a'));
    FileScanner empty(path.c_str(), "", 0, 0);
    EXPECT_EQ(empty.Find(-1), -1);
    FileScanner none(path.c_str(), nullptr, 0, 0);
    EXPECT_EQ(none.Status(), kSearchNoPattern);
    EXPECT_EQ(none.Find(0), -1);
    const std::string whole(ScanBufferSize, 'a');
    // A pattern of exactly one window still fits, at offset 0; one byte more fits neither the
    // window nor this file.
    FileScanner full(path.c_str(), whole.c_str(), whole.size(), kSearchCaseSensitive);
    EXPECT_EQ(full.Find(-1), 0);
    const std::string tooLong(ScanBufferSize + 1, 'a');
    FileScanner longer(path.c_str(), tooLong.c_str(), tooLong.size(), kSearchCaseSensitive);
    EXPECT_EQ(longer.Find(-1), -1);
    FileScanner longerBack(path.c_str(), tooLong.c_str(), tooLong.size(), kSearchBackward);
    EXPECT_EQ(longerBack.Find(0), -1);

    FileScanner missing(dir.File("missing").c_str(), "a", 0, 0);
    EXPECT_EQ(missing.Status(), kSearchCannotOpen);
    EXPECT_EQ(missing.Find(-1), -1);
    const std::string sub = dir.File("sub");
    ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
    FileScanner directory(sub.c_str(), "a", 0, 0);
    // On POSIX systems a directory can be opened for reading, so a successful open alone does not
    // show that there is a file to scan.
    EXPECT_EQ(directory.Status(), kSearchCannotOpen);
    EXPECT_EQ(directory.Find(-1), -1);
    ::rmdir(sub.c_str());
    // A pipe is refused instead of waiting for a writer.
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer appears, so a scanner that did so
    // would hang the test rather than fail it.
    FileScanner pipe(fifo.c_str(), "a", 0, 0);
    EXPECT_EQ(pipe.Status(), kSearchCannotOpen);
}

TEST(FileScanner, AFileThatVanishesOrShrinksEndsTheScan) {
    ref::TempDir dir;
    const std::string path = dir.File("f");
    std::string content;
    for (int i = 0; i < 20000; ++i) {
        content += "match " + std::to_string(i) + " ";
    }
    const auto all = RefAll(content, "match", kSearchCaseSensitive);
    const std::set<int64_t> starts(all.begin(), all.end());
    for (const bool vanish : {true, false}) {
        for (const bool backward : {false, true}) {
            const auto mode =
                static_cast<uint16_t>(kSearchCaseSensitive | (backward ? kSearchBackward : 0));
            WriteFile(path, content);
            FileScanner s(path.c_str(), "match", 0, mode);
            std::vector<int64_t> found{s.Find(-1)};
            ASSERT_GE(found[0], 0);
            if (vanish) {
                // An unlinked file stays readable through a descriptor that is already open. The
                // early end expected below therefore requires the scanner to go back to the path
                // during the scan.
                ASSERT_EQ(::unlink(path.c_str()), 0);
            } else {
                // This leaves 65100 of 228890 bytes. The first backward match, ending at 228882,
                // lies beyond the cut, so results are checked against the original content.
                ASSERT_EQ(::truncate(path.c_str(), ScanBufferSize + 100), 0);
            }
            for (const int64_t at : ScanAll(s)) {
                found.push_back(at);
            }
            // The scan ended early; whatever it found is a match, in order.
            EXPECT_LT(found.size(), all.size());
            for (size_t i = 0; i < found.size(); ++i) {
                // A backward result is the last of the five bytes of the match: 228882 - 4 gives
                // its start, 228878.
                const int64_t start = backward ? found[i] - 4 : found[i];
                EXPECT_EQ(starts.count(start), 1u) << found[i];
                if (i > 0) {
                    EXPECT_TRUE(backward ? found[i] < found[i - 1] : found[i] > found[i - 1]) << i;
                }
            }
            // The condition groups as (vanish || backward) ? -1 : 0. A removed file yields
            // nothing, and no five-byte match can end at byte 0. Forward on the shortened file the
            // match at 0 is found again, so an early end does not disable the scanner.
            EXPECT_EQ(s.Find(0), vanish || backward ? -1 : 0);
        }
    }
}

TEST(FileScanner, SearchesBinaryPatterns) {
    ref::TempDir dir;
    const std::string path = dir.File("f");
    std::string content(300000, '\0');
    content[70000] = '\x4D';
    content[70001] = '\x5A';
    content[0] = '\x4D';
    content[1] = '\x5A';
    WriteFile(path, content);
    const char mz[] = {'\x4D', '\x5A'};
    FileScanner s(path.c_str(), mz, 2, kSearchCaseSensitive);
    EXPECT_EQ(ScanAll(s), (std::vector<int64_t>{0, 70000}));
    // A run of zeros across many windows: matches never overlap, also not
    // in the overlap of two windows.
    const char zeros[] = {'\0', '\0', '\0'};
    // The zeros begin at 2, so matches start at 2, 5, 8 and so on up to 64997, which ends with the
    // first window. The second window starts at 64998 with three more zeros, but they overlap that
    // last match; the next one has to start at 65000.
    FileScanner z(path.c_str(), zeros, 3, kSearchCaseSensitive);
    EXPECT_EQ(ScanAll(z), RefAll(content, std::string(3, '\0'), kSearchCaseSensitive));
    FileScanner zb(path.c_str(), zeros, 3, kSearchCaseSensitive | kSearchBackward);
    EXPECT_EQ(ScanAll(zb),
              RefAll(content, std::string(3, '\0'), kSearchCaseSensitive | kSearchBackward));
}

// Offsets past 4 GiB in a sparse 6 GiB file, and the same on a block device
// over it: forward and backward from a start near the matches (no scan
// walks the gigabytes of holes), and a match across the 4 GiB boundary.
TEST(FileScanner, FindsMatchesPastFourGiB) {
    constexpr int64_t kGiB = int64_t{1} << 30;
    constexpr int64_t k4GiB = 4 * kGiB;
    constexpr int64_t k5GiB = 5 * kGiB;
    FastTempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File("six.bin");
    ASSERT_TRUE(
        MakeSparseFile(path, 6 * kGiB, {{k4GiB - 1, "MZ"}, {k5GiB, "MZ"}, {k5GiB + 200000, "MZ"}}));
    LoopDevice device(path);
    std::vector<std::string> targets = {path};
    if (!device.Path().empty()) {
        targets.push_back(device.Path());
    }
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        FileScanner fwd(target.c_str(), "MZ", 0, kSearchCaseSensitive);
        ASSERT_EQ(fwd.Status(), kSearchUsable);
        EXPECT_EQ(fwd.FileSize(), 6 * kGiB);
        EXPECT_EQ(fwd.Find(k4GiB - 70000), k4GiB - 1) << "across the boundary";
        EXPECT_EQ(fwd.Find(k5GiB - 100000), k5GiB);
        EXPECT_EQ(fwd.Find(-1), k5GiB + 200000);
        FileScanner back(target.c_str(), "MZ", 0, kSearchCaseSensitive | kSearchBackward);
        EXPECT_EQ(back.Find(k5GiB + 300000), k5GiB + 200001);
        EXPECT_EQ(back.Find(-1), k5GiB + 1);
        EXPECT_EQ(back.Find(k4GiB + 100000), k4GiB);
    }
    if (device.Path().empty()) {
        std::printf("block device case skipped: no loop device can be attached here\n");
    }
}

TEST(FileScanner, HexModeSearchesOfAFileHeader) {
    ref::TempDir dir;
    const std::string path = dir.File("prog.exe");
    WriteFile(path, std::string("MZ\x90\x00", 4) + std::string(100000, '\x01') + "mz");
    SearchOpts opts;
    opts.HexString = true;
    opts.SetFindText("4D 5A");
    HexSearchPattern hex = MakeHexSearchPattern(opts);
    FileScanner byHex(path.c_str(), reinterpret_cast<const char*>(hex.bytes), hex.length, hex.mode);
    // The hexadecimal pattern stands for exact bytes and does not take mz for MZ. The text pattern
    // below ignores case and also finds mz, at 4 + 100000.
    EXPECT_EQ(ScanAll(byHex), (std::vector<int64_t>{0}));
    opts.HexString = false;
    opts.SetFindText("MZ");
    HexSearchPattern text = MakeHexSearchPattern(opts);
    FileScanner byText(path.c_str(), reinterpret_cast<const char*>(text.bytes), text.length,
                       text.mode);
    EXPECT_EQ(ScanAll(byText), (std::vector<int64_t>{0, 100004}));
    EXPECT_TRUE(text.textPane);
}

}  // namespace
