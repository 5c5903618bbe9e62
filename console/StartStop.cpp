// Start, Stop and the tick: the monitoring of the selected port.

#include "Announcer.h"
#include "Captions.h"
#include "ErrorBox.h"
#include "KernelNews.h"
#include "LogView.h"
#include "Main.h"
#include "PortList.h"
#include "Sercado.h"
#include "SettingsFile.h"
#include "TimeStamp.h"
#include "environment.h"
#include "error.h"
#include "ui_Main.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace {

// While something happens, the tick runs this often.
constexpr int kTickMs = 50;
// Asleep with a watch that the kernel cannot tell of (inotify refused), the tick asks this often.
constexpr int kAskMs = 1000;
// How long one tick may spend taking in what waits, so the window stays responsive while a fast
// board keeps the queue full; what is left waits for the next tick.
constexpr qint64 kTickBudgetMs = 10;
// How long a tick that found data waits for the driver to refill the queue it emptied: the
// kernel moves the next bytes of a busy board in within microseconds, and the input queue holds
// only 4096 of them.
constexpr quint32 kRefillWaitMs = 1;
// Only a board that filled the input queue since the last tick is worth waiting for: a slower
// one has sent all it had, and a wait would only put the thread to sleep and wake it again. A
// full queue counts one byte less than its size; a count it never reaches would end a busy
// board's tick whenever the kernel had not yet moved the next bytes in.
constexpr qint32 kBusyBoardBytes = TSercado::kFullInQueue;

QString selectedEntry(const QComboBox* list, const QString& whenNone) {
    if (list->currentIndex() < 0)
        throw platform::Error(whenNone);
    return list->currentText();
}

quint32 speedFromEntry(const QString& entry) {
    bool ok = false;
    const quint32 speed = entry.trimmed().toUInt(&ok, 10);
    if (!ok)
        throw platform::Error(QStringLiteral("The speed is not a number."),
                              QStringLiteral("Entry: \"%1\"").arg(entry));
    return speed;
}

} // namespace

void TForm9::Button1Click(QObject*) {
    if (ui->Button1->text() == QLatin1String("Start"))
        Start();
    else
        Stop();
}

// Everything that can fail is done before the window changes, so a failed Start leaves the
// button reading "Start" and nothing open.
void TForm9::Start() {
    {
        const SettingsFile settings;
        settings.write(SettingsFile::Key::Drive, ui->ComboBox1->currentIndex());
        settings.write(SettingsFile::Key::Rate, ui->ComboBox3->currentIndex());
    }
    const quint8 port = portNumberFromEntry(
        selectedEntry(ui->ComboBox2, QStringLiteral("No serial port is selected.")));
    const quint32 speed =
        speedFromEntry(selectedEntry(ui->ComboBox3, QStringLiteral("No speed is selected.")));
    Sercado_->SetPort(port);
    Receive.LastCode = 0;
    Sercado_->SetBaudRate(speed);
    Sercado_->Open();
    ui->Button1->setText(QStringLiteral("Stop"));
    announcer_->say(ui->Button1->text());
    ConnectFlag = true;
    setWindowTitle(captions::kOpen);
    AddLogLine(status::kOpenPort + timeStampNow(), LogStore::StyleAnew);
    // A first tick whatever the kernel says: a watch drive already gone at Start is noticed.
    monitoring_ = true;
    Timer1_->start(kTickMs);
    PortStateChanged();
}

void TForm9::Stop() {
    talk_->portClosing();
    ui->Button1->setText(QStringLiteral("Start"));
    announcer_->say(ui->Button1->text());
    Timer1_->stop();
    monitoring_ = false;
    news_->forget();
    AddLogLine(status::kClosePort + timeStampNow());
    setWindowTitle(captions::kClosed);
    ui->Memo1->moveToEnd();
    // End any line still arriving, and leave empty lines between this session and the next.
    AddMemo(true);
    AddMemo(true);
    Receive.LastCode = 0;
    Sercado_->Close();
    ConnectFlag = false;
    PortStateChanged();
}

void TForm9::Timer1Timer(QObject*) {
    WakeUp();
    const bool changed = WatchBoard();
    const bool bytesWaited = Sercado_->InQueue() > 0;
    ReadWaitingBytes();
    talk_->refreshStatusBar();
    if (!changed && !bytesWaited)
        SleepUntilNews();
}

// A tick that ends early (an error) leaves the window awake: the next tick comes 50 ms later.
void TForm9::WakeUp() {
    if (!monitoring_)
        return;
    news_->hold();
    if (!Timer1_->isActive() || Timer1_->interval() != kTickMs)
        Timer1_->start(kTickMs);
}

// Every descriptor is ready at once when its news came while the window was awake, so nothing that
// happened since the tick asked is missed.
void TForm9::SleepUntilNews() {
    if (!monitoring_)
        return;
    if (news_->listen(Sercado_->Handle(), watchedDriveBit_ != 0))
        Timer1_->stop();
    else
        Timer1_->start(kAskMs);
}

// Takes in everything that waits, in reads of at most 64 bytes, without waiting for more: a tick
// that finds the queue empty returns at once instead of blocking for the read time-out.
void TForm9::ReadWaitingBytes() {
    qint32 waiting = Sercado_->InQueue();
    if (waiting <= 0)
        return;
    QElapsedTimer spent;
    spent.start();
    quint8 buffer[64];
    qint32 taken = 0;
    while (waiting > 0) {
        const quint32 wanted = quint32(std::min<qint32>(waiting, qint32(sizeof buffer)));
        const qint32 got = Sercado_->Read(wanted, buffer);
        if (got <= 0)
            break;
        Receive.setArrivalTime(platform::environment().localMsecs());
        const LineMode mode = lineControlMode();
        for (qint32 i = 0; i < got; ++i)
            Receive.Receive(buffer[i], mode);
        waiting -= got;
        taken += got;
        talk_->countReceived(got);
        if (waiting <= 0 && spent.elapsed() < kTickBudgetMs)
            waiting = Sercado_->InQueue(taken >= kBusyBoardBytes ? kRefillWaitMs : 0);
    }
    Receive.flush();
}
