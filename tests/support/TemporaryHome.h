// A home of the test program's own: a temporary directory that holds HOME
// and every XDG and program directory for the whole run, so nothing a test
// runs (the toolkit, the editor as a child process) writes into the user's.
#pragma once

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/TempDir.h"

// The construction priority of the test programs' home: the first one a
// program may use.
inline constexpr int kTemporaryHomePriority = 101;

class TemporaryHome {
public:
    TemporaryHome() {
        root_ = MakeTempDir("scrivo-test-home");
        if (root_.empty()) {
            std::perror("scrivo tests: no temporary home");
            std::exit(EXIT_FAILURE);
        }
        Set("HOME", "");
        Set("XDG_CONFIG_HOME", "/config");
        Set("XDG_DATA_HOME", "/data");
        Set("XDG_CACHE_HOME", "/cache");
        Set("XDG_RUNTIME_DIR", "/runtime");
        Set("SCRIVO_HOME", "/scrivo");
    }
    ~TemporaryHome() {
        // A forked child that ends through exit() leaves the home to the
        // process that made it.
        if (getpid() != owner_) {
            return;
        }
        nftw(root_.c_str(), RemoveEntry, kOpenDirs, FTW_DEPTH | FTW_PHYS);
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

private:
    static constexpr int kOpenDirs = 16;
    static constexpr mode_t kPrivateDir = 0700;

    // Each directory exists, private to the user as the runtime directory
    // must be.
    void Set(const char* name, const char* below) {
        const std::string path = root_ + below;
        mkdir(path.c_str(), kPrivateDir);
        setenv(name, path.c_str(), 1);
    }

    static int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
        std::remove(path);
        return 0;
    }

    std::string root_;
    pid_t owner_ = getpid();
};
