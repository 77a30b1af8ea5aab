// Every run of the global-search tests gets its own HOME and XDG and
// settings directories, so nothing it starts reads or writes the user's.
// Including this header registers the environment once per test program.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/TempDir.h"

namespace grep_test {

class HermeticEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        home_ = MakeTempDir("scrivo-grep-home", "/tmp");
        if (home_.empty()) {
            return;
        }
        for (const char* sub : {"config", "runtime", "settings", "data"}) {
            std::filesystem::create_directories(home_ + "/" + sub);
        }
        ::setenv("HOME", home_.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home_ + "/config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (home_ + "/runtime").c_str(), 1);
        ::setenv("SCRIVO_HOME", (home_ + "/settings").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home_ + "/data").c_str(), 1);
    }
    void TearDown() override {
        std::error_code ignored;
        if (!home_.empty()) {
            std::filesystem::remove_all(home_, ignored);
        }
    }

private:
    std::string home_;
};

inline ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new HermeticEnvironment);

}  // namespace grep_test
