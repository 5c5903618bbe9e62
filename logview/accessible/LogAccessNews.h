#pragma once

// When lines that arrive are spoken, and which of them. A screen reader speaks each
// announcement at once and cuts off the one before, so lines told a tick at a time from a fast
// board would be heard as the first words of each. Arrivals are gathered until the board pauses
// for kPauseMs (a reply is complete, or a prompt waits) and for at most kMostWaitMs after the
// first one not yet spoken; then only the newest lines that fit in kMostUnits are spoken, and the
// backlog a fast board leaves before them is passed over, so speech stays with the newest lines.

#include <QObject>
#include <QTimer>

#include <functional>

class LogAccessText;

class LogAccessNews : public QObject {
public:
    static constexpr int kPauseMs = 250;
    static constexpr int kMostWaitMs = 1500;
    static constexpr int kMostUnits = 400;

    // `due` is called once gathered arrivals are to be spoken.
    explicit LogAccessNews(std::function<void()> due);

    // Lines arrived that are to be spoken.
    void arrived();
    // Nothing is left to speak.
    void clear();
    bool waiting() const { return mostWait_.isActive(); }

    // Of the lines from `first` (a counted line) to the last, the first to speak: the newest
    // whose text fits in kMostUnits, and the last line however long it is.
    static int firstSpoken(const LogAccessText& text, int first);

private:
    void fire();

    QTimer pause_;
    QTimer mostWait_;
    std::function<void()> due_;
};
