// Helpers of the global-search tests: a temporary tree to build files in,
// and running an outside program to compare with.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "grep/FileList.h"
#include "grep/HermeticEnvironment.h"
#include "grep/MatchList.h"
#include "support/TempDir.h"

using Texts = std::vector<std::string>;

// Lowers the file list's capacity for the lifetime of the object.
class CapacityOverride {
public:
    explicit CapacityOverride(size_t paths) { SetFileListCapacityForTesting(paths); }
    CapacityOverride(const CapacityOverride&) = delete;
    CapacityOverride& operator=(const CapacityOverride&) = delete;
    ~CapacityOverride() { SetFileListCapacityForTesting(0); }
};

inline Texts Strings(const PathList& paths) {
    Texts texts;
    for (size_t i = 0; i < paths.size(); ++i) {
        texts.emplace_back(paths[i]);
    }
    return texts;
}

// The entries of list as the results window shows them, with root and the
// '/' after it cut from the headers' paths.
inline Texts ShownTexts(const MatchList& list, const std::string& root) {
    Texts texts;
    for (const MatchEntry& e : list) {
        std::string text = EntryText(e);
        if (e.IsHeader() && e.bytes.starts_with(root + "/")) {
            text.erase(kHeaderPrefix, root.size() + 1);
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

// A temporary directory (removed with everything in it) to build files in,
// under $TMPDIR (or /tmp) unless a base is given.
class TestTree {
public:
    explicit TestTree(const std::string& base = {}) : root_(MakeTempDir("scrivo-test", base)) {
        if (root_.empty()) {
            std::perror("scrivo tests: no temporary directory");
            std::abort();
        }
    }
    TestTree(const TestTree&) = delete;
    TestTree& operator=(const TestTree&) = delete;
    ~TestTree() { Remove(); }

    const std::string& Root() const { return root_; }
    std::string Path(std::string_view rel) const { return root_ + "/" + std::string(rel); }

    // Writes bytes to rel, making the directories on the way.
    std::string Write(std::string_view rel, std::string_view bytes) const {
        const std::string path = Path(rel);
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            size_t done = 0;
            while (done < bytes.size()) {
                const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
                if (n <= 0) {
                    break;
                }
                done += static_cast<size_t>(n);
            }
            ::close(fd);
        }
        return path;
    }
    std::string Dir(std::string_view rel) const {
        const std::string path = Path(rel);
        std::error_code ignored;
        std::filesystem::create_directories(path, ignored);
        return path;
    }

private:
    // Gives the directories their rights back, never through a link (a link
    // may lead out of the tree), and removes everything.
    void Remove() const {
        std::error_code ignored;
        ::chmod(root_.c_str(), S_IRWXU);
        for (auto it = std::filesystem::recursive_directory_iterator(root_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (!it->is_symlink(ignored) && it->is_directory(ignored)) {
                ::chmod(it->path().c_str(), S_IRWXU);
            }
        }
        std::filesystem::remove_all(root_, ignored);
    }

    std::string root_;
};

// Whether every directory from dir up to the root lets others through.
inline bool OthersReach(std::string dir) {
    for (;;) {
        struct stat st {};
        if (::stat(dir.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) {
            return false;
        }
        const size_t slash = dir.rfind('/');
        if (slash == 0 || slash == std::string::npos) {
            return true;
        }
        dir.resize(slash);
    }
}

// A directory for temporary files that every user can reach, so that a
// child that gives up root's rights still sees the files: $TMPDIR (or
// /tmp), else /var/tmp, else /dev/shm; "" when none is.
inline std::string TempBaseOthersReach() {
    const char* tmp = std::getenv("TMPDIR");
    for (const std::string& base : {std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp"),
                                    std::string("/var/tmp"), std::string("/dev/shm")}) {
        if (OthersReach(base)) {
            return base;
        }
    }
    return {};
}

// Runs argv (argv[0] looked up in PATH) with LC_ALL=C and returns what it
// wrote to stdout; found is false when the program could not be started.
inline std::string RunCapture(const std::vector<std::string>& argv, bool* found = nullptr) {
    int pipeFds[2];
    if (found) {
        *found = false;
    }
    if (::pipe(pipeFds) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, STDERR_FILENO);
        ::setenv("LC_ALL", "C", 1);
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
        if (n <= 0) {
            break;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (found) {
        *found = pid > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
    }
    return out;
}
