// A temporary home for a whole core test program: HOME, XDG_CONFIG_HOME,
// XDG_RUNTIME_DIR and SCRIVO_HOME point into it, so nothing a test runs (a
// kept copy of a save in place, a settings file) reaches the real user's
// files. Include it from one source file of a test folder.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace hermetic {

class HomeEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        root_ = MakeTempDir("home");
        ASSERT_FALSE(root_.empty());
        // Sticky and open to all: tests that become another user still find
        // a settings directory they may write.
        constexpr mode_t kShared = 01777;
        for (const char* sub : {"/home", "/config", "/run", "/scrivo"}) {
            const std::string dir = root_ + sub;
            ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
            ASSERT_EQ(::chmod(dir.c_str(), kShared), 0);
        }
        ::setenv("HOME", (root_ + "/home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
        ::setenv("SCRIVO_HOME", (root_ + "/scrivo").c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

private:
    std::string root_;
};

inline ::testing::Environment* const kHome =
    ::testing::AddGlobalTestEnvironment(new HomeEnvironment);

}  // namespace hermetic
