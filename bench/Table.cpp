/*
 * Pads cells to fixed column widths and prints them to standard output. The constructor sends the
 * titles through the same row code as the figures, which keeps both aligned, and each row ends in
 * line, which flushes.
 */
#include "Table.h"

#include <cstdio>

Table::Table(const QString& heading, QList<Column> columns, const QString& restTitle)
    : columns_(std::move(columns)) {
    if (!heading.isEmpty())
        std::printf("\n%s\n\n", qPrintable(heading));
    // Without this return, a table of no columns would print an empty line for its titles.
    if (columns_.isEmpty())
        return;
    QList<Cell> titles;
    for (const Column& column : columns_)
        titles.append(Cell(column.title));
    row(titles, restTitle);
}

void Table::row(const QList<Cell>& cells, const QString& rest) const {
    QString text;
    qsizetype column = 0;
    for (const Cell& cell : cells) {
        if (column >= columns_.size())
            break;
        int width = -1; // the spaces between the spanned columns
        const bool left = columns_[column].left;
        // Widths 8 and 5 spanned together give -1 + 9 + 6 = 14, the two columns and the space
        // between them.
        for (int k = 0; k < cell.span && column < columns_.size(); ++k, ++column)
            width += columns_[column].width + 1;
        if (!text.isEmpty())
            text += u' ';
        // Justifying pads but does not cut: a longer text pushes the rest of its row to the right.
        text += left ? cell.text.leftJustified(width) : cell.text.rightJustified(width);
    }
    if (!rest.isEmpty())
        text += u' ' + rest;
    line(text);
}

void Table::line(const QString& text) const {
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

QString fixed(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

QString yesNo(bool yes) {
    return yes ? QStringLiteral("yes") : QStringLiteral("NO");
}

QString met(bool yes) {
    return yes ? QStringLiteral("met") : QStringLiteral("NOT met");
}
