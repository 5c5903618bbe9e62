#include "Main.h"

#include "Announcer.h"
#include "Captions.h"
#include "DriveList.h"
#include "ErrorBox.h"
#include "FindBar.h"
#include "KernelNews.h"
#include "LineFieldAccessible.h"
#include "LogFontSize.h"
#include "LogView.h"
#include "MenuBarWalk.h"
#include "PopupComboBox.h"
#include "PortList.h"
#include "SendRow.h"
#include "Sercado.h"
#include "SettingsFile.h"
#include "Theme.h"
#include "WindowFit.h"
#include "accessible/LogAccessible.h"
#include "drives.h"
#include "ui_Main.h"

#include <QActionGroup>
#include <QApplication>
#include <QFont>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>

namespace {

std::unique_ptr<Ui::Form9> buildUi(QMainWindow* window) {
    // Before the widgets are made: Qt asks for a widget's accessible side as the widget is made
    // (its name set), listened to or not, and keeps that first answer.
    installLogAccessibleFactory();
    installLineFieldAccessibleFactory();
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
    font.setPixelSize(log_font_size::kStart);
    return font;
}

} // namespace

TForm9::TForm9(QWidget* parent)
    : QMainWindow(parent), ui(buildUi(this)), logLines_(*ui->Memo1), Receive(logLines_),
      Sercado_(new TSercado(this)), Timer1_(new QTimer(this)), news_(new KernelNews(this)),
      announcer_(new Announcer(this)) {
    Sercado_->setObjectName(QStringLiteral("Sercado"));
    Sercado_->ApplyDesignValues();
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(50);
    // A blinking caret would wake the program twice a second while the find field has the focus;
    // the log's caret does not blink either.
    QApplication::setCursorFlashTime(0);
    ui->Memo1->setFont(logFont());
    GroupRadioItems();
    MakeMenuBarReachable();
    AddFindBar();
    AddTextSizeKeys();
    AddBoardTalk();
    // A closed list changed by a key says its new entry: the watch drive, the port, the speed, the
    // line end.
    for (PopupComboBox* list : findChildren<PopupComboBox*>())
        connect(list, &PopupComboBox::choiceChangedByKey, announcer_, &Announcer::say);
    ConnectHandlers();
    guarded([this] { FormCreate(this); });
    FitToScreen();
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
// The focus stays where it is while the menu is open, so it is back there once a menu item is
// chosen or the menu is closed; given to the menu bar, it would stay there and take the keys meant
// for the log.
void TForm9::MakeMenuBarReachable() {
    auto* openMenuBar = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(openMenuBar, &QShortcut::activated, this,
            [this] { ui->MenuBar1->setActiveAction(ui->LineControlMenu->menuAction()); });
    new MenuBarWalk(ui->MenuBar1);
}

// Under the log, hidden until Find. F3 and Shift+F3 work from anywhere in the window.
void TForm9::AddFindBar() {
    findBar_ = new FindBar(ui->Memo1, ui->centralWidget);
    ui->centralLayout->addWidget(findBar_);
    setTabOrder(ui->Memo1, findBar_);
    connect(findBar_, &FindBar::statusChanged, announcer_, &Announcer::say);
    auto* next = new QShortcut(QKeySequence(Qt::Key_F3), this);
    auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
    connect(next, &QShortcut::activated, this,
            [this] { guarded([this] { findBar_->findNext(); }); });
    connect(previous, &QShortcut::activated, this,
            [this] { guarded([this] { findBar_->findPrevious(); }); });
}

// The keys every reading program uses for its text size, plain Ctrl keys as they are: they are the
// window's, so they work wherever the focus is. Ctrl+= is Ctrl+Plus without Shift on most layouts.
void TForm9::AddTextSizeKeys() {
    ui->LargerText->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    ui->SmallerText->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    ui->NormalTextSize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    for (QAction* item : {ui->LargerText, ui->SmallerText, ui->NormalTextSize}) {
        item->setShortcutContext(Qt::WindowShortcut);
        connect(item, &QAction::triggered, this,
                [this, item] { guarded([this, item] { TextSizeClick(item); }); });
    }
}

void TForm9::ConnectHandlers() {
    connect(ui->Button1, &QPushButton::clicked, this,
            [this] { guarded([this] { Button1Click(ui->Button1); }); });
    connect(Timer1_, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(Timer1_); }); });
    // On the event loop's next pass, and only while monitoring still runs: Stop may come first.
    const auto tickOnNews = [this] {
        if (monitoring_)
            Timer1Timer(Timer1_);
    };
    connect(
        news_, &KernelNews::arrived, this, [tickOnNews] { guarded(tickOnNews); },
        Qt::QueuedConnection);
    connect(ui->LogClear, &QPushButton::clicked, this,
            [this] { guarded([this] { LogClearClick(ui->LogClear); }); });
    for (QAction* item : {ui->LF, ui->CR, ui->CRLF})
        connect(item, &QAction::triggered, this,
                [this, item] { guarded([this, item] { LFClick(item); }); });
    for (QAction* item : {ui->BsBlack, ui->BSWhite, ui->BsBlue})
        connect(item, &QAction::triggered, this,
                [this, item] { guarded([this, item] { BsBlackClick(item); }); });
    // Another watch drive takes effect at the next tick, which a sleeping window runs 50 ms later.
    const auto followDrive = [this](int index) {
        watchedDriveBit_ = index < 0 ? 0 : ui->ComboBox1->itemData(index).toUInt();
        WakeUp();
    };
    connect(ui->ComboBox1, &QComboBox::currentIndexChanged, this, followDrive);
    followDrive(ui->ComboBox1->currentIndex());
    connect(ui->ComboBox2, &QComboBox::activated, this,
            [this](int index) { portPickedByUser_ = ui->ComboBox2->itemData(index); });
    connect(ui->ComboBox2, &PopupComboBox::popupAboutToShow, this,
            [this] { guarded([this] { ComboBox2Popup(ui->ComboBox2); }); });
    connect(ui->CopyRight, &QAction::triggered, this,
            [this] { guarded([this] { CopyRightClick(ui->CopyRight); }); });
    connect(ui->Find, &QAction::triggered, this,
            [this] { guarded([this] { FindClick(ui->Find); }); });
    connect(ui->TimeStamps, &QAction::triggered, this,
            [this] { guarded([this] { TimeStampsClick(ui->TimeStamps); }); });
    for (QAction* item : {ui->Raw, ui->Hex})
        connect(item, &QAction::triggered, this,
                [this, item] { guarded([this, item] { ShowingClick(item); }); });
    connect(ui->SpeakNewLines, &QAction::triggered, this,
            [this] { guarded([this] { SpeakNewLinesClick(ui->SpeakNewLines); }); });
    ConnectBoardMenu();
    AddLogSpeaking();
}

// The items that talk to the board are enabled while the port is open, as Send is; LogClear, the
// button's action, always.
void TForm9::ConnectBoardMenu() {
    for (QAction* item : {ui->SendCtrlC, ui->SendCtrlD, ui->SendEscape})
        connect(item, &QAction::triggered, this,
                [this, item] { guarded([this, item] { SendByteClick(item); }); });
    connect(ui->ResetBoard, &QAction::triggered, this,
            [this] { guarded([this] { ResetClick(ui->ResetBoard); }); });
    for (QAction* item : {ui->DTR, ui->RTS})
        connect(item, &QAction::triggered, this,
                [this, item] { guarded([this, item] { ModemLineClick(item); }); });
    connect(ui->LogClearItem, &QAction::triggered, this,
            [this] { guarded([this] { LogClearClick(ui->LogClearItem); }); });
    ShowPortInBoardMenu();
}

// The window's frame is not known before it is shown; this much is kept free for it.
constexpr QSize kFrameAllowance{16, 48};
// Rows of the log that stay on screen however small the window is made.
constexpr int kLeastLogRows = 4;

void TForm9::FitToScreen() {
    const QScreen* where = screen();
    const QSize available =
        where ? where->availableGeometry().size() - kFrameAllowance : window_design::kSize;
    const WindowFit fit = fitWindow(available, LeastHeight());
    ui->ComboBox2->resize(fit.portListWidth, ui->ComboBox2->height());
    setMinimumSize(fit.minimum);
    resize(fit.window);
}

// The menu bar, the panel, a few rows of log at its font size now, the send row and the status bar.
int TForm9::LeastHeight() const {
    const int leastLog =
        kLeastLogRows * ui->Memo1->fontMetrics().lineSpacing() + 2 * ui->Memo1->frameWidth();
    return menuBar()->sizeHint().height() + ui->Rectangle1->height() + leastLog +
           sendRow()->sizeHint().height() + statusBar()->sizeHint().height();
}

// The window keeps its size; it grows only where it is too low for a few rows at the new size,
// and may be made lower again down to a few rows of the smaller text.
void TForm9::SetLogFontSize(int pixels) {
    QFont font = ui->Memo1->font();
    font.setPixelSize(pixels);
    ui->Memo1->setFont(font);
    ui->LargerText->setEnabled(pixels < log_font_size::kLargest);
    ui->SmallerText->setEnabled(pixels > log_font_size::kSmallest);
    setMinimumHeight(LeastHeight());
}

void TForm9::FormCreate(QObject*) {
    setWindowTitle(captions::kClosed);
    int savedDrive = 0;
    int colour = 0;
    {
        const SettingsFile settings;
        // A file that cannot be read is reported, and start-up goes on with the defaults.
        guarded([&settings] { settings.check(); });
        const int lineControl = settings.read(SettingsFile::Key::LineControl);
        colour = settings.read(SettingsFile::Key::Color);
        const int rate = settings.read(SettingsFile::Key::Rate);
        ui->ComboBox3->setCurrentIndex(indexOrFirst(rate, ui->ComboBox3->count()));
        CheckLineControl(lineControl);
        CheckColour(colour);
        savedDrive = settings.read(SettingsFile::Key::Drive);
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
    for (qsizetype i = 0; i < listing.entries.size(); ++i)
        ui->ComboBox2->addItem(listing.entries.at(i), listing.portNames.at(i));
    if (!listing.entries.isEmpty())
        ui->ComboBox2->setCurrentIndex(0);
    return listing.chosen;
}

// A board plugged in after start-up can be chosen: while monitoring is stopped, the list is made
// anew each time it opens. A port the user picked stays picked while it is there; otherwise the
// list preselects as at start-up, so a board that has just appeared is the one selected.
void TForm9::ComboBox2Popup(QObject*) {
    if (monitoring_)
        return;
    const int chosen = ComPortSetting();
    const int kept = portPickedByUser_.isValid() ? ui->ComboBox2->findData(portPickedByUser_) : -1;
    ui->ComboBox2->setCurrentIndex(kept >= 0 ? kept : chosen);
}

void TForm9::FillDriveList(int savedDrive) {
    ui->ComboBox1->clear();
    for (const DriveEntry& entry :
         driveEntries(platform::GetLogicalDrives(), platform::driveMountPoint))
        ui->ComboBox1->addItem(entry.text, entry.bit);
    ui->ComboBox1->setCurrentIndex(indexOrFirst(savedDrive, ui->ComboBox1->count()));
}

void TForm9::AddMemo(bool Flag) {
    Receive.AddMemo(Flag);
}

void TForm9::AddLogLine(const QByteArray& line, qint64 arrivalMs, LogStore::Mark mark) {
    Receive.flush();
    ui->Memo1->addLine(line, arrivalMs);
    if (mark != LogStore::Mark{})
        ui->Memo1->markLastLine(mark);
    Receive.lineNoLongerLast();
}

void TForm9::AddLogLine(const QString& text, LogStore::Mark mark) {
    AddLogLine(text.toLocal8Bit(), LogStore::kNoArrival, mark);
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
