// What the store gives back is what it was given, whatever the lines' lengths, widths and arrival
// times: the store packs them a byte a line where it can, and keeps the rest aside. So do the
// tables fed from it as lines arrive: the width codes, and the chunks' ends find writes out.

#include "LogChunks.h"
#include "LogStore.h"
#include "LogWidthCodes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct Kept {
    QByteArray bytes;
    qint64 arrival;
    quint16 code;
    quint16 rawCode;
};

// A store with the width codes of its lines beside it, and find's chunks of it.
struct Fed {
    LogStore store;
    LogWidthCodes codes;
    LogChunks chunks{store};
    void removeLast() {
        store.removeLast();
        codes.popBack();
    }
};

// Checks every line the store holds against what was given, read at random and in order.
void expectSame(const Fed& fed, const std::vector<Kept>& model) {
    const LogStore& store = fed.store;
    ASSERT_EQ(fed.codes.count(), store.count());
    ASSERT_EQ(store.count(), int(model.size()));
    qint64 text = 0;
    for (int i = 0; i < store.count(); ++i) {
        const Kept& kept = model[size_t(i)];
        ASSERT_EQ(store.bytes(i).toByteArray(), kept.bytes) << "line " << i;
        ASSERT_EQ(store.arrival(i), kept.arrival) << "line " << i;
        ASSERT_EQ(fed.codes.code(i), kept.code) << "line " << i;
        ASSERT_EQ(fed.codes.rawCode(i), kept.rawCode) << "line " << i;
        text += kept.bytes.size();
    }
    EXPECT_EQ(store.textBytes(), text);
    for (const int from : {0, 1, 4095, 4096, 4097, store.count() / 2}) {
        if (from > store.count())
            continue;
        int i = from;
        LogWidthCodes::Reader codes = fed.codes.readerFrom(from);
        LogWidthCodes::Reader rawCodes = fed.codes.readerFrom(from, true);
        store.forEachLength(from, store.count(), [&](qsizetype bytes, bool arrived) {
            const Kept& kept = model[size_t(i++)];
            ASSERT_EQ(codes.next(), kept.code);
            ASSERT_EQ(rawCodes.next(), kept.rawCode);
            ASSERT_EQ(bytes, kept.bytes.size());
            ASSERT_EQ(arrived, kept.arrival != LogStore::kNoArrival);
        });
        EXPECT_EQ(i, store.count()) << "from " << from;
        int j = from;
        store.forEachArrival(from, store.count(), [&](bool arrived) {
            ASSERT_EQ(arrived, model[size_t(j++)].arrival != LogStore::kNoArrival);
        });
        EXPECT_EQ(j, store.count()) << "from " << from;
    }
    for (int c = 0; c < store.chunkCount(); ++c) {
        const LogChunk chunk = fed.chunks.chunk(c);
        qsizetype at = 0;
        for (int k = 0; k < chunk.lines; ++k) {
            const QByteArray& bytes = model[size_t(chunk.firstLine + k)].bytes;
            ASSERT_EQ(QByteArray(chunk.text + at, qsizetype(chunk.ends[k]) - at), bytes)
                << "chunk " << c << " line " << k;
            at = chunk.ends[k];
        }
    }
}

struct Shape {
    const char* name;
    // The length, arrival step (ms after the line before; none for the program's own line) and
    // width code of line i, given a random number.
    int (*length)(int i, unsigned r);
    qint64 (*step)(int i, unsigned r);
    quint16 (*code)(int i, unsigned r);
};

constexpr qint64 kOwn = std::numeric_limits<qint64>::min();

const Shape kShapes[] = {
    {"short lines a millisecond apart", [](int, unsigned) { return 12; },
     [](int, unsigned) { return qint64(1); }, [](int, unsigned) { return quint16(12); }},
    {"lengths and widths about a byte's edge", [](int, unsigned r) { return 250 + int(r % 12); },
     [](int, unsigned r) { return qint64(r % 3); },
     [](int, unsigned r) { return quint16(250 + r % 12); }},
    {"long lines, wide codes, the font's bit", [](int, unsigned r) { return int(r % 5000); },
     [](int, unsigned) { return qint64(0); },
     [](int, unsigned r) { return quint16(r % 2 ? 0x8000 | (r % 3000) : r % 300); }},
    {"steps about a byte's edge", [](int, unsigned r) { return int(r % 20); },
     [](int, unsigned r) { return qint64(250 + r % 10); },
     [](int, unsigned) { return quint16(3); }},
    {"a clock set back and forth", [](int, unsigned r) { return int(r % 90); },
     [](int, unsigned r) {
         return qint64(r % 7 == 0 ? -3600000 : r % 7 == 1 ? 7200000 : 5);
     },
     [](int, unsigned r) { return quint16(r % 90); }},
    {"the program's own lines between", [](int, unsigned r) { return int(r % 30); },
     [](int i, unsigned r) { return i % 3 == 0 ? kOwn : qint64(r % 400); },
     [](int, unsigned r) { return quint16(r % 30); }},
};

class LogStoreKeeps : public testing::TestWithParam<Shape> {};

TEST_P(LogStoreKeeps, WhatItWasGivenAcrossSegmentsAndRemovals) {
    const Shape& shape = GetParam();
    std::mt19937 random(7);
    Fed fed;
    LogStore& store = fed.store;
    std::vector<Kept> model;
    qint64 time = 1'700'000'000'000;
    auto add = [&](int i) {
        const unsigned r = unsigned(random());
        const qint64 step = shape.step(i, r);
        qint64 arrival = LogStore::kNoArrival;
        if (step != kOwn)
            arrival = time += step;
        QByteArray bytes(shape.length(i, r), char('a' + i % 26));
        store.append(bytes, arrival);
        const quint16 code = shape.code(i, unsigned(random()));
        const quint16 rawCode = r % 5 == 0 ? quint16(code ^ 0x100) : code;
        fed.codes.push(code, rawCode);
        model.push_back(Kept{bytes, arrival, code, rawCode});
    };
    // Past a segment's 4096 lines, with lines removed at and about its edges.
    for (int i = 0; i < 9000; ++i) {
        add(i);
        if (i % 97 == 0 || i == 4096 || i == 4095 + 64) {
            fed.removeLast();
            model.pop_back();
        }
        if (i % 1000 == 0)
            expectSame(fed, model); // the chunks keep ends to be followed from here on
    }
    expectSame(fed, model);
    for (int i = 0; i < 5000; ++i) {
        fed.removeLast();
        model.pop_back();
    }
    expectSame(fed, model);
    for (int i = 0; i < 200; ++i)
        add(i);
    expectSame(fed, model);
}

TEST_P(LogStoreKeeps, WidthCodesSetAgainInAnyOrder) {
    const Shape& shape = GetParam();
    std::mt19937 random(11);
    Fed fed;
    std::vector<Kept> model;
    for (int i = 0; i < 300; ++i) {
        const QByteArray bytes(shape.length(i, unsigned(random())), 'x');
        fed.store.append(bytes, 1000 + i);
        fed.codes.push(0, 0);
        model.push_back(Kept{bytes, 1000 + i, 0, 0});
    }
    for (int round = 0; round < 3; ++round) {
        for (int n = 0; n < 300; ++n) {
            const int i = int(random() % 300);
            const quint16 code = shape.code(i, unsigned(random()));
            const quint16 rawCode = shape.code(i, unsigned(random()));
            fed.codes.set(i, code, rawCode);
            model[size_t(i)].code = code;
            model[size_t(i)].rawCode = rawCode;
        }
        expectSame(fed, model);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, LogStoreKeeps, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// A chunk handed out keeps its ends whatever the store does meanwhile to the chunks it writes out.
TEST(LogStoreChunks, HoldTheirEndsWhileOthersAreWritten) {
    LogStore store;
    const LogChunks chunks(store);
    for (int i = 0; i < 6 * 4096; ++i)
        store.append(QByteArray(1 + i % 300, 'y'), i);
    const LogChunk first = chunks.chunk(0);
    for (int c = 1; c < store.chunkCount(); ++c)
        chunks.chunk(c);
    for (int k = 0; k < first.lines; ++k)
        ASSERT_EQ(first.ends[k], chunks.chunk(0).ends[k]);
}

// The ends of the last chunk follow it as its last line is replaced, again and again, as lines
// are removed down into the chunk before it, as several lines are replaced between two asks, and
// as the log is cleared and filled again.
TEST(LogStoreChunks, FollowTheLastLineAsItIsReplaced) {
    LogStore store;
    const LogChunks chunks(store);
    std::vector<int> lengths;
    auto expectEnds = [&] {
        for (int c = 0; c < store.chunkCount(); ++c) {
            const LogChunk chunk = chunks.chunk(c);
            quint32 end = 0;
            for (int k = 0; k < chunk.lines; ++k) {
                end += quint32(lengths[size_t(chunk.firstLine + k)]);
                ASSERT_EQ(chunk.ends[k], end) << "chunk " << c << " line " << k;
            }
        }
    };
    for (int i = 0; i < 4096 + 10; ++i) {
        lengths.push_back(i % 7);
        store.append(QByteArray(lengths.back(), 'w'), i);
        if (i % 500 == 0)
            expectEnds();
    }
    for (int growing = 1; growing < 300; growing += 37) {
        store.removeLast();
        lengths.back() = growing;
        store.append(QByteArray(growing, 'g'), 1);
        expectEnds();
    }
    for (int i = 0; i < 20; ++i) {
        store.removeLast();
        lengths.pop_back();
        expectEnds();
    }
    store.append(QByteArray(3, 'a'), 2);
    lengths.push_back(3);
    expectEnds();
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 5; ++i) {
            store.removeLast();
            lengths.pop_back();
        }
        for (int i = 0; i < 5; ++i) {
            lengths.push_back(10 + round + i);
            store.append(QByteArray(lengths.back(), 'r'), 3);
        }
        expectEnds();
    }
    store.clear();
    lengths.clear();
    for (int i = 0; i < 4096 + 3; ++i) {
        lengths.push_back(1 + i % 5);
        store.append(QByteArray(lengths.back(), 'c'), 4);
    }
    expectEnds();
}

// What a part that keeps a fact about every line reads: each line once, in order, from any line
// on; and the count of lines removed, from which it tells which lines it read are gone, however a
// growing line was replaced and the log cleared meanwhile.
TEST(LogStoreReading, LinesFromAnyLineOnceEachAndWhatWasRemoved) {
    LogStore store;
    std::vector<QByteArray> lines;
    for (int i = 0; i < 4096 + 300; ++i) {
        lines.push_back(QByteArray::number(i) + (i % 3 ? "\x1b[31mred\x1b[0m" : " plain"));
        store.append(lines.back(), i);
    }
    for (const int first : {0, 4095, 4096, 4300, 4396}) {
        int next = first;
        store.readLines(first, [&](const LogStore::ReadLine& line) {
            ASSERT_EQ(line.index, next++);
            ASSERT_EQ(line.bytes.toByteArray(), lines[size_t(line.index)]);
            ASSERT_EQ(line.shown.toByteArray(),
                      store.shownText(line.index, LogTextMode::Styled).bytes().toByteArray());
        });
        EXPECT_EQ(next, store.count()) << "from " << first;
    }
    // A part read every line; then the last three go and two come back, and it reads again from
    // the first line that may have changed.
    const int read = store.count();
    const qint64 removedBefore = store.removedLines();
    for (int i = 0; i < 3; ++i)
        store.removeLast();
    store.append("again", 1);
    store.append("and again", 2);
    EXPECT_EQ(read - (store.removedLines() - removedBefore), store.count() - 2);
    const qint64 beforeClear = store.removedLines();
    store.clear();
    EXPECT_EQ(store.removedLines() - beforeClear, read - 1);
}

} // namespace
