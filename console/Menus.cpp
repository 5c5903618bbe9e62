// The menus' handlers and the LogClear button.

#include "BoardTalk.h"
#include "Captions.h"
#include "FindBar.h"
#include "LogFontSize.h"
#include "LogView.h"
#include "Main.h"
#include "MessageBox.h"
#include "Sercado.h"
#include "SettingsFile.h"
#include "Theme.h"
#include "TimeStamp.h"
#include "accessible/LogSpeech.h"
#include "dcb_settings.h"
#include "error.h"
#include "tty.h"
#include "ui_Main.h"

#include <cstring>

namespace {
// An item without a numeric Tag gives 0, since an invalid QVariant converts to 0.
int tagOf(QObject* item) {
    return item->property("Tag").toInt();
}

// An adapter without the line refuses it as a pseudo-terminal does; one that went refuses it too.
platform::Error modemLineRefused(const QString& line, bool raised,
                                 const platform::TtyFailure& failure) {
    return platform::Error(
        QStringLiteral("%1 could not be %2.")
            .arg(line, raised ? QStringLiteral("raised") : QStringLiteral("dropped")),
        QStringLiteral("%1 refused it: %2. Pseudo-terminals and some adapters have no modem lines.")
            .arg(failure.path, QString::fromLocal8Bit(std::strerror(failure.error))));
}
} // namespace

// Each item is compared with Sender, so just the clicked one ends checked, even if the click was
// on the item already checked.
void TForm9::LFClick(QObject* Sender) {
    for (QAction* item : {ui->LF, ui->CR, ui->CRLF})
        item->setChecked(item == Sender);
    SettingsFile().write(SettingsFile::Key::LineControl, tagOf(Sender));
}

void TForm9::BsBlackClick(QObject* Sender) {
    disableFocusHighlight();
    for (QAction* item : {ui->BsBlack, ui->BsBlue, ui->BSWhite})
        item->setChecked(item == Sender);
    // One Tag serves both as the stored setting and as the theme applied, so the saved number and
    // the colours shown agree.
    SettingsFile().write(SettingsFile::Key::Color, tagOf(Sender));
    applyColourTheme(this, tagOf(Sender));
}

void TForm9::LogClearClick(QObject*) {
    ui->Memo1->clearLines();
    // The view is empty by now; talk_ and Receive keep state of their own about its lines and have
    // to be told.
    talk_->logCleared();
    Receive.lineNoLongerLast();
}

QString TForm9::aboutText() {
    return QStringLiteral("Vantiro Version 1.03\r\n"
                          "Copyright (C) 2026 the Vantiro developers\r\n"
                          "Questions and bug reports: the Vantiro project's issue tracker");
}

void TForm9::FindClick(QObject*) {
    findBar_->open();
}

void TForm9::TimeStampsClick(QObject*) {
    ui->Memo1->setArrivalTimesShown(ui->TimeStamps->isChecked());
}

void TForm9::ShowingClick(QObject* Sender) {
    // Raw and Hex shut each other out, yet both may be off. With Hex checked, a click on Raw
    // unchecks Hex and gives LogTextMode::Raw; a second click on Raw leaves both unchecked, so the
    // mode stays Styled.
    QAction* other = Sender == ui->Raw ? ui->Hex : ui->Raw;
    other->setChecked(false);
    LogTextMode mode = LogTextMode::Styled;
    if (ui->Raw->isChecked())
        mode = LogTextMode::Raw;
    else if (ui->Hex->isChecked())
        mode = LogTextMode::Hex;
    ui->Memo1->setTextMode(mode);
}

void TForm9::SpeakNewLinesClick(QObject*) {
    LogSpeech::of(ui->Memo1)->setNewLinesSpoken(ui->SpeakNewLines->isChecked());
}

void TForm9::TextSizeClick(QObject* Sender) {
    // pixelSize() is -1 for a font sized in points, so the steps need the log's font to be set in
    // pixels.
    const int now = ui->Memo1->font().pixelSize();
    int pixels = log_font_size::kStart;
    if (Sender == ui->LargerText)
        pixels = log_font_size::larger(now);
    else if (Sender == ui->SmallerText)
        pixels = log_font_size::smaller(now);
    SetLogFontSize(pixels);
}

void TForm9::CopyRightClick(QObject*) {
    showMessageBox(QMessageBox::NoIcon, windowTitle(), aboutText(), QString(), this);
}

void TForm9::SendByteClick(QObject* Sender) {
    // The Tag is the byte's value, cut to eight bits: 27 goes out as the single byte 0x1B, and 0
    // still makes an array of one byte.
    talk_->sendBytes(QByteArray(1, char(tagOf(Sender))));
}

// The check has already moved; a line that was not set has it put back, so the item shows the
// line as it is.
void TForm9::ModemLineClick(QObject* Sender) {
    auto* item = static_cast<QAction*>(Sender);
    const bool raised = item->isChecked();
    // With the port closed there is no line to set, so the menu is redrawn from the port's state,
    // which takes the check off again.
    if (!Sercado_->Connect())
        return ShowPortInBoardMenu();
    const bool dtr = item == ui->DTR;
    const platform::TtyResult<platform::Done> done =
        dtr ? platform::setDtr(Sercado_->Handle(), raised)
            : platform::setRts(Sercado_->Handle(), raised);
    if (!done) {
        // Put back before the throw, which leaves the handler here: a refused change adds no log
        // line.
        item->setChecked(!raised);
        throw modemLineRefused(item->text(), raised, done.failure());
    }
    AddLogLine((dtr ? status::kDtr : status::kRts) + (raised ? status::kOn : status::kOff) +
               timeStampNow());
    ui->Memo1->moveToEnd();
}

// Callers open or close the port first, since ShowPortInBoardMenu() reads Connect() as it is now.
void TForm9::PortStateChanged() {
    talk_->portStateChanged();
    ShowPortInBoardMenu();
}

// The modem lines show what the port's opening set them to, at each open; a closed port has none.
// Under RTS/CTS handshaking RTS is the driver's.
void TForm9::ShowPortInBoardMenu() {
    const bool open = Sercado_->Connect();
    for (QAction* item : {ui->SendCtrlC, ui->SendCtrlD, ui->SendEscape, ui->ResetBoard, ui->DTR})
        item->setEnabled(open);
    const platform::ModemLines lines = serial::modemLinesFor(Sercado_->CommState());
    ui->DTR->setChecked(open && lines.dtr);
    // While the port is open, an empty lines.rts greys the item and value_or(false) unchecks it; a
    // value of false leaves it enabled but unchecked.
    ui->RTS->setEnabled(open && lines.rts.has_value());
    ui->RTS->setChecked(open && lines.rts.value_or(false));
}
