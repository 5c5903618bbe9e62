#pragma once

// The sending rows: the real window sending to a pseudo-terminal board, each row in a child
// process of its own (ChildRun.h).
//
//   paste    a 1,000,000-byte paste in 10,000 lines (CR+LF after each) to a board that reads as
//            fast as it can: every byte arrives in order, the window's longest answer, CPU per MB
//   receive  the same window receiving 100-byte lines as fast as the pseudo-terminal takes them,
//            for the CPU per MB that sending is held against
//   silent   the same paste to a board that reads nothing: the longest answer while it waits,
//            then how long Stop takes and what the log says was not sent
//   both     the board sending 1 MB/s of 80-byte lines while a line is sent every 50 ms: nothing
//            lost either way
//   longline a paste of one 2 MiB line, Sent Lines on, to a board that reads: how long the window
//            is held before the question (or, where the field takes the line, by the paste), from
//            the answer (or Enter) until the line is queued, and at the longest until it is all
//            sent and shown; and how long a key (End) in the field holds it after the paste
//   empty    the same for a paste of 1,000,000 empty lines (CR+LF after each)
//   full     the same for the most the send queue takes: 4 MiB of empty lines, LF after each

#include <QString>
#include <QtGlobal>

struct SendPlan {
    QString kind = QStringLiteral("paste");
    double seconds = 2; // how long the silent board waits, or the board of "both" speaks

    static constexpr char kName[] = "";
    static constexpr char kForm[] = "--send-row";
    bool onX() const { return false; }
    int limitMs() const { return int(seconds * 1000) + 180000; }
    template <typename Self, typename Visit> static void eachField(Self& self, Visit visit) {
        visit("kind", self.kind);
        visit("seconds", self.seconds);
    }
};

struct SendResult {
    qint64 bytes = 0;          // bytes to go to the board (or, for "receive", that came from it)
    qint64 arrived = 0;        // of those, how many the board read
    bool inOrder = false;      // and they were exactly those, in order
    double seconds = 0;        // from the paste (or the first byte) until the last byte arrived
    double cpuPerMB = 0;       // UI thread's CPU seconds per 1,000,000 bytes
    double longestMs = 0;      // the window's longest answer meanwhile (after the answer, in the
                               // rows of holds: the longest wait of a posted event)
    double stopMs = 0;         // "silent": how long Stop took
    qint64 waiting = 0;        // "silent": bytes waiting when Stop was pressed
    bool noted = false;        // "silent": the log said exactly that many were not sent
    qint64 received = 0;       // "both": bytes of the board's lines shown in the log
    bool receivedSame = false; // "both": the log shows exactly the board's lines
    double askMs = 0;          // "longline", "empty": from the paste until the question showed
    double answerMs = 0;       // from the answer until the paste was queued
    double keyMs = 0;          // a key in the field after the paste
    bool asked = false;        // a question came
    double eventMs = 0;        // the longest single event after the answer

    static constexpr char kName[] = "SEND";
    template <typename Self, typename Visit> static void eachField(Self& self, Visit visit) {
        visit("bytes", self.bytes);
        visit("arrived", self.arrived);
        visit("order", self.inOrder);
        visit("seconds", self.seconds);
        visit("cpu", self.cpuPerMB);
        visit("longest", self.longestMs);
        visit("stop", self.stopMs);
        visit("waiting", self.waiting);
        visit("noted", self.noted);
        visit("received", self.received);
        visit("same", self.receivedSame);
        visit("ask", self.askMs);
        visit("answer", self.answerMs);
        visit("key", self.keyMs);
        visit("asked", self.asked);
        visit("event", self.eventMs);
    }
};

// Runs one row in this process, which must have a BusyClock application.
SendResult runSendRow(const SendPlan& plan);
