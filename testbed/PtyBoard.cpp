/*
 * Opens a master/slave pair, plays the board on the master and shows the slave in a sysfs tree.
 * The constructor opens the pair; an install call must come before plugInAs(), which needs a tree.
 * hangUp() closes both descriptors and unplug() also clears the kernel name, while the tree
 * pointer and USB identity stay for plugInAs() to use again. The master is non-blocking, so
 * sending and receiving alternate between trying and polling against a deadline.
 */
#include "PtyBoard.h"

#include "FixtureFailure.h"
#include "eintr.h"

#include <QFile>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// What a tty's line discipline holds at most for a reader; more waits in the kernel's buffers.
constexpr qsizetype kSlaveQueueLimit = 4095;

// Rounded up, so 0.3 ms left gives 1; rounding down would make poll() return at once and the
// callers give up early.
int msLeft(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, INT_MAX));
}

bool waitFor(int fd, short events, Clock::time_point deadline) {
    // The time left is worked out anew on each retry, so signals do not lengthen the wait. A
    // hang-up or error alone wakes poll() but does not count as ready.
    pollfd entry{fd, events, 0};
    return platform::retryOnEintr([&] { return ::poll(&entry, 1, msLeft(deadline)); }) > 0 &&
           (entry.revents & events) != 0;
}

void closeIfOpen(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Boards told apart by their USB serial numbers, as real ones are.
QString nextSerialNumber() {
    // The count fills the last four digits, which addToTree() turns into the USB port: board 12
    // ends in "0012" and sits at "1-12".
    static int boards = 0;
    return QStringLiteral("0240000034544e45%1").arg(++boards, 4, 10, QLatin1Char('0'));
}

} // namespace

PtyBoard::PtyBoard() {
    usb_.serial = nextSerialNumber();
    openPair();
}

PtyBoard::~PtyBoard() {
    closeIfOpen(heldSlave_);
    closeIfOpen(master_);
}

void PtyBoard::openPair() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128] = {};
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
        ::ptsname_r(master_, name, sizeof name) != 0) {
        // fixtureFailed() may return, so the descriptor is closed and set to -1 first; later calls
        // then see a board without a pair.
        closeIfOpen(master_);
        return fixtureFailed("cannot open a pseudo-terminal");
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    slavePath_ = QString::fromLocal8Bit(name);
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal. While this
    // descriptor is open, the program closing its own does not make reads on the master fail with
    // EIO.
    heldSlave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios raw{};
    if (heldSlave_ < 0 || ::tcgetattr(heldSlave_, &raw) != 0) {
        closeIfOpen(heldSlave_);
        closeIfOpen(master_);
        return fixtureFailed(std::string("cannot open the pseudo-terminal's slave ") + name);
    }
    ::cfmakeraw(&raw);
    if (::tcsetattr(heldSlave_, TCSANOW, &raw) != 0) {
        closeIfOpen(heldSlave_);
        closeIfOpen(master_);
        fixtureFailed(std::string("cannot put ") + name + " into raw mode");
    }
}

void PtyBoard::installAs(const QString& kernelName, const QString& interfaceString) {
    ownTree_ = std::make_unique<SysfsTree>();
    installInto(*ownTree_, kernelName, interfaceString);
    ownTree_->useAsEnvironment();
}

void PtyBoard::installInto(SysfsTree& tree, const QString& kernelName,
                           const QString& interfaceString) {
    // Only a pointer is kept, so the tree must outlive later calls that hang up, unplug or replug
    // the board.
    tree_ = &tree;
    usb_.interfaceString = interfaceString;
    addToTree(kernelName);
}

void PtyBoard::addToTree(const QString& kernelName) {
    kernelName_ = kernelName;
    // One USB device folder per board, kept across replugging as the kernel's path is.
    if (usb_.usbPort.isEmpty())
        usb_.usbPort = QStringLiteral("1-%1").arg(usb_.serial.right(4).toInt());
    tree_->addUsbAcm(kernelName, usb_);
    tree_->linkDevice(kernelName, slavePath_);
}

QString PtyBoard::devicePath() const {
    if (!tree_ || kernelName_.isEmpty())
        return QString();
    return tree_->devRoot() + QLatin1Char('/') + kernelName_;
}

int PtyBoard::waitingAtProgram() const {
    int waiting = 0;
    if (heldSlave_ < 0 || ::ioctl(heldSlave_, FIONREAD, &waiting) != 0)
        return -1;
    return waiting;
}

bool PtyBoard::send(const QByteArray& bytes, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Counted before writing, to know the total to wait for. With 4000 bytes waiting and 200 sent
    // the target is 4095, not 4200, which the queue would never reach. A count of -1 skips the
    // wait.
    const int before = waitingAtProgram();
    if (!sendNoWait(bytes, timeoutMs))
        return false;
    // The kernel hands the bytes on to the slave's queue a moment later, from a work queue.
    const qsizetype expected = std::min<qsizetype>(before + bytes.size(), kSlaveQueueLimit);
    while (before >= 0 && waitingAtProgram() >= 0 && waitingAtProgram() < expected &&
           msLeft(deadline) > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

bool PtyBoard::sendNoWait(const QByteArray& bytes, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    qsizetype sent = 0;
    // A write may take only part of the bytes, so the rest is offered again; EAGAIN means the
    // buffer is full and waits for room. Empty input succeeds without a write.
    while (master_ >= 0 && sent < bytes.size()) {
        const ssize_t n = platform::retryOnEintr(
            [&] { return ::write(master_, bytes.constData() + sent, bytes.size() - sent); });
        if (n > 0)
            sent += n;
        else if ((n < 0 && errno != EAGAIN) || !waitFor(master_, POLLOUT, deadline))
            break;
    }
    return sent == bytes.size();
}

QByteArray PtyBoard::receive(int timeoutMs, int atLeast) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    QByteArray received;
    char chunk[4096];
    while (master_ >= 0) {
        const ssize_t n =
            platform::retryOnEintr([&] { return ::read(master_, chunk, sizeof chunk); });
        if (n > 0) {
            received.append(chunk, n);
            continue;
        }
        // Reached only when a read brought nothing, so whatever is already there is taken even
        // beyond `atLeast`. With `atLeast` 0 it returns without waiting.
        if (received.size() >= atLeast || (n < 0 && errno != EAGAIN) ||
            !waitFor(master_, POLLIN, deadline))
            break;
    }
    return received;
}

void PtyBoard::hangUp() {
    closeIfOpen(heldSlave_);
    closeIfOpen(master_);
    slavePath_.clear();
    // The pair's number is free now and goes to the next pseudo-terminal anyone opens.
    if (tree_ && !kernelName_.isEmpty())
        tree_->linkDeviceToNothing(kernelName_);
}

void PtyBoard::unplug() {
    hangUp();
    if (!tree_ || kernelName_.isEmpty())
        return;
    tree_->remove(kernelName_);
    // devicePath() is built from the kernel name, so the name is cleared last. Once it is empty,
    // another unplug() leaves the tree alone.
    QFile::remove(devicePath());
    kernelName_.clear();
}

void PtyBoard::plugInAs(const QString& kernelName) {
    if (!tree_)
        return fixtureFailed("plugInAs() needs a board installed before");
    // A board still connected is taken out under its old name first; openPair() would otherwise
    // overwrite descriptors that are still open.
    if (master_ >= 0)
        unplug();
    openPair();
    addToTree(kernelName);
}
