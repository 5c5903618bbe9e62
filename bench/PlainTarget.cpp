// The reference: QPlainTextEdit as the log, fed by the receive path the window uses, the log
// told once per tick by the line assembler.

#include "LineAssembler.h"
#include "PlainTextLines.h"
#include "Sercado.h"
#include "Targets.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

namespace {

// Once a tick has run this long it asks for no further bytes, though it still reads those already
// counted as waiting.
constexpr qint64 kTickBudgetMs = 20;

class PlainTarget final : public BenchTarget {
public:
    PlainTarget() : lines_(edit_), receive_(lines_) {
        QFont font;
        font.setFamilies({QStringLiteral("FixedSys"), QStringLiteral("DejaVu Sans Mono")});
        font.setStyleHint(QFont::TypeWriter);
        font.setPixelSize(14);
        edit_.setFont(font);
        edit_.setReadOnly(true);
        edit_.setUndoRedoEnabled(false);
        edit_.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit_.resize(660, 444);
        edit_.show();
        // The log starts with one empty line. The document still looks empty then, but the count
        // is 1, so the next addLine() inserts a block instead of filling this one.
        lines_.addLine(QByteArray());
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }

    void prefill(qint64 lines, const QByteArray& line) override {
        for (qint64 i = 0; i < lines; ++i)
            lines_.addLine(line);
        lines_.moveToEnd();
        // Handles the events the prefill left pending before the caller goes on.
        QCoreApplication::processEvents();
    }

    void start() override {
        port_.SetPort(1);
        port_.SetBaudRate(115200);
        port_.Open();
        timer_.start();
    }

    qint32 waiting() override { return port_.InQueue(); }
    bool lineOpen() override { return receive_.FPe != 0; }
    int lineCount() override { return lines_.lineCount(); }
    QByteArray line(int index) override {
        return edit_.document()->findBlockByNumber(index).text().toLocal8Bit();
    }
    QAbstractScrollArea* logArea() override { return &edit_; }
    void followEnd() override { lines_.moveToEnd(); }

private:
    void tick() {
        QElapsedTimer spent;
        spent.start();
        quint8 buffer[64];
        qint32 waiting = port_.InQueue();
        while (waiting > 0) {
            const qint32 got = port_.Read(quint32(qMin<qint32>(waiting, 64)), buffer);
            // Without this exit a read that brings nothing would leave `waiting` unchanged and the
            // loop would never end.
            if (got <= 0)
                break;
            for (qint32 i = 0; i < got; ++i)
                receive_.Receive(buffer[i], LineMode::LF);
            waiting -= got;
            // With full reads, 150 waiting bytes come as 64, 64 and 22; only then is the port
            // asked again, for bytes that arrived meanwhile.
            if (waiting <= 0 && spent.elapsed() < kTickBudgetMs)
                waiting = port_.InQueue();
        }
        // Reached after an early exit too, so bytes received before a failed read are handed on in
        // the same tick.
        receive_.flush();
    }

    // Built in this order: lines_ keeps a reference to edit_, and receive_ is given lines_.
    QPlainTextEdit edit_;
    PlainTextLines lines_;
    LineAssembler receive_;
    TSercado port_;
    QTimer timer_;
};

} // namespace

std::unique_ptr<BenchTarget> makePlainTarget() {
    return std::make_unique<PlainTarget>();
}
