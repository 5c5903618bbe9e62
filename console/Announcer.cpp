#include "Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>
#include <QWidget>

namespace {

// Enough that a screen reader busy with one message still reads the ones before it right.
constexpr int kNotices = 4;

// A notification, seen by nobody: no size, no focus, nothing drawn.
class Notice : public QWidget {
    Q_OBJECT
public:
    explicit Notice(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Notice"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 0, 0);
        hide();
    }
};

QAccessibleInterface* noticeFactory(const QString& key, QObject* object) {
    if (key == QLatin1String("Notice") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

} // namespace

Announcer::Announcer(QWidget* window) : QObject(window), endOfPass_(new QTimer(this)) {
    static const bool installed = [] {
        QAccessible::installFactory(noticeFactory);
        return true;
    }();
    Q_UNUSED(installed);
    for (int i = 0; i < kNotices; ++i)
        notices_.push_back(new Notice(window));
    endOfPass_->setSingleShot(true);
    endOfPass_->setInterval(0);
    connect(endOfPass_, &QTimer::timeout, this, &Announcer::announce);
}

void Announcer::say(const QString& text) {
    if (text.isEmpty())
        return;
    pending_.append(text);
    endOfPass_->start();
}

// Parts as sentences, so that "Stop" and "Monitoring" are not heard as one command.
QString Announcer::message() const {
    QString message;
    for (const QString& part : pending_) {
        if (!message.isEmpty()) {
            if (!QStringLiteral(".!?:;").contains(message.back()))
                message += u'.';
            message += u' ';
        }
        message += part;
    }
    return message;
}

void Announcer::announce() {
    const QString message = this->message();
    pending_.clear();
    QWidget* notice = notices_[next_];
    next_ = (next_ + 1) % notices_.size();
    notice->hide();
    notice->setAccessibleName(message);
    notice->show();
    emit announced(message);
}

#include "Announcer.moc"
