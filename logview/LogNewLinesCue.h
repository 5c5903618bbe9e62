#pragma once

// The cue at the bottom of the log while the view does not follow the end: how many lines arrived
// since the user scrolled away ("412 new lines ↓"); a click goes back to the end. It paints itself
// in the log's palette (the selection's colour over the log's background), so every theme shows
// it in its own colours, and repaints only itself when the count changes. It is written in the
// log's font, at the size the log is read at.

#include <QAbstractButton>

class LogNewLinesCue : public QAbstractButton {
    Q_OBJECT
public:
    // A cue in the bottom right corner of `viewport`, in the colours of `log` (which holds the
    // viewport and outlives the cue), hidden until there are new lines.
    LogNewLinesCue(QWidget* log, QWidget* viewport);

    // Shows `lines` new lines; hides the cue for 0.
    void setNewLines(int lines);
    int newLines() const { return lines_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void place();

    const QWidget* log_;
    int lines_ = 0;
};
