#pragma once

// A desktop of the test program's own, with no screen and no window manager, for hearing the
// window through a real screen reader: an X server (Xvfb) on a display number it picks itself, a
// D-Bus session bus, the accessibility bus on it, and Orca listening with a fresh preferences
// folder and no speech server, every utterance going to its debug log. It is built before the
// program's QApplication and points the process's environment at itself (DISPLAY,
// DBUS_SESSION_BUS_ADDRESS, the XDG folders, the xcb platform with its accessibility on), so two
// programs that run side by side share no display, bus or setting. A test of what the window
// looks like on a real display asks for the display alone.
//
//     HeadlessDesktop desktop;          // before QApplication
//     if (!desktop.failure().isEmpty()) ... it says which part did not come up, and why ...
//     QFile log(desktop.orcaLog());     // "HH:MM:SS.micro - SPEECH OUTPUT: 'text'" lines
//
// Every part is started in a process group of its own, so the destructor ends it with whatever it
// started in turn (the accessibility bus's own daemon and registry), newest part first; a part
// also gets SIGTERM when the test program dies first. Every wait for a part has a limit of tens
// of seconds: a loaded machine starts Orca slowly, a broken one never.

#include <QString>

#include <sys/types.h>

#include <vector>

class HeadlessDesktop {
public:
    enum class Parts { Display, DisplayAndScreenReader };
    explicit HeadlessDesktop(Parts parts = Parts::DisplayAndScreenReader);
    ~HeadlessDesktop();
    HeadlessDesktop(const HeadlessDesktop&) = delete;
    HeadlessDesktop& operator=(const HeadlessDesktop&) = delete;

    // Empty once every part is up; else what did not come up and the end of its output.
    QString failure() const { return failure_; }
    // Orca's debug log, written a line at a time.
    QString orcaLog() const { return folder_ + QStringLiteral("/orca.log"); }
    // Whether Orca still runs; when not, the end of what it printed.
    QString orcaGone() const;

private:
    bool makeFolders();
    bool startDisplay();
    bool startSessionBus();
    bool startAccessibilityBus();
    bool startOrca();
    // Starts `argv` in a process group of its own, its output in `<folder>/<name>.out`, keeping
    // `keepFd` (when not -1) open in it.
    pid_t spawn(const char* name, const std::vector<QByteArray>& argv, int keepFd = -1);
    bool fail(const char* name, const QString& why);

    QString folder_;
    QString failure_;
    pid_t orca_ = -1;
    std::vector<pid_t> groups_; // in the order started
};
