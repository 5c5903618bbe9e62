// The real message boxes: what they show is plain text whatever it holds, and the error box is
// titled with the program's name.

#include "ConsoleFixture.h"
#include "ErrorBox.h"
#include "error.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

namespace {

struct Shown {
    QString title;
    QStringList texts;
    bool allPlain = true;
};

// Runs `open` (which shows a modal box) and records the box that appears, then closes it. Fails
// the test if no box appears within the limit.
Shown shownBy(const std::function<void()>& open) {
    Shown shown;
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = true;
        shown.title = box->windowTitle();
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            shown.texts.append(label->text());
            shown.allPlain = shown.allPlain && label->textFormat() == Qt::PlainText;
        }
        box->accept();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    poll.start();
    limit.start(5000);
    open();
    EXPECT_TRUE(seen) << "no message box appeared";
    return shown;
}

class MessageBoxes : public ConsoleFixture {
protected:
    // The fixture records errors instead of showing them; these tests look at the real box.
    MessageBoxes() { setErrorBoxPresenter({}); }
};

TEST_F(MessageBoxes, ErrorBoxShowsMarkupLiterallyUnderTheProgramsName) {
    auto form = makeWindow();
    form->show();
    const QString holder = "in use by <b>evil</b> (PID 42)";
    const Shown shown =
        shownBy([&] { guarded([&] { throw platform::Error("Com Port Open Error", holder); }); });
    EXPECT_EQ(shown.title, "Vantiro");
    EXPECT_TRUE(shown.texts.contains("Com Port Open Error"));
    EXPECT_TRUE(shown.texts.contains(holder)) << shown.texts.join(" | ").toStdString();
    EXPECT_TRUE(shown.allPlain);
}

TEST_F(MessageBoxes, AboutBoxIsPlainText) {
    auto form = makeWindow();
    form->show();
    const Shown shown = shownBy([&] { form->CopyRightClick(nullptr); });
    EXPECT_TRUE(shown.texts.contains(TForm9::aboutText()));
    EXPECT_TRUE(shown.allPlain);
}

} // namespace
