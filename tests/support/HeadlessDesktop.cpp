/*
 * Brings up a private desktop one part at a time and tears it down in reverse. Each start step
 * launches a child through spawn, then waits for a sign that it is ready: a line on a pipe, a
 * reply on the bus, or a phrase in a log. What a step learns goes into the process environment,
 * which later children inherit, so the order of the steps matters. The first step that fails
 * records its reason in failure_ and stops the rest, while the destructor still ends whatever was
 * started.
 */
#include "HeadlessDesktop.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kPartLimitMs = 30'000;
constexpr int kOrcaLimitMs = 90'000; // Orca loads its Python modules and scripts first
// Both the longest single poll in firstLine and the pause between readiness checks, so a wait can
// overrun its limit by about this much.
constexpr int kPollMs = 50;

// The first line written to `fd` within `limitMs`, without its line end; empty when none came.
QByteArray firstLine(int fd, int limitMs) {
    // Polls before each one-byte read, so a silent child cannot block past the limit. A child that
    // exits closes its end of the pipe, read gives 0 and the wait ends early.
    QByteArray line;
    QElapsedTimer waited;
    waited.start();
    while (!line.endsWith('\n') && waited.elapsed() < limitMs) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, kPollMs) != 1)
            continue;
        char byte;
        if (::read(fd, &byte, 1) != 1)
            break;
        line.append(byte);
    }
    // An unfinished line counts as none: "99\n" gives "99", but "99" cut off by the limit or by
    // end of file gives an empty result.
    return line.endsWith('\n') ? line.chopped(1) : QByteArray();
}

// `pid` must be a child of this process. The call that first finds it ended also reaps it, and
// later calls get -1, which likewise counts as not alive.
bool alive(pid_t pid) {
    return ::waitpid(pid, nullptr, WNOHANG) == 0;
}

// In a forked child: becomes the program `argv` names, or ends the child as a shell would when
// there is none.
[[noreturn]] void execOrExit(const std::vector<QByteArray>& argv) {
    // These pointers borrow the bytes of `argv`, which must stay unchanged until execvp; execvp
    // needs the closing null.
    std::vector<char*> args;
    for (const QByteArray& arg : argv)
        args.push_back(const_cast<char*>(arg.constData()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

// Runs `argv` to its end (within the part limit) and gives what it printed.
QByteArray outputOf(const std::vector<QByteArray>& argv) {
    // The close-on-exec flag does not pass to the copy dup2 makes on stdout, so the program keeps
    // only that copy. The parent must close its own write end, or the read loop would never see
    // end of file.
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        execOrExit(argv);
    }
    ::close(out[1]);
    QByteArray output;
    char buffer[256];
    for (ssize_t n; pid > 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, n);
    ::close(out[0]);
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
    return output;
}

QString tailOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    return QString::fromLocal8Bit(all.right(2000));
}

} // namespace

HeadlessDesktop::HeadlessDesktop(Parts parts) {
    if (!makeFolders() || !startDisplay() || parts == Parts::Display)
        return;
    (void)(startSessionBus() && startAccessibilityBus() && startOrca());
}

HeadlessDesktop::~HeadlessDesktop() {
    // A negative id signals the whole group. alive() usually reaps the leader during the wait, and
    // then the last waitpid has nothing to collect; it matters when the leader outlasts the limit
    // and is killed.
    for (auto group = groups_.rbegin(); group != groups_.rend(); ++group) {
        ::kill(-*group, SIGTERM);
        QElapsedTimer waited;
        waited.start();
        while (alive(*group) && waited.elapsed() < kPartLimitMs)
            QThread::msleep(10);
        ::kill(-*group, SIGKILL); // what the part started and left behind
        ::waitpid(*group, nullptr, 0);
    }
    if (!folder_.isEmpty())
        QDir(folder_).removeRecursively();
}

bool HeadlessDesktop::makeFolders() {
    QByteArray folder = QDir::tempPath().toLocal8Bit() + "/vantiro-desktop-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return fail("folders", QStringLiteral("no temporary folder"));
    // Set only once mkdtemp has filled in the X's in place, so after a failure the destructor
    // finds an empty path and removes nothing.
    folder_ = QString::fromLocal8Bit(folder);
    // Orca, the buses and GLib keep their settings, caches and sockets here, not in the user's.
    const char* places[][2] = {{"XDG_RUNTIME_DIR", "/runtime"},
                               {"XDG_CONFIG_HOME", "/config"},
                               {"XDG_DATA_HOME", "/data"},
                               {"XDG_CACHE_HOME", "/cache"}};
    for (const auto& [variable, subfolder] : places) {
        const QByteArray path = folder + subfolder;
        if (::mkdir(path.constData(), 0700) != 0)
            return fail("folders", QStringLiteral("cannot make ") + QString::fromLocal8Bit(path));
        ::setenv(variable, path.constData(), 1);
    }
    ::mkdir((folder + "/orca-prefs").constData(), 0700);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

bool HeadlessDesktop::startDisplay() {
    int number[2];
    if (::pipe2(number, O_CLOEXEC) != 0)
        return fail("Xvfb", QStringLiteral("no pipe"));
    const pid_t pid = spawn("xvfb",
                            {"Xvfb", "-displayfd", QByteArray::number(number[1]), "-screen", "0",
                             "1280x1024x24", "-nolisten", "tcp"},
                            number[1]);
    ::close(number[1]);
    // The parent's write end is already closed here, so an Xvfb that dies ends the wait at once. A
    // line "7" becomes DISPLAY ":7".
    const QByteArray display = pid > 0 ? firstLine(number[0], kPartLimitMs) : QByteArray();
    ::close(number[0]);
    if (display.isEmpty())
        return fail("xvfb", QStringLiteral("no display number"));
    ::setenv("DISPLAY", (":" + display).constData(), 1);
    return true;
}

bool HeadlessDesktop::startSessionBus() {
    ::unsetenv("AT_SPI_BUS_ADDRESS");
    ::unsetenv("NO_AT_BRIDGE");
    ::setenv("QT_ACCESSIBILITY", "1", 1);
    ::setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    int address[2];
    if (::pipe2(address, O_CLOEXEC) != 0)
        return fail("dbus", QStringLiteral("no pipe"));
    const pid_t pid = spawn("dbus",
                            {"dbus-daemon", "--session", "--nofork",
                             "--print-address=" + QByteArray::number(address[1])},
                            address[1]);
    ::close(address[1]);
    const QByteArray bus = pid > 0 ? firstLine(address[0], kPartLimitMs) : QByteArray();
    ::close(address[0]);
    if (bus.isEmpty())
        return fail("dbus", QStringLiteral("no bus address"));
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.constData(), 1);
    return true;
}

bool HeadlessDesktop::startAccessibilityBus() {
    const pid_t pid = spawn("at-spi", {"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"});
    // Up once it owns its name: asked before, the session bus would start another launcher.
    const std::vector<QByteArray> owned = {"dbus-send",
                                           "--session",
                                           "--print-reply",
                                           "--dest=org.freedesktop.DBus",
                                           "/org/freedesktop/DBus",
                                           "org.freedesktop.DBus.NameHasOwner",
                                           "string:org.a11y.Bus"};
    QElapsedTimer waited;
    waited.start();
    // Ends early when the launcher exits, since no amount of waiting would then bring up the name.
    while (pid > 0 && alive(pid) && waited.elapsed() < kPartLimitMs) {
        if (outputOf(owned).contains("boolean true"))
            return true;
        QThread::msleep(kPollMs);
    }
    return fail("at-spi", QStringLiteral("the accessibility bus did not come up"));
}

bool HeadlessDesktop::startOrca() {
    const QByteArray log = QFile::encodeName(orcaLog());
    const pid_t pid = spawn("orca", {"/usr/bin/python3", VANTIRO_ORCA_LAUNCHER, log,
                                     QFile::encodeName(folder_ + "/orca-prefs")});
    orca_ = pid;
    QElapsedTimer waited;
    waited.start();
    while (pid > 0 && alive(pid) && waited.elapsed() < kOrcaLimitMs) {
        // Reopened on each pass, because Orca may not have created the log yet; a log that cannot
        // be opened just means not ready.
        QFile file(orcaLog());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains("Starting ATSPI registry"))
            return true;
        QThread::msleep(kPollMs);
    }
    return fail("orca", QStringLiteral("Orca did not start listening"));
}

QString HeadlessDesktop::orcaGone() const {
    // The check for a positive id comes first because waitpid with -1 would reap any child, not
    // just Orca. An Orca that never started is reported as gone.
    if (orca_ > 0 && alive(orca_))
        return {};
    return QStringLiteral("Orca is gone:\n") + tailOf(folder_ + QStringLiteral("/orca.out"));
}

pid_t HeadlessDesktop::spawn(const char* name, const std::vector<QByteArray>& argv, int keepFd) {
    const QByteArray output = QFile::encodeName(folder_) + '/' + name + ".out";
    // Parent and child both call setpgid, so the group exists whichever runs first, and a later
    // kill of the group finds it.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int out = ::open(output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int none = ::open("/dev/null", O_RDONLY);
        ::dup2(none, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        // Clears close-on-exec in this child alone; the parent's descriptor keeps the flag, so
        // other parts do not inherit it.
        if (keepFd >= 0)
            ::fcntl(keepFd, F_SETFD, 0);
        execOrExit(argv);
    }
    if (pid > 0) {
        ::setpgid(pid, pid);
        // Only successful forks are recorded, as the destructor negates these ids to signal
        // groups.
        groups_.push_back(pid);
    }
    return pid;
}

bool HeadlessDesktop::fail(const char* name, const QString& why) {
    // `name` also picks the output file: "dbus" adds the end of dbus.out, while "folders" has no
    // such file and adds nothing. The three values go in through one arg call, so a "%1" in a
    // part's output is not replaced.
    failure_ = QStringLiteral("%1: %2\n%3")
                   .arg(QString::fromLatin1(name), why,
                        tailOf(folder_ + '/' + QString::fromLatin1(name) + ".out"));
    return false;
}
