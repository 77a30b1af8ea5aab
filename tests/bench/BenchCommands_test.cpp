// scrivo-bench as the benchmarks run it, so that they time what a user gets:
// a save keeps a file's line ends as the editor does (a corpus of real files
// comes back byte for byte), and a print writes a new PDF file only, whole,
// or fails and leaves none.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/FileBytes.h"
#include "support/TempDir.h"

namespace {

constexpr size_t kCorpusFiles = 600;
constexpr size_t kLongestLine = 32000;  // longer lines make a file no text
constexpr const char* kCorpusRoot = "/usr/include";
constexpr const char* kMemoryDir = "/dev/shm";

// scrivo-bench beside the tests folder of the build; empty when it is not
// built (the sanitizer build makes no benchmarks).
std::string BenchProgram() {
    char self[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        return {};
    }
    std::string path(self, static_cast<size_t>(n));
    path = path.substr(0, path.rfind('/'));
    path = path.substr(0, path.rfind('/')) + "/bench/scrivo-bench";
    return ::access(path.c_str(), X_OK) == 0 ? path : std::string();
}

// Runs scrivo-bench with args, its files limited to sizeLimit bytes (as a
// full disk would: a write past it fails with EFBIG). Its exit code, or -1
// when it did not end normally; output gets what it wrote to stdout.
int RunBench(const std::vector<std::string>& args, std::string* output = nullptr,
             rlim_t sizeLimit = RLIM_INFINITY) {
    int out[2];
    if (::pipe(out) != 0) {
        return -1;
    }
    const std::string program = BenchProgram();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{sizeLimit, sizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(out[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    if (output != nullptr) {
        *output = text;
    }
    return WEXITSTATUS(status);
}

// A text whose line ends the save rule writes back as they were: all LF
// (or none), or all CR LF; and that loads as text.
bool KeepsItsLineEnds(const std::string& bytes) {
    if (bytes.empty() || bytes.find('\0') != std::string::npos) {
        return false;
    }
    const bool crlf = bytes.find('\r') != std::string::npos;
    size_t lineStart = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) {
            return false;
        }
        if (bytes[i] == '\n') {
            if (crlf && (i == 0 || bytes[i - 1] != '\r')) {
                return false;
            }
            if (i - lineStart > kLongestLine) {
                return false;
            }
            lineStart = i + 1;
        }
    }
    return bytes.size() - lineStart <= kLongestLine;
}

class BenchCommands : public ::testing::Test {
protected:
    void SetUp() override {
        if (BenchProgram().empty()) {
            GTEST_SKIP() << "scrivo-bench is not built";
        }
        // In memory where that is possible: 600 saves, each synced.
        dir_ = MakeTempDir("scrivo-bench", ::access(kMemoryDir, W_OK) == 0 ? kMemoryDir : "");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { RemoveTempDir(dir_); }

    std::string dir_;
};

TEST_F(BenchCommands, SavedFilesOfACorpusComeBackByteForByte) {
    if (!std::filesystem::is_directory(kCorpusRoot)) {
        GTEST_SKIP() << kCorpusRoot << " is missing: no corpus to save";
    }
    std::vector<std::string> paths;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(
             kCorpusRoot, std::filesystem::directory_options::skip_permission_denied, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && !it->is_symlink(ec)) {
            paths.push_back(it->path().string());
        }
    }
    std::sort(paths.begin(), paths.end());
    // One file with CR LF line ends too, which none of the headers has.
    const std::string dos = dir_ + "/dos.txt";
    WriteAll(dos, "first line\r\n\tsecond\r\n\r\nlast, without a line end");
    std::vector<std::string> corpus{dos};
    for (const std::string& path : paths) {
        if (corpus.size() == kCorpusFiles) {
            break;
        }
        if (KeepsItsLineEnds(ReadAll(path))) {
            corpus.push_back(path);
        }
    }
    if (corpus.size() < kCorpusFiles) {
        std::printf("only %zu files of %s could be saved\n", corpus.size(), kCorpusRoot);
    }
    const std::string saved = dir_ + "/saved";
    size_t differing = 0;
    for (const std::string& path : corpus) {
        std::filesystem::remove(saved);
        ASSERT_EQ(RunBench({"save", path, saved}), 0) << path;
        if (ReadAll(saved) != ReadAll(path)) {
            ADD_FAILURE() << path << " came back with other bytes";
            if (++differing == 5) {
                break;
            }
        }
    }
}

TEST_F(BenchCommands, APrintGoesToANewWholePdfFileOrNone) {
    const std::string text = dir_ + "/text.txt";
    WriteAll(text, "one line\nand another\n");
    const std::string pdf = dir_ + "/out.pdf";
    std::string said;
    ASSERT_EQ(RunBench({"print", text, pdf}, &said), 0);
    EXPECT_EQ(said, "pages 1 lines 3\n");
    const std::string printed = ReadAll(pdf);
    EXPECT_EQ(printed.rfind("%PDF", 0), 0u);

    // Never over an existing file, never through a link.
    EXPECT_EQ(RunBench({"print", text, pdf}, &said), 1);
    EXPECT_EQ(ReadAll(pdf), printed);
    const std::string victim = dir_ + "/victim";
    WriteAll(victim, "not a PDF file");
    ASSERT_EQ(::symlink(victim.c_str(), (dir_ + "/link.pdf").c_str()), 0);
    EXPECT_EQ(RunBench({"print", text, dir_ + "/link.pdf"}, &said), 1);
    EXPECT_EQ(ReadAll(victim), "not a PDF file");

    // A disk that takes nothing, or only the first few thousand bytes.
    for (const rlim_t room : {rlim_t{0}, rlim_t{4096}}) {
        const std::string full = dir_ + "/full.pdf";
        EXPECT_EQ(RunBench({"print", text, full}, &said, room), 1) << room << " bytes";
        EXPECT_EQ(said, "") << room << " bytes";
        EXPECT_FALSE(std::filesystem::exists(full)) << room << " bytes";
    }
}

}  // namespace
