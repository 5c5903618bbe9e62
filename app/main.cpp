#include "Main.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    TForm9 Form9;
    Form9.show();
    return application.exec();
}
