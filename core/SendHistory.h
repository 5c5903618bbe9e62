#pragma once

// The lines sent in this run, for Up and Down in the send field: newest first, at most kKept, a
// line sent twice in a row kept once, an empty line not kept. Walking starts at the line being
// typed (the draft), goes back through older lines with older() and forward with newer(); past
// the newest, the draft comes back as it was when the walk began. Lives for the run only.

#include <QString>
#include <QStringList>

#include <optional>

class SendHistory {
public:
    static constexpr int kKept = 100;

    // Keeps `line` as the newest, unless it is empty or the newest already; ends any walk.
    void add(const QString& line);
    // Ends a walk where it is, the draft forgotten: the field's text is the user's again.
    void endWalk();

    // Up: the next older line, taking `shown` (what the field shows) as the draft when the walk
    // starts there; nothing when there is no older line (the field stays as it is).
    std::optional<QString> older(const QString& shown);
    // Down: the next newer line, or the draft after the newest; nothing when the walk is at the
    // draft already.
    std::optional<QString> newer();

    // The kept lines, newest first.
    const QStringList& lines() const { return lines_; }

private:
    QStringList lines_;
    QString draft_;
    int at_ = -1; // the line shown: an index into lines_, or -1 for the draft
};
