// Helpers of the global-search tests: a temporary tree to build files in,
// and running an outside program to compare with.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "grep/HermeticEnvironment.h"
#include "support/TempDir.h"

// A temporary directory (removed with everything in it) to build files in.
class TestTree {
public:
    const std::string& Root() const { return dir_.Path(); }
    std::string Path(std::string_view rel) const { return dir_.Path() + "/" + std::string(rel); }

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
    TempDir dir_;
};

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
