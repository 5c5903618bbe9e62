// The window's side of talking to the board (BoardTalk.h): what it gives the send row and the
// status bar, where they stand, and its handlers of Send and Reset.

#include "BoardTalk.h"
#include "FindBar.h"
#include "LogView.h"
#include "Main.h"
#include "SendField.h"
#include "SendRow.h"
#include "ui_Main.h"

#include <QComboBox>

#include <utility>

void TForm9::AddBoardTalk() {
    BoardTalk::Window window;
    window.widget = this;
    window.port = Sercado_;
    window.log = ui->Memo1;
    window.announcer = announcer_;
    window.monitoring = [this] { return monitoring_; };
    window.sentLinesShown = [this] { return ui->SentLines->isChecked(); };
    window.choice = [this] { return chosenPortAndSpeed(); };
    window.addLine = [this](const QByteArray& line, qint64 arrivalMs, LogStore::Mark mark) {
        AddLogLine(line, arrivalMs, mark);
    };
    window.addStatusLine = [this](const QString& text) { AddLogLine(text); };
    talk_ = std::make_unique<BoardTalk>(std::move(window));
    // Below the log and the find bar, after them in the Tab order; the status bar at the foot.
    SendRow* row = talk_->row();
    ui->centralLayout->addWidget(row);
    QWidget* before = findBar_;
    for (QWidget* control : row->tabChain())
        setTabOrder(std::exchange(before, control), control);
    for (QComboBox* list : {ui->ComboBox2, ui->ComboBox3})
        connect(list, &QComboBox::currentIndexChanged, talk_.get(), &BoardTalk::choiceChanged);
}

BoardTalk::Choice TForm9::chosenPortAndSpeed() const {
    BoardTalk::Choice chosen;
    const int port = ui->ComboBox2->currentIndex();
    chosen.port = port < 0 ? QString() : ui->ComboBox2->itemData(port).toString();
    // The speed list's entries are the speeds themselves, as Start reads them.
    chosen.speed = ui->ComboBox3->currentText().toUInt();
    return chosen;
}

void TForm9::SendClick(QObject*) {
    talk_->send();
}

void TForm9::ResetClick(QObject*) {
    talk_->reset();
}

SendRow* TForm9::sendRow() const {
    return talk_->row();
}

PortSender* TForm9::portSender() const {
    return talk_->sender();
}

StatusBarView* TForm9::statusBarView() const {
    return talk_->statusBar();
}
