#pragma once

// DTR and RTS as the board on the end of a PtyBoard sees them. A pseudo-terminal has no modem
// lines, so while this lives it takes the tty module's setting of a line on the board's tty
// (environment().modemLineSet) and keeps the line's state as an adapter would put it on its pins;
// the lines of every other tty are set by the kernel as ever. It can also refuse, as an adapter
// that has no such line does.
//
//     PtyBoard board;
//     PtyModemLines lines(board);
//     ... the program opens the board's port and drops DTR ...
//     EXPECT_EQ(lines.dtr(), false);
//     lines.refuse(EIO);                 // the next settings fail, and change nothing
//
// The kernel's own raising of both lines at open and dropping them at the last close (HUPCL) is
// not played: the lines change only as the program sets them. For the test's thread.

#include <QList>

#include <optional>

class PtyBoard;

class PtyModemLines {
public:
    // One setting the program made, in the order made, refused ones included.
    struct Setting {
        bool dtr;    // else RTS
        bool raised; // else dropped
        bool operator==(const Setting& o) const { return dtr == o.dtr && raised == o.raised; }
    };

    // Takes the lines of `board`'s tty, whichever pair it has at the time of each setting
    // (plugInAs() makes a new one). `board` outlives this.
    explicit PtyModemLines(const PtyBoard& board);
    // Gives the setting of modem lines back to the kernel.
    ~PtyModemLines();

    PtyModemLines(const PtyModemLines&) = delete;
    PtyModemLines& operator=(const PtyModemLines&) = delete;

    // A line's state; none before the program first set it.
    std::optional<bool> dtr() const { return dtr_; }
    std::optional<bool> rts() const { return rts_; }
    // Every setting tried, in order.
    const QList<Setting>& settings() const { return settings_; }

    // From now on every setting fails with `error` and leaves the line as it was; 0 accepts again.
    void refuse(int error) { refusal_ = error; }

private:
    int set(int fd, int line, bool raised);
    bool isBoards(int fd) const;

    const PtyBoard& board_;
    std::optional<bool> dtr_;
    std::optional<bool> rts_;
    QList<Setting> settings_;
    int refusal_ = 0;
};
