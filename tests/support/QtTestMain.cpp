// Entry of the GUI test programs: one QApplication for the whole run, on the
// platform chosen by QT_QPA_PLATFORM (offscreen under ctest), inside a
// temporary home.
#include <QApplication>

#include <gtest/gtest.h>

#include "support/TemporaryHome.h"

namespace {

// Made before every other static object, so a test's own static home,
// where one sets it up, still takes its place.
const TemporaryHome kHome __attribute__((init_priority(kTemporaryHomePriority)));

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
