// A text file four times larger than the memory of the control group its
// editor runs in: a child process in a group of its own opens it (backed by
// the file, since it cannot be held), counts its lines, reads its last line
// and one in the middle, edits that one and saves the file; the file saved
// is the one expected byte for byte, and the group never ran out of memory.
// Skipped where no memory control group can be made (not root, no memory
// controller) and in the sanitizer build, whose own memory says nothing of
// the editor's.
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/HermeticHome.h"
#include "support/TempDir.h"
#include "text/TextDocument.h"
#include "ui/app/MemoryCgroup.h"

namespace {

constexpr int64_t kGroupLimit = int64_t{96} << 20;
constexpr int64_t kFileBytes = 4 * kGroupLimit;
constexpr const char* kEdit = "EDITED IN THE MIDDLE ";
constexpr long kTmpfsMagic = 0x01021994;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Line i of the generated log: a number and up to 150 more characters, all
// different from line to line.
std::string LogLine(uint64_t i) {
    uint64_t x = i * 0x9E3779B97F4A7C15ULL + 1;
    std::string line = std::to_string(i) + " ";
    const size_t extra = static_cast<size_t>(x % 151);
    for (size_t k = 0; k < extra; ++k) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        line += static_cast<char>(' ' + x % 95);
    }
    return line;
}

// Writes the log of about bytes bytes (LF line ends, no line end after the
// last line) and the same log with kEdit before line edited; the number of
// lines.
uint64_t WriteLogs(const std::string& log, const std::string& expected, int64_t bytes,
                   uint64_t& edited) {
    // The lines first counted, so the middle one is known while writing.
    uint64_t lines = 0;
    for (int64_t size = 0; size < bytes; ++lines) {
        size += static_cast<int64_t>(LogLine(lines).size()) + 1;
    }
    edited = lines / 2;
    std::ofstream a(log, std::ios::binary | std::ios::trunc);
    std::ofstream b(expected, std::ios::binary | std::ios::trunc);
    for (uint64_t i = 0; i < lines; ++i) {
        const std::string line = LogLine(i) + (i + 1 < lines ? "\n" : "");
        a << line;
        b << (i == edited ? kEdit : "") << line;
    }
    return a.good() && b.good() ? lines : 0;
}

// What the child found, read back from its pipe.
struct Findings {
    bool backed = false;
    int64_t lines = 0;
    std::string last;
    std::string middle;
    bool saved = false;
    int64_t peakKb = 0;
};

void PutText(int fd, const std::string& text) {
    const std::string out = std::to_string(text.size()) + "\n" + text + "\n";
    [[maybe_unused]] const ssize_t n = ::write(fd, out.data(), out.size());
}

int64_t PeakKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stoll(line.substr(6));
        }
    }
    return -1;
}

// The child: joins the group, opens, reads, edits and saves, and writes
// what it found to fd.
[[noreturn]] void Child(const std::string& group, const std::string& log, const std::string& out,
                        uint64_t edited, int fd) {
    if (!memcg::WriteText(group + "/cgroup.procs", std::to_string(::getpid()))) {
        ::_exit(3);
    }
    FileOutcome outcome;
    std::unique_ptr<TextDocument> doc = TextDocument::Load(log, outcome);
    if (!doc) {
        ::_exit(4);
    }
    while (doc->TakeIndexed()) {
        doc->WaitIndexed(10);
    }
    const auto middle = static_cast<int32_t>(edited);
    const char* last = doc->Line(doc->LineCount() - 1);
    PutText(fd, doc->IsFileBacked() ? "backed" : "loaded");
    PutText(fd, std::to_string(doc->LineCount()));
    PutText(fd, last ? last : "");
    const char* mid = doc->Line(middle);
    PutText(fd, mid ? mid : "");
    const bool saved = doc->InsertText(middle, 0, kEdit) && doc->Save(out, LineEnd::Lf).Ok();
    PutText(fd, saved ? "saved" : "not saved");
    PutText(fd, std::to_string(PeakKb()));
    ::_exit(0);
}

bool ReadText(std::FILE* in, std::string& text) {
    size_t size = 0;
    if (std::fscanf(in, "%zu", &size) != 1 || std::fgetc(in) != '\n') {
        return false;
    }
    text.resize(size);
    return std::fread(text.data(), 1, size, in) == size && std::fgetc(in) == '\n';
}

Findings ReadFindings(int fd) {
    Findings found;
    std::FILE* in = ::fdopen(fd, "r");
    std::string backed;
    std::string lines;
    std::string saved;
    std::string peak;
    if (in != nullptr && ReadText(in, backed) && ReadText(in, lines) && ReadText(in, found.last) &&
        ReadText(in, found.middle) && ReadText(in, saved) && ReadText(in, peak)) {
        found.backed = backed == "backed";
        found.lines = std::stoll(lines);
        found.saved = saved == "saved";
        found.peakKb = std::stoll(peak);
    }
    if (in != nullptr) {
        std::fclose(in);
    }
    return found;
}

int64_t ReadNumber(const std::string& path) {
    const std::string text = memcg::ReadText(path);
    return text.empty() || text.compare(0, 3, "max") == 0 ? -1 : std::stoll(text);
}

// The oom_kill count of a group: version 1 says it in memory.oom_control,
// version 2 in memory.events.
int64_t OomKills(const std::string& group, bool version2) {
    const std::string text =
        memcg::ReadText(group + (version2 ? "/memory.events" : "/memory.oom_control"));
    const size_t at = text.find("oom_kill ");
    return at == std::string::npos ? 0 : std::stoll(text.substr(at + 9));
}

// What wc -l says of path.
int64_t WcLines(const std::string& path) {
    std::FILE* wc = ::popen(("wc -l < " + path).c_str(), "r");
    long long count = -1;
    if (wc != nullptr) {
        if (std::fscanf(wc, "%lld", &count) != 1) {
            count = -1;
        }
        ::pclose(wc);
    }
    return count;
}

TEST(LargeFile, FourTimesTheMemoryOfItsGroupOpensReadsEditsAndSaves) {
    if (kSanitized) {
        GTEST_SKIP() << "the sanitizer's own memory says nothing of the editor's";
    }
    bool version2 = false;
    const std::string parent = memcg::OwnGroupDir(version2);
    if (parent.empty()) {
        GTEST_SKIP() << "no memory control group is mounted for this process";
    }
    const std::string group = parent + "/scrivo-large-" + std::to_string(::getpid());
    if (::mkdir(group.c_str(), 0755) != 0) {
        GTEST_SKIP() << "cannot create a memory control group under " << parent;
    }
    struct GroupGone {
        std::string dir;
        ~GroupGone() { ::rmdir(dir.c_str()); }
    } gone{group};
    ASSERT_TRUE(memcg::WriteText(group + (version2 ? "/memory.max" : "/memory.limit_in_bytes"),
                                 std::to_string(kGroupLimit)));
    // The files on a disk: a file system in memory would count what the
    // child writes against its group.
    TempDir dir;
    struct statfs fs {};
    if (::statfs(dir.Path().c_str(), &fs) == 0 && fs.f_type == kTmpfsMagic) {
        GTEST_SKIP() << "the temporary directory lies in memory";
    }
    const std::string log = dir.File("log.txt");
    const std::string expected = dir.File("expected.txt");
    const std::string out = dir.File("saved.txt");
    uint64_t edited = 0;
    const uint64_t lines = WriteLogs(log, expected, kFileBytes, edited);
    ASSERT_GT(lines, 0u);

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        Child(group, log, out, edited, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    const Findings found = ReadFindings(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the child was ended by signal " << WTERMSIG(status);
    ASSERT_EQ(WEXITSTATUS(status), 0);

    EXPECT_TRUE(found.backed) << "the file fits into the group after all";
    // wc -l counts the line ends, and the last line has none.
    EXPECT_EQ(found.lines, WcLines(log) + 1);
    EXPECT_EQ(found.lines, static_cast<int64_t>(lines));
    EXPECT_EQ(found.last, LogLine(lines - 1));
    EXPECT_EQ(found.middle, LogLine(edited));
    EXPECT_TRUE(found.saved);
    EXPECT_EQ(std::system(("cmp -s " + out + " " + expected).c_str()), 0)
        << "the saved file differs from the one expected";
    const int64_t peak =
        ReadNumber(group + (version2 ? "/memory.peak" : "/memory.max_usage_in_bytes"));
    if (peak >= 0) {
        EXPECT_LE(peak, kGroupLimit);
    }
    EXPECT_EQ(OomKills(group, version2), 0);
    EXPECT_LT(found.peakKb * 1024, kGroupLimit) << "the child's own memory";
    std::printf(
        "%llu lines, %lld bytes; the child's peak %lld KiB, the group's %lld bytes of %lld\n",
        static_cast<unsigned long long>(lines), static_cast<long long>(kFileBytes),
        static_cast<long long>(found.peakKb), static_cast<long long>(peak),
        static_cast<long long>(kGroupLimit));
}

}  // namespace
