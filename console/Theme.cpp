#include "Theme.h"

#include "NoFocusStyle.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QWidget>

// The sheets live in a static library; naming its resource initialiser here keeps the linker from
// dropping them, and registers them before the first read. It must stay outside any namespace.
static void registerThemeResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(themes);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

bool highlightDisabled = false;

// Each sheet opens with a comment naming it and keeps its focus rules between these two markers.
const QRegularExpression kSheetName(QStringLiteral("^/\\*\\s*(StyleBook[12])\\b"));
const QRegularExpression kFocusSection(
    QStringLiteral("/\\* focus-highlight: begin \\*/.*?/\\* focus-highlight: end \\*/"),
    QRegularExpression::DotMatchesEverythingOption);

QString readSheet(const QString& name) {
    registerThemeResources();
    QFile file(QStringLiteral(":/themes/%1.qss").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString withoutFocusRules(QString sheet) {
    return sheet.remove(kFocusSection);
}

} // namespace

QString styleSheetForTheme(int tag) {
    if (tag == 2)
        return {};
    const QString sheet =
        readSheet(tag == 1 ? QStringLiteral("StyleBook1") : QStringLiteral("StyleBook2"));
    return highlightDisabled ? withoutFocusRules(sheet) : sheet;
}

void applyColourTheme(QWidget* window, int tag) {
    // Qt keeps a widget's own palette aside only when it polishes it under a sheet; two sheets in
    // a row on a window not yet polished would make the first sheet's colours its "own", and they
    // would stay when the sheet is taken away.
    window->ensurePolished();
    window->setStyleSheet(styleSheetForTheme(tag));
}

QString appliedStyleBook(const QWidget* window) {
    return kSheetName.match(window->styleSheet()).captured(1);
}

void disableFocusHighlight() {
    if (highlightDisabled)
        return;
    highlightDisabled = true;
    QApplication::setStyle(new NoFocusStyle(QApplication::style()->name()));
    for (QWidget* widget : QApplication::allWidgets()) {
        if (!appliedStyleBook(widget).isEmpty())
            widget->setStyleSheet(withoutFocusRules(widget->styleSheet()));
    }
}

bool focusHighlightDisabled() {
    return highlightDisabled;
}
