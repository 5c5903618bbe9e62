#include "Main.h"

#include "Captions.h"
#include "DriveList.h"
#include "ErrorBox.h"
#include "LogView.h"
#include "PortList.h"
#include "Sercado.h"
#include "SettingsFile.h"
#include "Theme.h"
#include "drives.h"
#include "ui_Main.h"

#include <QActionGroup>
#include <QFont>
#include <QShortcut>
#include <QTimer>

namespace {

std::unique_ptr<Ui::Form9> buildUi(QMainWindow* window) {
    auto ui = std::make_unique<Ui::Form9>();
    ui->setupUi(window);
    return ui;
}

// FixedSys where it is installed, else the first of the usual fixed-pitch families. The size is in
// device-independent pixels, as the window's other sizes are.
QFont logFont() {
    QFont font;
    font.setFamilies({QStringLiteral("FixedSys"), QStringLiteral("DejaVu Sans Mono"),
                      QStringLiteral("Liberation Mono"), QStringLiteral("Noto Sans Mono"),
                      QStringLiteral("Monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(14);
    return font;
}

} // namespace

TForm9::TForm9(QWidget* parent)
    : QMainWindow(parent), ui(buildUi(this)), logLines_(*ui->Memo1), Receive(logLines_),
      Sercado_(new TSercado(this)), Timer1_(new QTimer(this)) {
    Sercado_->setObjectName(QStringLiteral("Sercado"));
    Sercado_->ApplyDesignValues();
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(50);
    ui->Memo1->setFont(logFont());
    GroupRadioItems();
    MakeMenuBarReachable();
    ConnectHandlers();
    guarded([this] { FormCreate(this); });
}

TForm9::~TForm9() = default;

// Radio items draw as such when they share an exclusive group; the handlers still set every check
// mark themselves, and "Darc" stays a plain check item outside the group.
void TForm9::GroupRadioItems() {
    auto* lineControl = new QActionGroup(this);
    auto* colours = new QActionGroup(this);
    for (QActionGroup* group : {lineControl, colours})
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* item : {ui->LF, ui->CR, ui->CRLF})
        lineControl->addAction(item);
    for (QAction* item : {ui->BsBlack, ui->BSWhite})
        colours->addAction(item);
}

// F10 opens the menu bar, as on the usual Linux desktops, without mnemonics in the menus' texts.
void TForm9::MakeMenuBarReachable() {
    auto* openMenuBar = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(openMenuBar, &QShortcut::activated, this, [this] {
        ui->MenuBar1->setFocus(Qt::MenuBarFocusReason);
        ui->MenuBar1->setActiveAction(ui->LineControlMenu->menuAction());
    });
}

void TForm9::ConnectHandlers() {
    connect(ui->Button1, &QPushButton::clicked, this,
            [this] { guarded([this] { Button1Click(ui->Button1); }); });
    connect(Timer1_, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(Timer1_); }); });
    connect(ui->LogClear, &QPushButton::clicked, this,
            [this] { guarded([this] { LogClearClick(ui->LogClear); }); });
    for (QAction* item : {ui->LF, ui->CR, ui->CRLF})
        connect(item, &QAction::triggered, this,
                [this, item] { guarded([this, item] { LFClick(item); }); });
    for (QAction* item : {ui->BsBlack, ui->BSWhite, ui->BsBlue})
        connect(item, &QAction::triggered, this,
                [this, item] { guarded([this, item] { BsBlackClick(item); }); });
    connect(ui->CopyRight, &QAction::triggered, this,
            [this] { guarded([this] { CopyRightClick(ui->CopyRight); }); });
}

void TForm9::FormCreate(QObject*) {
    setWindowTitle(captions::kClosed);
    int savedDrive = 0;
    int colour = 0;
    {
        const SettingsFile settings;
        const int lineControl =
            settings.ReadInteger(QStringLiteral("Setting"), QStringLiteral("LineControl"), 0);
        colour = settings.ReadInteger(QStringLiteral("Setting"), QStringLiteral("Color"), 0);
        const int rate = settings.ReadInteger(QStringLiteral("Setting"), QStringLiteral("rate"), 0);
        ui->ComboBox3->setCurrentIndex(indexOrFirst(rate, ui->ComboBox3->count()));
        CheckLineControl(lineControl);
        CheckColour(colour);
        savedDrive = settings.ReadInteger(QStringLiteral("Setting"), QStringLiteral("Drive"), 0);
    }
    FillDriveList(savedDrive);
    ui->ComboBox2->setCurrentIndex(ComPortSetting());
    ui->Memo1->addLine(QByteArray());
    ui->Memo1->moveToEnd();
    applyColourTheme(this, colour);
}

void TForm9::CheckLineControl(int tag) {
    ui->LF->setChecked(tag != 1 && tag != 2);
    ui->CR->setChecked(tag == 1);
    ui->CRLF->setChecked(tag == 2);
}

void TForm9::CheckColour(int tag) {
    ui->BsBlack->setChecked(tag == 0);
    ui->BsBlue->setChecked(tag == 1);
    ui->BSWhite->setChecked(tag == 2);
}

qint32 TForm9::ComPortSetting() {
    ui->ComboBox2->clear();
    const PortListing listing = buildPortList(platform::presentSerialPorts());
    ui->ComboBox2->addItems(listing.entries);
    if (!listing.entries.isEmpty())
        ui->ComboBox2->setCurrentIndex(0);
    return listing.chosen;
}

void TForm9::FillDriveList(int savedDrive) {
    ui->ComboBox1->clear();
    ui->ComboBox1->addItems(driveEntries(platform::GetLogicalDrives(), platform::driveMountPoint));
    ui->ComboBox1->setCurrentIndex(indexOrFirst(savedDrive, ui->ComboBox1->count()));
}

void TForm9::AddMemo(bool Flag) {
    Receive.AddMemo(Flag);
}

void TForm9::AddLogLine(const QString& text) {
    Receive.flush();
    ui->Memo1->addLine(text.toLocal8Bit());
    Receive.lineNoLongerLast();
}

LineMode TForm9::lineControlMode() const {
    if (ui->LF->isChecked())
        return LineMode::LF;
    if (ui->CR->isChecked())
        return LineMode::CR;
    return LineMode::CRLF;
}

QComboBox* TForm9::ComboBox1() const {
    return ui->ComboBox1;
}
QComboBox* TForm9::ComboBox2() const {
    return ui->ComboBox2;
}
QComboBox* TForm9::ComboBox3() const {
    return ui->ComboBox3;
}
QPushButton* TForm9::Button1() const {
    return ui->Button1;
}
LogView* TForm9::Memo1() const {
    return ui->Memo1;
}
