#pragma once

// The board's end of the line: a pseudo-terminal pair whose master side the bench writes the
// board's bytes into, and whose slave side the program opens as its serial port. The slave is
// held open in raw mode for the pair's whole life, so bytes pass unchanged and the pair's number
// stays ours while the program opens and closes the port.

#include <QString>

class BoardPty {
public:
    // Opens the pair; throws std::runtime_error when the system gives none.
    BoardPty();
    // Closes both sides.
    ~BoardPty();

    BoardPty(const BoardPty&) = delete;
    BoardPty& operator=(const BoardPty&) = delete;

    // The master descriptor, non-blocking.
    int masterFd() const { return master_; }
    // The slave's path, "/dev/pts/5".
    QString slavePath() const { return slavePath_; }

private:
    int master_ = -1;
    int heldSlave_ = -1;
    QString slavePath_;
};
