#pragma once

// Keeps the log's accessible text (LogAccessText) in step with the view and tells assistive
// technologies what changed, once per catch-up of the view (LogModel::linesCaughtUp), so a tick
// that replaced the growing line a thousand times and added a hundred lines raises one insert
// event with the new text and, only when the growing line changed other than by growing, one
// remove event with its old tail.
//
// Nothing is decoded while no assistive technology listens (QAccessible::isActive): the index only
// forgets the lines that changed, and a later question catches it up without events. Catching up
// decodes nothing either (LogAccessOffsets sums what measuring found, LogUnitSums), so a listener's
// first question, or every line's time stamp shown, costs no more on ten million lines than on a
// few. Changes whose old text is no longer at hand (lines deleted above the last, LogClear) or that
// are too long to carry (a whole log added at once) are told without their text: a
// QAccessibleTextUpdateEvent with empty texts at the first changed offset, then the caret's new
// place. Qt's AT-SPI bridge sends a removal's text in full and would otherwise carry a copy of the
// whole log over the bus.
//
// While the log's caret follows the end, a screen reader speaks what is inserted at the caret as
// a terminal's output, widened to the whole lines it touches (when the log has the focus). So
// there the changes are held and told when LogAccessNews says (the board paused): first, without
// text, everything from the first change (which the bridge does not send), then the newest lines
// as inserted from a line's start to the end, where the caret is told to be until the next
// telling. A fast board's backlog, which nobody hears, is not decoded nor carried over the bus.
// With the log's speech off (LogSpeech) changes are told at once, without text, which is silent.
// While the log does not have the focus, the newest lines, when they pause, are also handed to
// LogSpeech::sayElsewhere, wherever the log's caret was left. While the user reads higher up, each
// catch-up's change is told at once with its text as above, which a screen reader does not speak.

#include "LogAccessNews.h"
#include "LogAccessText.h"

#include <QObject>
#include <QString>

class LogView;

class LogAccessChanges : public QObject {
    Q_OBJECT
public:
    // Announced changes carry at most this many characters of text.
    static constexpr int kEventTextLimit = 1 << 20;

    // Watches `view`, keeping `text` in step; both outlive this object.
    LogAccessChanges(LogView* view, LogAccessText* text);

    // Catches the text up to the view's lines without telling anyone (nothing when it is already
    // there); while someone listens, changes from here on are announced. Changes held for speech
    // are told first once the log is no longer where they are spoken.
    void catchUp();
    // Where the caret is for assistive technologies: where the last telling, which spoke lines,
    // left it while changes are held for speech; else -1 (the view's own caret).
    int heldCaret() const;

private:
    // One catch-up's change: at `at` (in the whole text) `removed` went and `inserted` came;
    // without `textKnown`, what changed from `at` on is not carried.
    struct Change {
        qint64 at = 0;
        QString removed;
        QString inserted;
        bool textKnown = true;
    };

    // How held changes are told: with their text, without it (silent), or as spoken lines.
    enum class Telling { Text, Silent, Spoken };

    // Units of the prefix the view shows before each received line.
    int arrivalPrefix() const;
    // The caret is at the end of the text and the view follows it.
    bool following() const;
    bool spoken() const;
    void linesCaughtUp(int unchanged);
    void noteNews(int unchanged, bool retold);
    void tellHeld(Telling telling);
    void tellHeldAsSpoken(int unchanged, bool speak);
    void newsDue();
    void insertLines(int unchanged, bool lastReplaced, Change* change);
    static void replaceLast(const QString& old, const QString& text, bool afterNewline,
                            Change* change);
    void announce(const Change& change, qint64 oldBase);
    void announceWithoutText(int at);

    LogView* view_;
    LogAccessText* text_;
    // The text and lastLine_ are as assistive technologies were last told.
    bool tracking_ = false;
    QString lastLine_;
    qint64 toldBase_ = 0; // where the text started (LogAccessText::base)
    Change change_;
    // Changed since the last telling: lines from heldFrom_ on (-1: nothing held), of heldLines_
    // lines as told.
    int heldFrom_ = -1;
    int heldLines_ = 0;
    int toldCaret_ = 0;
    bool spokenLast_ = false; // the last telling spoke lines
    // Lines from newFrom_ on are not spoken yet.
    int newFrom_ = 0;
    LogAccessNews news_;
};
