#include "KernelNews.h"

#include "drives.h"
#include "serial_ports.h"

#include <QSocketNotifier>

KernelNews::KernelNews(QObject* parent) : QObject(parent) {}

KernelNews::~KernelNews() {
    forget();
}

bool KernelNews::listen(int portFd, bool mountTable) {
    forget();
    bool told = true;
    const auto watch = [&](platform::ChangeSignal signal) {
        if (signal.ready == platform::ChangeSignal::Ready::Never)
            told = false;
        else
            add(signal.fd, signal.ready == platform::ChangeSignal::Ready::Priority);
    };
    // A hang-up makes the descriptor readable too: read() would tell it.
    if (portFd >= 0)
        add(portFd, false);
    if (mountTable)
        watch(platform::logicalDrivesSignal());
    watch(platform::portPresenceSignal());
    listening_ = true;
    return told;
}

void KernelNews::add(int fd, bool priority) {
    auto* notifier = new QSocketNotifier(
        fd, priority ? QSocketNotifier::Exception : QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        hold();
        emit arrived();
    });
    notifiers_.push_back(notifier);
}

// The event loop polls every descriptor before it hands out their news one by one, so a wait
// ended by one descriptor's news may have taken another's: the mount table's flag is cleared by
// the poll() that reports it.
void KernelNews::hold() {
    if (!listening_)
        return;
    listening_ = false;
    for (QSocketNotifier* notifier : notifiers_)
        notifier->setEnabled(false);
    platform::logicalDrivesSignalled();
    platform::portPresenceSignalled();
}

void KernelNews::forget() {
    hold();
    for (QSocketNotifier* notifier : notifiers_)
        delete notifier;
    notifiers_.clear();
}
