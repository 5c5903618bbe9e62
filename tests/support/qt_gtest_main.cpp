// Every test program runs with a QApplication on the offscreen platform, so the real window and
// its widgets can be built without a display. A fixture that cannot build its part of the
// made-up machine fails the test it serves, and the test goes on to its own checks.

#include "FixtureFailure.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale::c());
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    setFixtureFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    return RUN_ALL_TESTS();
}
