// One sending row, in a process of its own: a made-up machine, the real window monitoring the
// board, then the row's traffic while the UI thread is measured.

#include "SendingRow.h"

#include "BenchMachine.h"
#include "BoardReader.h"
#include "BusyClock.h"
#include "Captions.h"
#include "Feeder.h"
#include "LogView.h"
#include "Main.h"
#include "PortSender.h"
#include "ProcessStats.h"
#include "RowLoop.h"
#include "SendField.h"
#include "SendRow.h"
#include "Sercado.h"
#include "StatusFigures.h"
#include "Targets.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <stdexcept>

namespace {

constexpr int kPasteLines = 10000;
constexpr qint64 kArriveLimitMs = 60000;

// 10,000 lines of 99 characters and LF: 1,000,000 bytes, each line numbered so that a line lost,
// doubled or out of place shows.
QString pasteText() {
    QString text;
    text.reserve(kPasteLines * 100);
    for (int i = 0; i < kPasteLines; ++i)
        text += QStringLiteral("%1 ").arg(i, 6, 10, QLatin1Char('0')) +
                QString(92, QChar(u'a' + i % 26)) + u'\n';
    return text;
}

// What the board must get for the paste: each line with CR+LF.
QByteArray pasteOnTheWire(const QString& paste) {
    QByteArray bytes = paste.toLatin1();
    bytes.replace("\n", "\r\n");
    return bytes;
}

// The window on the machine's board, monitoring it with its drive watched.
void startMonitoring(TForm9& form) {
    form.show();
    QComboBox* drives = form.ComboBox1();
    for (int i = 0; i < drives->count(); ++i)
        if (drives->itemText(i).contains(QStringLiteral("MBED")))
            drives->setCurrentIndex(i);
    form.Button1()->click();
    if (!form.Sercado()->Connect())
        throw std::runtime_error("the window did not open the board's port");
    runEventsFor(150);
}

// Runs the event loop until `done` holds or `limitMs` passed; looks every 2 ms.
void runUntil(const std::function<bool()>& done, qint64 limitMs) {
    QEventLoop loop;
    QElapsedTimer since;
    since.start();
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done() || since.elapsed() > limitMs)
            loop.quit();
    });
    look.start(2);
    loop.exec();
}

// Once started, answers the paste's question with "Send" as a user would, as soon as it is shown;
// `answering` runs just before the click.
void answerSendWhenAsked(QTimer& poll, std::function<void()> answering) {
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&poll, answering = std::move(answering)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QLatin1String("Send")) {
                poll.stop();
                answering();
                return button->click();
            }
        }
    });
}

// Pastes into the send field and answers its question with "Send" as a user would. Returns how
// long the window was busy from the answer until the paste had gone to the sender, and sets
// *cpuAtAnswer to the UI thread's CPU time at the answer, so the box's own showing is not counted.
double pasteAndAnswer(TForm9& form, const QString& paste, double* cpuAtAnswer) {
    QElapsedTimer answered;
    QTimer poll;
    answerSendWhenAsked(poll, [&] {
        *cpuAtAnswer = threadCpuSeconds();
        answered.start();
    });
    poll.start();
    form.sendRow()->field()->pasteText(paste);
    if (!answered.isValid())
        throw std::runtime_error("the paste's question did not come");
    return double(answered.nsecsElapsed()) / 1e6;
}

SendResult pasteRow(bool boardReads, double waitSeconds) {
    SendResult result;
    BenchMachine machine;
    TForm9 form;
    startMonitoring(form);
    BoardReader reader(machine.board().masterFd());
    if (boardReads)
        reader.start();
    const QString paste = pasteText();
    const QByteArray expected = pasteOnTheWire(paste);
    result.bytes = expected.size();
    QElapsedTimer wall;
    wall.start();
    double cpuStart = 0;
    const double pasteMs = pasteAndAnswer(form, paste, &cpuStart);
    app().reset();
    if (boardReads)
        runUntil([&] { return reader.count() >= expected.size(); }, kArriveLimitMs);
    else
        runEventsFor(qint64(waitSeconds * 1000));
    result.seconds = double(wall.nsecsElapsed()) / 1e9;
    result.longestMs = qMax(pasteMs, app().longestMs());
    reader.stop();
    result.arrived = reader.count();
    result.inOrder = reader.received() == expected;
    if (boardReads) {
        const double cpu = threadCpuSeconds() - cpuStart;
        result.cpuPerMB = cpu / (double(qMax<qint64>(1, result.arrived)) / 1e6);
        return result;
    }

    result.waiting = form.portSender()->waiting();
    QElapsedTimer stop;
    stop.start();
    form.Button1()->click();
    result.stopMs = double(stop.nsecsElapsed()) / 1e6;
    const QString note = status::kNotSent + groupedCount(result.waiting) + status::kBytes;
    for (int i = 0; i < form.Memo1()->lineCount(); ++i)
        result.noted = result.noted || form.Memo1()->lineText(i).startsWith(note);
    return result;
}

SendResult receiveRow(double seconds) {
    SendResult result;
    BenchMachine machine;
    std::unique_ptr<BenchTarget> target = makeTarget(QStringLiteral("window"));
    target->start();
    runEventsFor(150);
    const int firstLine = target->lineCount();
    Feeder feeder(machine.board().masterFd(), 100, 0);
    app().reset();
    const double cpuStart = threadCpuSeconds();
    feeder.start(seconds);
    runUntilDrained(*target, feeder);
    const double cpu = threadCpuSeconds() - cpuStart;
    result.bytes = feeder.sent();
    countShown(*target, firstLine, 100, false, &result.arrived, &result.inOrder);
    result.seconds = feeder.sendingSeconds();
    result.longestMs = app().longestMs();
    result.cpuPerMB = cpu / (double(qMax<qint64>(1, result.arrived)) / 1e6);
    return result;
}

// The board speaks at 1 MB/s while the user sends "cmd <n>" every 50 ms.
SendResult bothWaysRow(double seconds) {
    constexpr int kLine = 80;
    SendResult result;
    BenchMachine machine;
    TForm9 form;
    startMonitoring(form);
    const int firstLine = form.Memo1()->lineCount();
    BoardReader reader(machine.board().masterFd());
    reader.start();
    Feeder feeder(machine.board().masterFd(), kLine, 1000000);
    QByteArray expected;
    int sentLines = 0;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        const QString line = QStringLiteral("cmd %1").arg(sentLines++);
        expected += line.toLatin1() + "\r\n";
        form.sendRow()->field()->setText(line);
        form.SendClick(nullptr);
    });
    app().reset();
    const double cpuStart = threadCpuSeconds();
    feeder.start(seconds);
    typist.start(50);
    runUntil([&] { return feeder.finished(); }, qint64(seconds * 1000) + kArriveLimitMs);
    typist.stop();
    runUntil(
        [&] {
            return reader.count() >= expected.size() && form.Sercado()->InQueue() == 0 &&
                   form.Receive.FPe == 0;
        },
        kArriveLimitMs);
    runEventsFor(200);
    const double cpu = threadCpuSeconds() - cpuStart;
    reader.stop();
    result.bytes = expected.size();
    result.arrived = reader.count();
    result.inOrder = reader.received() == expected;
    result.seconds = feeder.sendingSeconds();
    result.longestMs = app().longestMs();
    result.cpuPerMB = cpu / (double(qMax<qint64>(1, feeder.sent())) / 1e6);
    result.receivedSame = true;
    for (int i = firstLine; i < form.Memo1()->lineCount(); ++i) {
        const QByteArray line = form.Memo1()->line(i);
        result.received += line.size() + 1;
        result.receivedSame = result.receivedSame && line == Feeder::lineText(i - firstLine, kLine);
    }
    result.receivedSame = result.receivedSame && result.received == feeder.sent();
    return result;
}

// A call posted to the event loop again and again, noting the longest it waited to be run: what a
// key or a repaint waits for at the most. Unlike a stretch of busy events, it is not fooled by
// short events that follow one another closely (a write notifier firing as a fast board reads),
// between which input is still handled.
class PostedBeat {
public:
    PostedBeat() { post(); }
    double longestWaitMs() const { return longestMs_; }

private:
    void post() {
        posted_.start();
        QMetaObject::invokeMethod(
            &context_,
            [this] {
                longestMs_ = qMax(longestMs_, double(posted_.nsecsElapsed()) / 1e6);
                post();
            },
            Qt::QueuedConnection);
    }

    QObject context_; // a call still posted when the beat goes is dropped with it
    QElapsedTimer posted_;
    double longestMs_ = 0;
};

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// How long one key in the send field holds the window.
double keyMs(SendField* field, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QElapsedTimer timer;
    timer.start();
    QApplication::sendEvent(field, &press);
    QApplication::sendEvent(field, &release);
    return msSince(timer);
}

// A paste large enough to hold the window if it were taken in at once (one long line, or many
// lines), with Sent Lines on, to a board that reads: the question is answered with "Send" as soon
// as it shows; a paste the field takes is sent with Enter.
SendResult holdRow(const QString& paste, const QByteArray& expected, int logLines,
                   int lineEndIndex = 0) {
    SendResult result;
    BenchMachine machine;
    TForm9 form;
    startMonitoring(form);
    form.sendRow()->lineEndList()->setCurrentIndex(lineEndIndex);
    form.findChild<QAction*>(QStringLiteral("SentLines"))->trigger();
    BoardReader reader(machine.board().masterFd());
    reader.start();
    result.bytes = expected.size();
    SendField* field = form.sendRow()->field();
    const int linesBefore = form.Memo1()->lineCount();
    QElapsedTimer sincePaste;
    QElapsedTimer answered;
    QTimer poll;
    answerSendWhenAsked(poll, [&] {
        result.asked = true;
        result.askMs = msSince(sincePaste);
        answered.start();
    });
    poll.start();
    sincePaste.start();
    field->pasteText(paste);
    // What the field holds now is what each key lays out: the whole line where the field took it.
    result.keyMs = keyMs(field, Qt::Key_End);
    if (result.asked) {
        result.answerMs = msSince(answered);
    } else {
        poll.stop();
        result.askMs = msSince(sincePaste);
        QElapsedTimer enter;
        enter.start();
        emit field->returnPressed();
        result.answerMs = msSince(enter);
    }
    app().reset();
    QElapsedTimer wall;
    wall.start();
    double waitMs = 0;
    {
        PostedBeat beat;
        runUntil(
            [&] {
                return reader.count() >= expected.size() &&
                       form.Memo1()->lineCount() - linesBefore >= logLines;
            },
            kArriveLimitMs);
        result.seconds = double(wall.nsecsElapsed()) / 1e9;
        runEventsFor(300); // anything the window still does about the paste
        waitMs = beat.longestWaitMs();
    }
    // While the beat runs every event follows another within a stretch's gap: the beat's wait is
    // the window's answer here, and its longest single event what any one step of it cost.
    result.longestMs = waitMs;
    result.eventMs = app().longestEventMs();
    reader.stop();
    result.arrived = reader.count();
    result.inOrder = reader.received() == expected;
    return result;
}

SendResult longLineRow() {
    const QString line = QStringLiteral("0123456789abcdef").repeated(2 * 1024 * 1024 / 16);
    // Shown in pieces of the log's longest line, or as one line where it is not cut.
    return holdRow(line, line.toLatin1() + "\r\n", 1);
}

SendResult emptyLinesRow() {
    constexpr int kLines = 1000000;
    return holdRow(QString(u'\n').repeated(kLines), QByteArray("\r\n").repeated(kLines), kLines);
}

// The most the send queue takes in the most lines: 4 MiB of empty lines, each sent with LF.
SendResult fullQueueRow() {
    constexpr int kLines = 4 * 1024 * 1024;
    return holdRow(QString(u'\n').repeated(kLines), QByteArray(kLines, '\n'), kLines, 1);
}

} // namespace

SendResult runSendRow(const SendPlan& plan) {
    if (plan.kind == QLatin1String("longline"))
        return longLineRow();
    if (plan.kind == QLatin1String("empty"))
        return emptyLinesRow();
    if (plan.kind == QLatin1String("full"))
        return fullQueueRow();
    if (plan.kind == QLatin1String("paste"))
        return pasteRow(true, 0);
    if (plan.kind == QLatin1String("silent"))
        return pasteRow(false, plan.seconds);
    if (plan.kind == QLatin1String("receive"))
        return receiveRow(plan.seconds);
    if (plan.kind == QLatin1String("both"))
        return bothWaysRow(plan.seconds);
    throw std::runtime_error("no sending row " + plan.kind.toStdString());
}
