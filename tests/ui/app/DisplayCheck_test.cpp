// The display check made before the toolkit starts.
#include "app/DisplayCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets environment variables for one test and restores them after.
class EnvScope {
public:
    // A null value removes the variable. Each call saves the value found at that moment, even if
    // the same name was set before.
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // Copied into a string before the change, because the pointer from getenv may not survive
        // a later setenv.
        saved_.push_back({name, old != nullptr ? std::optional<std::string>(old) : std::nullopt});
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvScope() {
        // Goes backwards so that the oldest saved value wins. If a variable is set twice, the
        // first value is restored over and then the original is put back last.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DisplayCheck, NoDisplayAtAllIsReported) {
    EnvScope env;
    env.Set("QT_QPA_PLATFORM", nullptr);
    env.Set("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    const std::optional<std::string> reason = MissingDisplayReason();
    ASSERT_TRUE(reason.has_value());
    EXPECT_NE(reason->find("DISPLAY"), std::string::npos);
}

TEST(DisplayCheck, DeadLocalDisplayIsReported) {
    EnvScope env;
    // Unset so that only DISPLAY can provide a display.
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("DISPLAY", ":4711");
    // A null entry leaves the platform unset, so the check must report the dead display both by
    // default and when xcb is asked for by name.
    for (const char* platform : {static_cast<const char*>(nullptr), "xcb"}) {
        env.Set("QT_QPA_PLATFORM", platform);
        const std::optional<std::string> reason = MissingDisplayReason();
        ASSERT_TRUE(reason.has_value());
        EXPECT_NE(reason->find(":4711"), std::string::npos);
    }
}

TEST(DisplayCheck, OtherPlatformsNeedNoDisplay) {
    EnvScope env;
    env.Set("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    // These Qt platforms draw without a display server, so the same two missing variables are no
    // reason to stop.
    for (const char* platform : {"offscreen", "minimal"}) {
        env.Set("QT_QPA_PLATFORM", platform);
        EXPECT_FALSE(MissingDisplayReason().has_value()) << platform;
    }
}

}  // namespace
