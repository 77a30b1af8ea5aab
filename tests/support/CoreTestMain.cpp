// Entry of the core test programs: the tests run inside a temporary home.
#include <gtest/gtest.h>

#include "support/TemporaryHome.h"

namespace {

// Made before every other static object, so a test's own static home,
// where one sets it up, still takes its place.
const TemporaryHome kHome __attribute__((init_priority(kTemporaryHomePriority)));

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
