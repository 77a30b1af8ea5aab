// Entry of the GUI test programs: one QApplication for the whole run, on the
// platform chosen by QT_QPA_PLATFORM (offscreen under ctest), inside a
// temporary home.
#include <QApplication>

#include <gtest/gtest.h>

#include "support/TestHome.h"

int main(int argc, char** argv) {
    const TestHome home;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
