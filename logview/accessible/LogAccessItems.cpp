/*
 * Cuts a text at its character, word or sentence boundaries, then finds the piece around an offset
 * by binary search over those cuts, so the splits of an unchanged text can serve many offsets.
 */
#include "LogAccessItems.h"

#include <QTextBoundaryFinder>

#include <algorithm>

std::vector<int> logAccessSplits(const QString& text, QAccessible::TextBoundaryType boundary) {
    const QTextBoundaryFinder::BoundaryType type =
        boundary == QAccessible::WordBoundary       ? QTextBoundaryFinder::Word
        : boundary == QAccessible::SentenceBoundary ? QTextBoundaryFinder::Sentence
                                                    : QTextBoundaryFinder::Grapheme;
    std::vector<int> splits{0};
    QTextBoundaryFinder finder(type, text);
    constexpr auto kWordEdge = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        if (type != QTextBoundaryFinder::Word || (finder.boundaryReasons() & kWordEdge))
            splits.push_back(int(at));
    }
    // Spaces after the last word end at no word edge, so the end of the text is added to close
    // that item.
    if (splits.back() != text.size())
        splits.push_back(int(text.size()));
    return splits;
}

LogAccessItem logAccessItem(const std::vector<int>& splits, int offset, LogAccessSide side) {
    // Item k runs from splits[k] to splits[k + 1]; the end of the text is item n, which is none.
    const int n = int(splits.size()) - 1;
    // For "hi you" cut into words the splits are 0, 2, 3, 6: offset 2 gives item 1, the space;
    // offset 6 gives 3, which is no item but still has "you" before it.
    const int at = int(std::upper_bound(splits.begin(), splits.end(), offset) - splits.begin()) - 1;
    const int k = at + (side == LogAccessSide::Before ? -1 : side == LogAccessSide::After ? 1 : 0);
    if (at < 0 || k < 0 || k >= n)
        return LogAccessItem();
    return {splits[size_t(k)], splits[size_t(k) + 1]};
}
