// scrivo-bench text commands: load, save, and the generator of large texts.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchCommand.h"
#include "text/TextFile.h"

namespace {

// Three commands of the benchmark program: one loads a text, one loads it and writes it out again,
// and one makes a text of a wanted size. The first two go through Load, which fills the caller's
// store, prints the counts to stdout and the time to stderr. The generator draws its characters,
// line lengths and cut positions from one seeded state, so equal arguments give equal files. The
// commands return 0 on success, 1 when the work fails and 2 when the arguments are wrong.
constexpr size_t kMaxLineChars = 300;
constexpr size_t kLongestGeneratedLine = 32000;
constexpr size_t kPoolBytes = 1 << 20;  // random characters that lines are cut from
constexpr size_t kOutBuffer = 4 << 20;  // generator output buffer
constexpr int kPrintableFirst = 32;
constexpr int kPrintableCount = 95;

using bench::Clock;
using bench::MsSince;

// The caller owns the store that comes back, and traits may be null when the line-end rule is of
// no interest. On failure the status and reason go to stderr and the result is false.
bool Load(const char* file, std::unique_ptr<LineStore>& store, TextTraits* traits = nullptr) {
    int32_t longest = 0;
    const auto start = Clock::now();
    FileOutcome outcome;
    if (!LoadText(file, store, longest, traits, &outcome)) {
        std::fprintf(stderr, "load %s failed: status %d %s\n", file, outcome.status,
                     ReasonText(outcome));
        return false;
    }
    std::printf("lines %d longest %d\n", store->Count(), longest);
    std::fprintf(stderr, "load: %.1f ms\n", MsSince(start));
    return true;
}

int LoadCommand(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    std::unique_ptr<LineStore> store;
    return Load(argv[1], store) ? 0 : 1;
}

int SaveCommand(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    std::unique_ptr<LineStore> store;
    TextTraits traits;
    // The traits must come from this load, since the save below takes its line-end rule from them.
    if (!Load(argv[1], store, &traits)) {
        return 1;
    }
    const auto start = Clock::now();
    // By the document's line-end rule, as the editor saves it.
    FileOutcome outcome;
    if (!SaveText(argv[2], store.get(), nullptr, traits.lineEnd, &outcome)) {
        std::fprintf(stderr, "save %s failed: status %d %s\n", argv[2], outcome.status,
                     ReasonText(outcome));
        return 1;
    }
    std::fprintf(stderr, "save: %.1f ms\n", MsSince(start));
    return 0;
}

// Steps the caller's state in place and returns a multiplied copy; the product is not fed back. A
// state of 0 would stay 0 and give nothing but zeros.
uint64_t Next(uint64_t& x) {
    // xorshift64*: fast, and the same sequence on every machine.
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    return x * 0x2545F4914F6CDD1DULL;
}

// A write may take fewer bytes than asked, so the loop moves on by what was taken until nothing is
// left. A length of 0 succeeds without a call.
bool WriteAll(int fd, const char* data, size_t len) {
    while (len > 0) {
        const ssize_t n = ::write(fd, data, len);
        if (n <= 0) {
            return false;
        }
        data += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

// Writes exactly BYTES bytes of CR LF lines of 0 .. MAXLINE (300 unless
// given) printable characters. A line's length is the smaller of two uniform
// draws, so short lines are common as in logs: about 10 million lines per GiB
// with the default.
int GenTextCommand(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        return 2;
    }
    const uint64_t total = std::strtoull(argv[2], nullptr, 10);
    // The added 1 keeps seed 0 usable: it starts from state 1 rather than 0.
    uint64_t state = std::strtoull(argv[3], nullptr, 10) * 0x9E3779B97F4A7C15ULL + 1;
    const size_t maxLine = argc == 5 ? std::strtoul(argv[4], nullptr, 10) : kMaxLineChars;
    // Text that is not a number parses as 0 and ends here too, before OUT is opened and emptied.
    if (maxLine == 0 || maxLine > kLongestGeneratedLine) {
        return 2;
    }
    // A cut may start at the last offset, kPoolBytes - 1, and run for maxLine characters, hence
    // the extra maxLine at the end.
    std::vector<char> pool(kPoolBytes + maxLine);
    for (auto& c : pool) {
        c = static_cast<char>(kPrintableFirst + Next(state) % kPrintableCount);
    }
    const int fd = ::open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    // The flush test comes after a line is added, so a line can start at kOutBuffer - 1 and still
    // needs room for maxLine characters and CR LF.
    std::vector<char> out(kOutBuffer + maxLine + 2);
    size_t used = 0;
    uint64_t written = 0;
    bool ok = true;
    while (ok && written + used < total) {
        const uint64_t left = total - written - used;
        const uint64_t r = Next(state);
        // The low and the high half of one random number serve as the two draws, each from 0 to
        // maxLine.
        size_t len = std::min(r % (maxLine + 1), (r >> 32) % (maxLine + 1));
        // With maxLine 300 and 302 bytes left, the line gets 300 characters and CR LF, which ends
        // the file exactly. With 303 left, a drawn line of 300 leaves one byte, which the next
        // round fills with a lone LF.
        if (left <= maxLine + 2) {
            len = left >= 2 ? left - 2 : 0;  // the last line fills the file up
        }
        std::memcpy(out.data() + used, pool.data() + (r >> 20) % kPoolBytes, len);
        used += len;
        if (left >= 2) {
            out[used++] = '\r';
            out[used++] = '\n';
        } else {
            out[used++] = '\n';
        }
        if (used >= kOutBuffer) {
            ok = WriteAll(fd, out.data(), used);
            written += used;
            used = 0;
        }
    }
    // Writes what the last flush left over; for BYTES 0 that is nothing, and the file stays empty.
    ok = ok && WriteAll(fd, out.data(), used);
    // The close stands first so that it runs even after a failed write, and its own error makes
    // the command fail as well.
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}

}  // namespace

SCRIVO_BENCH_COMMAND(kLoadCommand, "load",
                     "load FILE          load a text file, print lines and longest line",
                     LoadCommand);
SCRIVO_BENCH_COMMAND(kSaveCommand, "save", "save FILE OUT      load FILE, then save it to OUT",
                     SaveCommand);
SCRIVO_BENCH_COMMAND(kGenTextCommand, "gentext",
                     "gentext OUT BYTES SEED [MAXLINE]  write a CR LF text of BYTES bytes",
                     GenTextCommand);
