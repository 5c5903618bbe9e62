#pragma once

// The find bar under the log: a text field that finds as the user types, next and previous
// (Enter, Shift+Enter, F3, Shift+F3, the buttons), "Match case", and "N of M" in the field once
// the matches are counted. The current match is the log's selection, so Ctrl+C copies it and
// screen readers report it; every match on screen is highlighted while the bar is open. Escape
// closes the bar and gives the focus back to the log, the match still selected.
//
// Where a search starts: the first one after the bar opens (or after the text changes) goes up
// from the end when the log was following its end, so the newest match comes first; otherwise it
// goes down from the caret. Next and previous go on from the selection.

#include "LogFind.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;
class LogView;

class FindBar : public QWidget {
    Q_OBJECT
public:
    // A hidden bar that searches `log`, which outlives it.
    FindBar(LogView* log, QWidget* parent);

    // Shows the bar with the focus in its field, the field's text selected; a text already there
    // is searched for again when the bar was closed.
    void open();
    // Hides the bar and takes the highlight away; the focus goes to the log, the selection stays.
    void dismiss();
    // The next match below the current one (or the first search), wrapping at the end.
    void findNext();
    // The match above the current one (or the first search), wrapping at the top.
    void findPrevious();

    // Whether a search is under way.
    bool searching() const { return find_.searching(); }
    // What the field says: "3 of 12", "No matches", or nothing while counting.
    QString status() const;
    // The cue after a search went past an end: "Continued from the top" or "... bottom"; empty
    // otherwise.
    QString wrapCue() const;

signals:
    // The status shows `text` anew ("3 of 12", "No matches").
    void statusChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void focusField();
    void patternChanged();
    void firstSearch();
    void search(bool forward);
    void onFound(const LogMatch& match, bool wrapped);
    void onNotFound();
    void onLinesRemoved(int first);
    void showStatus();
    void placeStatus();

    LogView* log_;
    LogFind find_;
    QLineEdit* field_;
    QLabel* status_;
    QToolButton* previous_;
    QToolButton* next_;
    QCheckBox* matchCase_;
    QLabel* wrapped_;
    QToolButton* close_;
    QTimer* searchingCue_;

    bool fromEnd_ = false; // the first search goes up from the end
    int originLine_ = 0;   // else it goes down from here
    int originByte_ = 0;
    bool forward_ = true;     // of the search under way
    LogMatch current_;        // the match selected last, if it is still there
    bool notFound_ = false;   // the last search found nothing
    bool countShown_ = false; // the status shows a count of the current pattern
};
