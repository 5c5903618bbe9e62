#pragma once

// How the event loop can sleep until an answer of the layer may have changed, instead of asking
// for it again and again: a descriptor that the kernel makes ready when it has news.

namespace platform {

struct ChangeSignal {
    enum class Ready {
        Never,    // no descriptor tells: the answer has to be asked for again (about once a second)
        Readable, // the descriptor becomes readable (an inotify descriptor)
        Priority, // the descriptor reports POLLPRI (the kernel's mount table)
    };
    int fd = -1;
    Ready ready = Ready::Never;
};

} // namespace platform
