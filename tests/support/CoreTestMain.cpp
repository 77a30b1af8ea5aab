// Entry of the core test programs: the tests run inside a temporary home.
#include <gtest/gtest.h>

#include "support/TestHome.h"

int main(int argc, char** argv) {
    const TestHome home;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
