#pragma once

// Rows of text as Qt's own text drawing draws them where the log view puts its rows: the log's
// font, its colours, one row a line from the top, LogView::kMargin from the left. What the view
// paints of lines that fit a row is held against this.

#include "LogFontCells.h"
#include "LogView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStringList>
#include <QWidget>

class QtDrawnRows : public QWidget {
public:
    // `rows` in `view`'s font and palette, in a widget the size of its viewport.
    QtDrawnRows(const QStringList& rows, const LogView& view) : rows_(rows), cells_(view.font()) {
        setPalette(view.palette());
        resize(view.viewport()->size());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().brush(QPalette::Base));
        painter.setFont(cells_.font());
        painter.setPen(palette().color(QPalette::Text));
        for (int row = 0; row < rows_.size(); ++row)
            painter.drawText(QPointF(LogView::kMargin, row * cells_.rowHeight() + cells_.ascent()),
                             rows_[row]);
    }

private:
    QStringList rows_;
    LogFontCells cells_;
};
