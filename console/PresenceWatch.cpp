// The board presence watch: while monitoring runs, the board's drive stands for the board. When
// it goes, the port is closed; when it is back, the port is opened again.

#include "Captions.h"
#include "LogView.h"
#include "Main.h"
#include "Sercado.h"
#include "TimeStamp.h"
#include "drives.h"
#include "ui_Main.h"

void TForm9::WatchBoard() {
    // With no drive to watch, the board counts as present: monitoring runs unwatched.
    const bool present =
        ui->ComboBox1->currentIndex() < 0 ||
        (platform::GetLogicalDrives() & ui->ComboBox1->currentData().toUInt()) != 0;
    if (present && !Sercado_->Connect()) {
        if (!ConnectFlag) {
            // Set first: an open that raises is not tried again until Stop and Start.
            ConnectFlag = true;
            if (Sercado_->Open() < 0) {
                AddLogLine(status::kConnectedOpenError + timeStampNow());
                ui->Memo1->moveToEnd();
            } else {
                AddLogLine(status::kConnected + timeStampNow());
                ui->Memo1->moveToEnd();
                setWindowTitle(captions::kOpen);
            }
        }
        Receive.LastCode = 0;
    } else if (!present && Sercado_->Connect()) {
        Sercado_->Close();
        Receive.LastCode = 0;
        AddLogLine(status::kDisconnected + timeStampNow());
        setWindowTitle(captions::kClosed);
        ConnectFlag = false;
        ui->Memo1->moveToEnd();
    }
}
