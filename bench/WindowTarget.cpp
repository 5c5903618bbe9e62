// The real window, started on the board's port with the board's drive watched.

#include "LogView.h"
#include "Main.h"
#include "Sercado.h"
#include "Targets.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPushButton>

namespace {

class WindowTarget final : public BenchTarget {
public:
    WindowTarget() { form_.show(); }

    // Lines the board sent earlier, one a millisecond: received lines with their arrival times,
    // shown as the board's lines show (coloured ones in their colours).
    void prefill(qint64 lines, const QByteArray& line) override {
        LogView* log = form_.Memo1();
        const qint64 start = QDateTime::currentMSecsSinceEpoch() - lines;
        for (qint64 i = 0; i < lines; ++i)
            log->addLine(line, start + i);
        log->moveToEnd();
        QCoreApplication::processEvents();
    }

    // Watches the board's drive, or "/" (drive C, the list's first) in a table without it.
    void start() override {
        QComboBox* drives = form_.ComboBox1();
        for (int i = 0; i < drives->count(); ++i)
            if (drives->itemText(i).contains(QStringLiteral("MBED")))
                drives->setCurrentIndex(i);
        form_.Button1()->click();
    }

    qint32 waiting() override { return form_.Sercado()->InQueue(); }
    bool lineOpen() override { return form_.Receive.FPe != 0; }
    int lineCount() override { return form_.Memo1()->lineCount(); }
    QByteArray line(int index) override { return form_.Memo1()->line(index); }
    QAbstractScrollArea* logArea() override { return form_.Memo1(); }
    void followEnd() override {
        form_.Memo1()->moveToEnd();
        form_.Memo1()->flush();
    }

private:
    TForm9 form_;
};

} // namespace

std::unique_ptr<BenchTarget> makeWindowTarget() {
    return std::make_unique<WindowTarget>();
}
