// The unit sums kept beside the store are what decoding every line of a chunk gives, as the lines
// show, raw and as dumps, however the lines were told: in steps as they arrive, some not yet, the
// last ones removed and others added in their place, one told twice.

#include "LogHexDump.h"
#include "LogStore.h"
#include "LogText.h"
#include "LogUnitSums.h"

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr qint64 kArrived = 1'700'000'000'000;

qint64 decoded(const LogStore& store, int chunk, LogTextMode mode) {
    qint64 units = 0;
    const int first = store.chunkFirstLine(chunk);
    for (int line = first; line < first + store.chunkLines(chunk); ++line)
        units += mode == LogTextMode::Hex ? logHexDump::length(store.bytes(line).size())
                                          : logTextUnits(store.shownText(line, mode).bytes());
    return units;
}

void expectSums(const LogStore& store, const LogUnitSums& sums) {
    for (int c = 0; c < store.chunkCount(); ++c)
        for (const LogTextMode mode : {LogTextMode::Styled, LogTextMode::Raw, LogTextMode::Hex})
            ASSERT_EQ(sums.units(store, c, mode), decoded(store, c, mode))
                << "chunk " << c << " mode " << int(mode);
}

// Tells lines from `first` on as measuring does: what each shows, and its bytes.
int tellFrom(const LogStore& store, LogUnitSums& sums, int first) {
    store.readLines(first, [&](const LogStore::ReadLine& line) {
        sums.tell(line, logTextUnits(line.shown), logTextUnits(line.bytes));
    });
    return store.count();
}

TEST(LogUnitSums, AreWhatDecodingTheLinesGives) {
    const QByteArray pieces[] = {"text",     "\x1b[33m", "\x1b[0m", "\x1b]0;title\x07",
                                 "\xc3\xa9", "\x01",     "\t",      "\xf0\x9f\x98\x80",
                                 "\xff",     "\x1b[",    "m"};
    std::mt19937 random(5);
    LogStore store;
    LogUnitSums sums;
    int told = 0;
    auto add = [&] {
        QByteArray line;
        for (int n = int(random() % 6); n > 0; --n)
            line += pieces[random() % std::size(pieces)];
        store.append(line, random() % 8 == 0 ? LogStore::kNoArrival : kArrived);
        if (random() % 30 == 0)
            store.markLast(random() % 2 ? LogStore::CutByCap : LogStore::Own);
    };
    for (int i = 0; i < 9000; ++i) {
        add();
        if (random() % 40 == 0)
            told = tellFrom(store, sums, told);
        if (random() % 60 == 0) {
            // A growing line: removed and added again, as told and as not yet told.
            if (told == store.count()) {
                sums.forgetLast(store);
                --told;
            }
            store.removeLast();
            add();
        }
    }
    expectSums(store, sums); // the last lines not told yet
    told = tellFrom(store, sums, told);
    expectSums(store, sums);
    store.readLines(store.count() - 1, [&](const LogStore::ReadLine& line) {
        sums.tell(line, 1000, 1000); // told again: not counted again
    });
    expectSums(store, sums);
    for (int i = 0; i < 5000; ++i) { // down into the chunks before
        sums.forgetLast(store);
        store.removeLast();
    }
    expectSums(store, sums);
    for (int i = 0; i < 300; ++i)
        add();
    tellFrom(store, sums, store.count() - 300);
    expectSums(store, sums);
}

} // namespace
