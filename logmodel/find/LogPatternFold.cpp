#include "LogPatternFold.h"

#include <QChar>

#include <algorithm>
#include <utility>

namespace {

// Every character that folds to another one, as (its folding, itself), ordered by folding: about
// fifteen hundred pairs, gathered once from Qt's tables (in a millisecond: every letter with a
// case lies in the first two planes, the planes beyond hold ideographs, tags and private use).
const std::vector<std::pair<char32_t, char32_t>>& foldedPairs() {
    static const std::vector<std::pair<char32_t, char32_t>> pairs = [] {
        constexpr char32_t kLastCased = 0x1ffff;
        std::vector<std::pair<char32_t, char32_t>> all;
        for (char32_t c = 0; c <= kLastCased; ++c) {
            const char32_t folded = QChar::toCaseFolded(c);
            if (folded != c)
                all.emplace_back(folded, c);
        }
        std::sort(all.begin(), all.end());
        return all;
    }();
    return pairs;
}

} // namespace

std::vector<char32_t> caseVariants(char32_t c) {
    const char32_t folded = QChar::toCaseFolded(c);
    std::vector<char32_t> variants{folded};
    const auto& pairs = foldedPairs();
    const auto first = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(folded, U'\0'));
    for (auto it = first; it != pairs.end() && it->first == folded; ++it)
        variants.push_back(it->second);
    std::sort(variants.begin(), variants.end());
    return variants;
}
