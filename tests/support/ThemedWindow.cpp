/*
 * Opens the real console window over a test mount table and hands out the controls that theme
 * tests look at. Some come from the window's own accessors, the others from a search by object
 * name.
 */
#include "ThemedWindow.h"

#include "LogView.h"

#include <QComboBox>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

template <typename Control> Control* control(const TForm9& form, const char* name) {
    auto* found = form.findChild<Control*>(QLatin1String(name));
    // An expectation, not an assertion, because a function that returns a value cannot use the
    // fatal kind. The failure is recorded and the caller still gets null.
    EXPECT_NE(found, nullptr) << "the window has no " << name;
    return found;
}

} // namespace

ThemedWindow::ThemedWindow() {
    // The mount table has to be the environment before the window is built, so that its
    // constructor already runs against it.
    mounts_.useAsEnvironment();
    form_ = std::make_unique<TForm9>();
}

QMenu* ThemedWindow::colourMenu() const {
    return control<QMenu>(*form_, "ColorMenu");
}

QFrame* ThemedWindow::panel() const {
    return control<QFrame>(*form_, "Rectangle1");
}

QComboBox* ThemedWindow::speedList() const {
    return form_->ComboBox3();
}

QPushButton* ThemedWindow::startButton() const {
    return form_->Button1();
}

LogView* ThemedWindow::log() const {
    return form_->Memo1();
}

bool showActive(QWidget& window) {
    window.show();
    // A hidden window cannot become active, so show comes first.
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, 5000);
}

void giveKeyboardFocus(QWidget* widget) {
    widget->setFocus(Qt::TabFocusReason);
    // A Tab press marks its window like this; setFocus alone does not.
    widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
}

int pixelsNear(const QImage& image, const QColor& colour, int tolerance) {
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    // The loops run over stored pixels, so an image grabbed at a device pixel ratio of 2 counts
    // about four times as many for the same area.
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            count += std::abs(qRed(line[x]) - colour.red()) <= tolerance &&
                     std::abs(qGreen(line[x]) - colour.green()) <= tolerance &&
                     std::abs(qBlue(line[x]) - colour.blue()) <= tolerance;
        }
    }
    return count;
}
