#include "OrcaCheck.h"

#include "HeadlessDesktop.h"
#include "Main.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

const HeadlessDesktop* desktop = nullptr;

// "HH:MM:SS.micro - " opens each line Orca logs with a time; an utterance that spans lines goes
// on in lines indented as far.
constexpr qsizetype kStampWidth = 18;
const QRegularExpression kStamped(QStringLiteral(R"(^\d\d:\d\d:\d\d\.\d+ - )"));
const QByteArray kSpeech = "SPEECH OUTPUT: '";
// What follows an utterance's closing quote: the voice, when not the default, and its settings.
const QRegularExpression kUtteranceEnd(QStringLiteral(R"('(?: voice=\w+)? ?(?:\{.*\})?$)"),
                                       QRegularExpression::DotMatchesEverythingOption);

QString utteranceOf(const QString& record) {
    const QRegularExpressionMatch end = kUtteranceEnd.match(record);
    return end.hasMatch() ? record.left(end.capturedStart()) : record;
}

// The utterances in the whole lines of `log`.
QStringList utterancesIn(const QByteArray& log) {
    QStringList utterances;
    QString record;
    bool inSpeech = false;
    const auto close = [&] {
        if (inSpeech)
            utterances.append(utteranceOf(record));
        inSpeech = false;
    };
    const QList<QByteArray> lines = log.left(log.lastIndexOf('\n') + 1).split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw);
        if (inSpeech && line.startsWith(QString(kStampWidth, u' '))) {
            record += u'\n' + line.mid(kStampWidth);
            continue;
        }
        close();
        const qsizetype speech = raw.indexOf(kSpeech);
        if (speech >= 0 && kStamped.match(line).hasMatch()) {
            record = QString::fromUtf8(raw.mid(speech + kSpeech.size()));
            inSpeech = true;
        }
    }
    close();
    return utterances;
}

QByteArray orcaLogFrom(qint64 offset) {
    QFile log(desktop->orcaLog());
    if (!log.open(QIODevice::ReadOnly) || !log.seek(offset))
        return {};
    return log.readAll();
}

} // namespace

void OrcaCheck::useDesktop(const HeadlessDesktop* desk) {
    desktop = desk;
}

void OrcaCheck::SetUp() {
    ASSERT_NE(desktop, nullptr);
    ASSERT_TRUE(desktop->failure().isEmpty()) << desktop->failure().toStdString();
    board.installAs(QStringLiteral("ttyACM0"));
    form = makeWindow();
    listen();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), kHearingLimitMs));
    // With no window manager the window takes the focus itself, as xdotool's windowfocus does.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), kHearingLimitMs));
    // Orca speaks the window's title, what has the focus, or both.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    const QString name = QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Name);
    const QString title = form->windowTitle();
    ASSERT_TRUE(hearsWhere(
        [&](const QString& said) { return said.startsWith(name) || said.startsWith(title); },
        name + " or " + title));
}

void OrcaCheck::TearDown() {
    form.reset();
}

void OrcaCheck::press(const QStringList& keys) {
    listen();
    QStringList arguments;
    for (const QString& key : keys) {
        arguments << QStringLiteral("keydown") << key << QStringLiteral("sleep")
                  << QStringLiteral("0.09") << QStringLiteral("keyup") << key
                  << QStringLiteral("sleep") << QStringLiteral("0.05");
    }
    runXdotool(arguments);
}

void OrcaCheck::type(const QString& text) {
    listen();
    // xdotool holds each key half the delay and waits the other half before the next.
    runXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("180"), text});
}

void OrcaCheck::listen() {
    listenFrom_ = QFile(desktop->orcaLog()).size();
}

void OrcaCheck::focusOn(const char* objectName) {
    auto* control = form->findChild<QWidget*>(QString::fromLatin1(objectName));
    ASSERT_NE(control, nullptr) << objectName;
    ASSERT_FALSE(control->hasFocus()) << objectName << " has the focus already: Orca hears nothing";
    listen();
    control->setFocus(Qt::OtherFocusReason);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    QString name = face->text(QAccessible::Name);
    // A terminal (the log) is spoken by the line at its caret, as a terminal's output is.
    if (face->role() == QAccessible::Terminal && face->textInterface()) {
        QAccessibleTextInterface* text = face->textInterface();
        int start = 0;
        int end = 0;
        name = text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end)
                   .trimmed();
    }
    ASSERT_TRUE(hearsWhere([&](const QString& said) { return said.startsWith(name); }, name));
}

testing::AssertionResult OrcaCheck::hears(const QString& utterance) {
    return hearsWhere(
        [&](const QString& said) { return said == utterance || said == utterance + u'.'; },
        u'"' + utterance + u'"');
}

testing::AssertionResult OrcaCheck::hearsMatching(const QRegularExpression& pattern) {
    return hearsWhere([&](const QString& said) { return pattern.match(said).hasMatch(); },
                      pattern.pattern());
}

QStringList OrcaCheck::heard() const {
    return utterancesIn(orcaLogFrom(listenFrom_));
}

testing::AssertionResult OrcaCheck::hearsWhere(const std::function<bool(const QString&)>& said,
                                               const QString& what) {
    QElapsedTimer waited;
    waited.start();
    do {
        // Orca asks the window while it speaks: the window answers meanwhile, at once (a wait
        // that sleeps between passes of the event loop would hold up each of its many questions).
        QEventLoop pass;
        QTimer::singleShot(20, &pass, &QEventLoop::quit);
        pass.exec();
        for (const QString& utterance : heard()) {
            if (said(utterance))
                return testing::AssertionSuccess();
        }
    } while (waited.elapsed() < kHearingLimitMs);
    return testing::AssertionFailure()
           << "Orca did not say " << what.toStdString() << "; it said: \""
           << heard().join("\", \"").toStdString() << '"' << desktop->orcaGone().toStdString();
}

void OrcaCheck::runXdotool(const QStringList& arguments) {
    QProcess xdotool;
    QEventLoop loop;
    QObject::connect(&xdotool, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&xdotool, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(kHearingLimitMs, &loop, &QEventLoop::quit);
    xdotool.start(QStringLiteral("xdotool"), arguments);
    // The window takes the keys meanwhile, and answers Orca's questions about them.
    if (xdotool.state() != QProcess::NotRunning)
        loop.exec();
    ASSERT_EQ(xdotool.state(), QProcess::NotRunning) << "xdotool still runs";
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}
