// The Orca check's test program: its desktop comes up first, since the application's platform
// (xcb) and accessibility bridge connect to the display and bus that the environment names when
// the application is made. The rest is as in every test program.

#include "FixtureFailure.h"
#include "HeadlessDesktop.h"
#include "OrcaCheck.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    HeadlessDesktop desktop;
    QLocale::setDefault(QLocale::c());
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    setFixtureFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    OrcaCheck::useDesktop(&desktop);
    return RUN_ALL_TESTS();
}
