// Values of the simulator's own parts of a state file. Every fault names
// the path of the value ("hardware.analogInputs[2]"); the readers throw it
// and the caller of a whole reading catches it once.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace kx51::sim {

struct JsonFault {
    QString text;  // "path: what is wrong"
};

[[noreturn]] void fault(const QString &where, const QString &what);

QString pathOf(const QString &where, const QString &key);  // "" + "a" -> "a", "a" + "b" -> "a.b"
QString pathOf(const QString &where, qsizetype index);     // "a" + 2 -> "a[2]"

void onlyKnownKeys(const QJsonObject &object, const QString &where, const QStringList &known);
QJsonObject objectValue(const QJsonValue &v, const QString &where);
QJsonArray listValue(const QJsonValue &v, const QString &where, qsizetype size);
int wholeNumber(const QJsonValue &v, const QString &where, int min, int max);
bool boolValue(const QJsonValue &v, const QString &where);
QString textValue(const QJsonValue &v, const QString &where);

// Volts with at most one decimal, 0.0 up to maxTenths, as tenths.
int tenthsOfVolts(const QJsonValue &v, const QString &where, int maxTenths);
// Tenths as volts: 25 -> 2.5.
QJsonValue volts(int tenths);

// Six characters of one byte each, as a module reports its firmware.
QString firmwareValue(const QJsonValue &v, const QString &where);

}  // namespace kx51::sim
