/*
 * Builds a window from plain Qt widgets for themes to style, and supplies the helpers that show,
 * focus and measure it. The constructor stacks a panel of fixed height above a log that takes the
 * remaining space, while the controls inside the panel sit at fixed pixel positions. No signal is
 * connected here, so a click or a choice changes nothing beyond the widget itself. Qt parents own
 * the widgets, and the struct's pointers last only as long as its window.
 */
#include "ThemeStandIn.h"

#include <QComboBox>
#include <QFrame>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

QComboBox* addList(QWidget* panel, const QString& name, const QRect& geometry,
                   const QStringList& items) {
    auto* list = new QComboBox(panel);
    list->setObjectName(name);
    list->setGeometry(geometry);
    list->addItems(items);
    return list;
}

QPushButton* addButton(QWidget* panel, const QString& name, const QRect& geometry) {
    // The caption is the object name except for Button1, so the other button reads LogClear.
    auto* button = new QPushButton(name == QLatin1String("Button1") ? "Start" : name, panel);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

// Hands the colour menu back through the reference, since it is the one menu the struct keeps.
void addMenus(QMainWindow& window, QMenu*& colourMenu) {
    auto* menuBar = new QMenuBar(&window);
    menuBar->setObjectName("MenuBar1");
    window.setMenuBar(menuBar);
    QMenu* lineControl = menuBar->addMenu("LineControl");
    // The entries share no action group, so ticking one does not untick the others.
    for (const char* text : {"LF", "CR", "CR+LF"})
        lineControl->addAction(text)->setCheckable(true);
    colourMenu = menuBar->addMenu("Color");
    for (const char* text : {"Black", "Whilte", "Darc"})
        colourMenu->addAction(text)->setCheckable(true);
    menuBar->addMenu("About")->addAction("CopyRight");
}

} // namespace

ThemeStandIn::ThemeStandIn() {
    window.setObjectName("Form9");
    window.resize(660, 557);
    addMenus(window, colourMenu);
    auto* central = new QWidget(&window);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    panel = new QFrame(central);
    panel->setObjectName("Rectangle1");
    panel->setFixedHeight(89);
    // Rectangles are x, y, width, height: this list covers x 8 to 208 and the next starts at 216,
    // which leaves a gap of 7 pixels.
    driveList = addList(panel, "ComboBox1", {8, 16, 201, 22}, {"C Drive (/)"});
    portList = addList(panel, "ComboBox2", {216, 16, 433, 22}, {"COM1     :    Serial Port"});
    startButton = addButton(panel, "Button1", {8, 48, 201, 25});
    speedList = addList(panel, "ComboBox3", {216, 48, 193, 22}, {"9600", "57600", "115200"});
    clearButton = addButton(panel, "LogClear", {422, 48, 99, 22});
    log = new LogView(central);
    log->setObjectName("Memo1");
    log->setFont(standInLogFont());
    log->addLine({});
    layout->addWidget(panel);
    layout->addWidget(log);
    window.setCentralWidget(central);
}

QFont standInLogFont() {
    QFont font("FixedSys");
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(14);
    return font;
}

bool showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, 5000);
}

void giveKeyboardFocus(QWidget* widget) {
    widget->setFocus(Qt::TabFocusReason);
    // A Tab press marks its window like this; setFocus alone does not.
    widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
}

int pixelsNear(const QImage& image, const QColor& colour, int tolerance) {
    // One known layout of 32 bits a pixel is what lets a scan line be read as QRgb below, whatever
    // format the image came in.
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            // The whole condition adds 1 or 0. With a tolerance of 6 and a wanted red of 100, reds
            // from 94 to 106 pass, but green and blue must pass too.
            count += std::abs(qRed(line[x]) - colour.red()) <= tolerance &&
                     std::abs(qGreen(line[x]) - colour.green()) <= tolerance &&
                     std::abs(qBlue(line[x]) - colour.blue()) <= tolerance;
        }
    }
    return count;
}
