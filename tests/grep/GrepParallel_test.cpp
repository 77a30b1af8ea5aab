// The run on a pool of threads against the run on one: on a generated tree
// of thousands of files (nested directories, links back up the tree and to
// its root, binary files, files and directories that cannot be read, files
// with hundreds of matching lines) every list, counter and limit is the same
// whatever the number of threads, the list limit included.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "GrepTestSupport.h"
#include "grep/FileList.h"
#include "grep/GrepOptions.h"
#include "grep/GrepRun.h"

namespace {

constexpr uid_t kNobody = 65534;

// Runs fn in a child process and returns what it returned; a child of root
// becomes an ordinary user first, so that the files made unreadable are
// unreadable to it. "" when the child failed.
std::string InChildAsUser(const std::function<std::string()>& fn) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(1);
        }
        const std::string out = fn();
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) {
                ::_exit(1);
            }
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[65536];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) {
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return {};
    }
    return out;
}

// Everything a run gives, as text: result, counters, what it left out, then
// the entries one a line.
std::string Dump(GrepOptions opts, unsigned threads) {
    opts.scanThreads = threads;
    GrepRunState state;
    const GrepRunResult r = RunGrep(opts, state);
    const GrepLeftOut& l = r.leftOut;
    std::string out = "code " + std::to_string(r.code) + " scanned " +
                      std::to_string(r.filesScanned) + " entries " + std::to_string(r.entries) +
                      " selected " + std::to_string(state.filesSelected.load()) + " done " +
                      std::to_string(state.filesDone.load()) + " matches " +
                      std::to_string(state.matches.load()) + " full " +
                      std::to_string(state.listFull.load()) + "\nleft out " +
                      std::to_string(l.unreadableFiles) + " " + std::to_string(l.unreadableDirs) +
                      " " + std::to_string(l.notSearched) + " " + LeftOutText(l) + "\n";
    for (const MatchEntry& e : r.list) {
        out += EntryText(e);
        out += '\n';
    }
    return out;
}

// The tree: 60 directories up to five deep with about 3,000 files between
// them; every 97th file binary, every 131st unreadable, every 17th
// directory unreadable, links back up and to the root, and 40 files with
// 500 lines that hold "needle" each (20,000 in all, beyond the list's
// limit).
class ParallelTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() == 0 && TempBaseOthersReach().empty()) {
            GTEST_SKIP() << "no temporary directory an ordinary user can reach";
        }
        tree_ = std::make_unique<TestTree>(::geteuid() == 0 ? TempBaseOthersReach() : "");
        TestTree& tree = *tree_;
        std::mt19937 rng(11);
        std::vector<std::string> dirs = {""};
        for (int d = 1; d < 60; ++d) {
            const std::string& parent = dirs[rng() % dirs.size()];
            if (std::count(parent.begin(), parent.end(), '/') >= 5) {
                continue;
            }
            dirs.push_back(parent + "d" + std::to_string(d) + "/");
            tree.Dir(dirs.back());
        }
        std::uniform_int_distribution<int> lines(0, 40);
        for (int f = 0; f < 3000; ++f) {
            const std::string name =
                dirs[static_cast<size_t>(f) % dirs.size()] + "f" + std::to_string(f) + ".txt";
            std::string bytes;
            if (f % 75 == 0) {
                for (int k = 0; k < 500; ++k) {
                    bytes += "line " + std::to_string(k) + " needle\n";
                }
            } else {
                const int n = lines(rng);
                for (int k = 0; k < n; ++k) {
                    bytes += (rng() % 7 == 0 ? "a Needle and a rare one\n" : "hay hay\n");
                }
            }
            if (f % 97 == 0) {
                bytes.insert(bytes.size() / 2, std::string("\0rare\0", 6));
            }
            const std::string path = tree.Write(name, bytes);
            if (f % 131 == 0) {
                ::chmod(path.c_str(), 0);
            }
        }
        for (size_t d = 1; d < dirs.size(); ++d) {
            const std::string link = tree.Path(dirs[d] + "up");
            const bool deep = std::count(dirs[d].begin(), dirs[d].end(), '/') >= 2;
            ::symlink(d % 2 == 0 || !deep ? ".." : "../..", link.c_str());
            if (d % 17 == 0) {
                ::chmod(tree.Path(dirs[d]).c_str(), 0);
            }
        }
        ::symlink(tree.Root().c_str(), tree.Path("d1/root").c_str());
        ::chmod(tree.Root().c_str(), 0755);

        opts_.directory = tree.Root();
        opts_.fileSpec = "*.txt";
        opts_.subdirectories = true;
        ASSERT_TRUE(ListSpecFiles(tree.Root(), opts_.fileSpec, opts_.chosenFiles));
        for (const std::string& sub : ListSubdirectories(tree.Root())) {
            if (sub != "..") {
                opts_.chosenDirs.push_back(sub);
            }
        }
    }

    // The dump of a run with the given threads, made as an ordinary user.
    std::string Run(const GrepOptions& opts, unsigned threads) {
        return InChildAsUser([&] { return Dump(opts, threads); });
    }

    std::unique_ptr<TestTree> tree_;
    GrepOptions opts_;
};

TEST_F(ParallelTest, EveryThreadCountGivesTheSequentialRun) {
    struct Case {
        const char* name;
        const char* text;
        bool filesOnly;
        bool caseSensitive;
        bool wholeWords;
        bool regex = false;
    };
    const Case cases[] = {
        {"rare text, raw files among them", "rare", false, true, false},
        {"folded whole words", "NEEDLE", false, false, true},
        {"files only", "needle", true, true, false},
        {"no text: every file listed", "", true, false, false},
        {"a regular expression, one pattern for every thread", "ra+re|N[a-z]{3}le", false, true,
         false, true},
    };
    for (const Case& c : cases) {
        GrepOptions opts = opts_;
        opts.searchText = c.text;
        opts.filesOnly = c.filesOnly;
        opts.caseSensitive = c.caseSensitive;
        opts.wholeWords = c.wholeWords;
        opts.regex = c.regex;
        const std::string sequential = Run(opts, 1);
        ASSERT_FALSE(sequential.empty()) << c.name;
        EXPECT_NE(sequential.find("code 0 "), std::string::npos) << c.name;
        // The unreadable directories are counted and named (and the files,
        // where a text is searched).
        EXPECT_NE(sequential.find("directories could not be read"), std::string::npos) << c.name;
        for (const unsigned threads : {2u, 5u, 16u}) {
            EXPECT_EQ(Run(opts, threads), sequential) << c.name << ", " << threads << " threads";
        }
    }
}

TEST_F(ParallelTest, TheListLimitStopsAtTheSameEntry) {
    GrepOptions opts = opts_;
    opts.searchText = "needle";
    opts.caseSensitive = true;
    const std::string sequential = Run(opts, 1);
    ASSERT_FALSE(sequential.empty());
    // The list stopped within a file: more than the limit of entries, the
    // files after it not searched and said so.
    EXPECT_NE(sequential.find(" full 1\n"), std::string::npos) << sequential.substr(0, 300);
    EXPECT_NE(sequential.find("the list of matches is full"), std::string::npos);
    for (const unsigned threads : {2u, 8u, 32u}) {
        EXPECT_EQ(Run(opts, threads), sequential) << threads << " threads";
    }
}

}  // namespace
