/*
 * Names the application, then shows one form until the event loop ends.
 */
#include "Main.h"
#include "DesktopIdentity.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    introduceToDesktop();
    TForm9 Form9;
    Form9.show();
    return application.exec();
}
