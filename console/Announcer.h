#pragma once

// The window's one way to say something to a screen reader without moving the focus: news the
// user cannot get from the control in hand (Start's new label, find's "3 of 5", the port's state,
// the board's reply while the send field has the focus).
//
//     announcer->say(tr("No matches"));
//
// Orca speaks an object of role notification when it is shown, reading its name then: so each
// message goes out as a notification shown anew. Notifications take turns (a few of them), so
// that a message still keeps its text while the screen reader gets round to asking for it, after
// the next one went out. What is said in one pass of the event loop goes out as one message, its
// parts as sentences: one key's consequences (Stop's label and the state "Stopped") are heard
// together, in the order said, rather than each cutting off the one before.

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class QTimer;
class QWidget;

class Announcer : public QObject {
    Q_OBJECT
public:
    // Notifications in `window`, which must outlive the announcer's use.
    explicit Announcer(QWidget* window);

    // Says `text` once this pass of the event loop is over, after what was said before it.
    // Empty text says nothing.
    void say(const QString& text);

signals:
    // A message as it goes out.
    void announced(const QString& message);

private:
    QString message() const;
    void announce();

    std::vector<QWidget*> notices_;
    size_t next_ = 0;
    QStringList pending_;
    QTimer* endOfPass_;
};
