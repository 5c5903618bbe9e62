// The board presence watch: while monitoring runs, the board is there while its drive is there and
// its serial device is there. When it goes, the port is closed; when it is back, the port is
// opened again, under whatever kernel name the device has now.

#include "Captions.h"
#include "LogView.h"
#include "Main.h"
#include "Sercado.h"
#include "TimeStamp.h"
#include "drives.h"
#include "error.h"
#include "serial_ports.h"
#include "ui_Main.h"

// Whether the watch changed anything: opened or closed the port, or readied a retry.
bool TForm9::WatchBoard() {
    const bool present = WatchDrivePresent() && BoardDevicePresent();
    if (present && !Sercado_->Connect()) {
        const bool opening = !ConnectFlag;
        if (opening)
            ReconnectBoard();
        Receive.LastCode = 0;
        return opening;
    }
    if (!present && Sercado_->Connect()) {
        DisconnectBoard();
        return true;
    }
    if (!present && ConnectFlag) {
        // An automatic open failed while the board was here. It has gone since: its next
        // appearance is tried again, as a board that a prober held for a moment would need.
        ConnectFlag = false;
        return true;
    }
    return false;
}

// With no drive to watch, the drive counts as present: the serial device alone decides.
bool TForm9::WatchDrivePresent() const {
    return watchedDriveBit_ == 0 || (platform::GetLogicalDrives() & watchedDriveBit_) != 0;
}

// While the port is open, the device is there until it hangs up and every byte it sent before has
// been read; while it is closed, when the port's number stands for a device that is there again.
bool TForm9::BoardDevicePresent() const {
    if (Sercado_->Connect() && Sercado_->InQueue() < 0)
        return false;
    return platform::portPresent(Sercado_->Port());
}

void TForm9::ReconnectBoard() {
    // Set first: an open that fails is not tried again until the board has gone and come back.
    ConnectFlag = true;
    // The log is the only record the program keeps, so a failure is noted there before the error
    // box shows why.
    const auto noteFailure = [this] {
        AddLogLine(status::kConnectedOpenError + timeStampNow());
        ui->Memo1->moveToEnd();
    };
    bool opened = false;
    try {
        opened = Sercado_->Open() >= 0;
    } catch (const platform::Error&) {
        noteFailure();
        throw;
    }
    if (!opened)
        return noteFailure();
    // A board that reset starts with the terminal's own style.
    AddLogLine(status::kConnected + timeStampNow(), LogStore::StyleAnew);
    ui->Memo1->moveToEnd();
    setWindowTitle(captions::kOpen);
    PortStateChanged();
}

void TForm9::DisconnectBoard() {
    // Every byte it sent before it went has been read: the line it was printing ends there, and
    // what it prints once back starts a line of its own.
    Receive.endArrivingLine();
    talk_->portClosing();
    Sercado_->Close();
    AddLogLine(status::kDisconnected + timeStampNow());
    setWindowTitle(captions::kClosed);
    ConnectFlag = false;
    ui->Memo1->moveToEnd();
    PortStateChanged();
}
