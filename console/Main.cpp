#include "Main.h"

TForm9::TForm9(QWidget* parent) : QMainWindow(parent) { setObjectName(QStringLiteral("Form9")); }
