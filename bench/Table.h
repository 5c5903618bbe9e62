#pragma once

// The one way the bench prints a table: a heading, the columns' titles, then each row as it comes
// (flushed, so that a long run shows how far it got), every cell padded to its column's width,
// right-aligned under its title or left-aligned in a column of names, and after the row's cells
// the rest of the row as it is (a target met or not, a row that failed). Lines of their own (a
// comparison, a median) go between the rows.

#include <QList>
#include <QString>

struct Column {
    const char* title;
    int width;
    bool left = false; // a column of names
};

// A cell, across `span` columns (their widths and the spaces between them).
struct Cell {
    Cell(const QString& text, int span = 1) : text(text), span(span) {}
    Cell(const char* text, int span = 1) : text(QString::fromUtf8(text)), span(span) {}
    QString text;
    int span;
};

class Table {
public:
    // Prints `heading` (a paragraph; none when empty), the columns' titles and after them
    // `restTitle`, the title of what follows a row's cells. A table of no columns is one of lines
    // alone (a section of sentences).
    Table(const QString& heading, QList<Column> columns, const QString& restTitle = QString());

    // Prints a row: `cells` from the first column on, as many as there are (a failed row's few),
    // then `rest` after a space.
    void row(const QList<Cell>& cells, const QString& rest = QString()) const;
    // Prints a line of its own.
    void line(const QString& text) const;

private:
    QList<Column> columns_;
};

// A figure with `decimals` places.
QString fixed(double value, int decimals);
QString yesNo(bool yes);
QString met(bool yes);
