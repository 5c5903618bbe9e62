#pragma once

// Another program holding a device: a child process that opens the file at a path (and, if asked,
// takes its exclusive flock, as the serial layer does) and keeps it until the object is destroyed.
// It can go by another command name, as another program would.
//
//     HoldingChild holder(board.slavePath(), {.lock = false, .name = "cat"});
//     ASSERT_TRUE(holder.held());
//     ... the program's open must fail, naming holder.pid() ...

#include <QByteArray>
#include <QString>

#include <sys/types.h>

class HoldingChild {
public:
    struct How {
        bool lock = true; // also take the flock
        QByteArray name;  // the child's command name (up to 15 bytes); empty keeps ours
    };

    HoldingChild(const QString& path, How how);
    explicit HoldingChild(const QString& path) : HoldingChild(path, How{}) {}
    // Lets the child go and waits for it.
    ~HoldingChild();
    HoldingChild(const HoldingChild&) = delete;
    HoldingChild& operator=(const HoldingChild&) = delete;

    // Whether the child has the file open (and locked, when asked) by now.
    bool held() const { return held_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};
