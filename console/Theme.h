#pragma once

// The window's colour themes and the application-wide switch of the focus highlight. A theme is a
// Qt style sheet compiled in as a resource and set on the window, so the window's menus, combo box
// pop-ups, message boxes and tooltips (all children of the window) take it too.

#include <QString>

class QWidget;

// Returns the style sheet of colour theme `tag`: 1 StyleBook1 ("Darc"), 2 none, i.e. "" (the
// platform's default look), any other value StyleBook2 ("Black"). Once the focus highlight is
// switched off, the returned sheet has no focus rules.
QString styleSheetForTheme(int tag);

// Applies colour theme `tag` (as styleSheetForTheme) to `window` and everything parented to it.
// Fonts are left alone: the sheets set none.
void applyColourTheme(QWidget* window, int tag);

// Returns which sheet `window` shows: "StyleBook1", "StyleBook2", or "" for none (or a sheet that
// is not one of the themes).
QString appliedStyleBook(const QWidget* window);

// Switches off, for the whole application and for good, the focus highlight: no style draws a
// focus frame any more, and themed widgets lose their focus rules now and in every later theme.
// Calling it again does nothing. Must not be followed by QApplication::setStyle.
void disableFocusHighlight();

// Returns whether disableFocusHighlight has been called.
bool focusHighlightDisabled();
