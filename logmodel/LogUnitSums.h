#pragma once

// The UTF-16 units of the log's text (logTextUnits, LogText.h), summed per chunk of the store, as
// lines show, as they show raw and as dumps, so the length of the decoded text of millions of
// lines is a sum of one number per chunk. Lines are told as measuring them found their units
// (LogLine::measure finds them anyway), so keeping the sums decodes nothing; a line not told yet
// is decoded when its chunk is asked for.
//
// A chunk's lines are told once each, in order, from its first; a line told again, or after one
// that was not, is not counted. Forget the last line before the store removes it.

#include "LogShownText.h"
#include "LogStore.h"

#include <QtGlobal>

#include <vector>

class LogUnitSums {
public:
    // Line `line` (as the store's readLines hands it) has `units` units as it shows and
    // `rawUnits` shown raw.
    void tell(const LogStore::ReadLine& line, int units, int rawUnits);
    // Forgets the store's last line, decoding it if it was told.
    void forgetLast(const LogStore& store);
    void clear() { chunks_.clear(); }

    // UTF-16 units of the text of `store`'s chunk `chunk` as `mode` shows its lines.
    qint64 units(const LogStore& store, int chunk, LogTextMode mode) const;

private:
    struct Sums {
        int told = 0;        // lines from the chunk's first whose units are summed
        qint64 units = 0;    // as they show
        qint64 rawUnits = 0; // shown raw
        qint64 hexUnits = 0; // as dumps
    };
    std::vector<Sums> chunks_; // by chunk, as far as lines were told
};
