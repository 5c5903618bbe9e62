#pragma once

// What the bench's processes pass each other: a row's plan on the child's command line, its
// result on the child's standard output. Each is one line of "key=value" words, a result's after
// a word that names it ("RESULT", "QUIET", "ACCESS") so the parent finds it among what else the
// child prints. Values hold no spaces.
//
// A plan or a result takes part by its line's name (empty for a plan) and by naming each of its
// fields once, for writing and reading alike:
//
//     static constexpr char kName[] = "RESULT";
//     template <typename Self, typename Visit> static void eachField(Self& self, Visit visit) {
//         visit("sent", self.sent);
//         visit("same", self.sameText);
//         record::visitPart("find", self.find, visit); // its own fields, as "findcount" ...
//     }

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <type_traits>

namespace record {

// Visits the fields of `part`, a struct with an eachField of its own, each key after `prefix`: a
// record that holds several figures of one kind names each of them once.
template <typename Part, typename Visit>
void visitPart(const char* prefix, Part& part, Visit& visit) {
    std::remove_const_t<Part>::eachField(part, [&visit, prefix](const auto& key, auto& field) {
        visit(QByteArray(prefix) + key, field);
    });
}

inline QString word(const QString& value) {
    return value;
}
inline QString word(bool value) {
    return QString::number(int(value));
}
inline QString word(int value) {
    return QString::number(value);
}
inline QString word(qint64 value) {
    return QString::number(value);
}
inline QString word(double value) {
    return QString::number(value);
}

inline void read(const QString& word, QString* value) {
    *value = word;
}
inline void read(const QString& word, bool* value) {
    *value = word == QLatin1String("1");
}
inline void read(const QString& word, int* value) {
    *value = word.toInt();
}
inline void read(const QString& word, qint64* value) {
    *value = word.toLongLong();
}
inline void read(const QString& word, double* value) {
    *value = word.toDouble();
}

// The "key=value" words of `line`; other words are left out.
QMap<QString, QString> wordsOf(const QString& line);

} // namespace record

// `value`'s fields as one line, after its name and a space when it has one.
template <typename T> QString recordLine(const T& value) {
    QStringList words;
    if (T::kName[0] != '\0')
        words.append(QLatin1String(T::kName));
    T::eachField(value, [&words](const auto& key, const auto& field) {
        words.append(QLatin1String(key) + u'=' + record::word(field));
    });
    return words.join(u' ');
}

// Reads `line` into `value` when it is a line of `value`'s name (any line for a plan); a field
// without a word keeps its value. False, and `value` untouched, when `line` is another's.
template <typename T> bool readRecord(const QString& line, T* value) {
    if (T::kName[0] != '\0' && !line.startsWith(QLatin1String(T::kName) + u' '))
        return false;
    const QMap<QString, QString> words = record::wordsOf(line);
    T::eachField(*value, [&words](const auto& key, auto& field) {
        const auto found = words.constFind(QLatin1String(key));
        if (found != words.constEnd())
            record::read(*found, &field);
    });
    return true;
}

// The plan `line` holds; fields without a word keep their defaults.
template <typename Plan> Plan planOf(const QString& line) {
    Plan plan;
    readRecord(line, &plan);
    return plan;
}
