/*
 * Provides readers that check one JSON value's type, range or form and return it converted, or
 * throw JsonFault with the value's path. A caller can therefore read a whole document and catch a
 * single fault. The path helpers build those paths as the readers descend, and volts turns stored
 * tenths back into a JSON number.
 */
#include "sim/json_fields.h"

#include "sim/module_state.h"

#include <algorithm>
#include <cmath>

namespace kx51::sim {

void fault(const QString &where, const QString &what) { throw JsonFault{where + QStringLiteral(": ") + what}; }

QString pathOf(const QString &where, const QString &key) { return where.isEmpty() ? key : where + '.' + key; }

QString pathOf(const QString &where, qsizetype index) { return QStringLiteral("%1[%2]").arg(where).arg(index); }

void onlyKnownKeys(const QJsonObject &object, const QString &where, const QStringList &known)
{
    // Only the first unknown key found is reported, because fault throws at once.
    for (const QString &key : object.keys()) {
        if (!known.contains(key))
            fault(pathOf(where, key), QStringLiteral("unknown key"));
    }
}

QJsonObject objectValue(const QJsonValue &v, const QString &where)
{
    if (!v.isObject())
        fault(where, QStringLiteral("expected an object"));
    return v.toObject();
}

QJsonArray listValue(const QJsonValue &v, const QString &where, qsizetype size)
{
    if (!v.isArray() || v.toArray().size() != size)
        fault(where, QStringLiteral("expected a list of %1").arg(size));
    return v.toArray();
}

int wholeNumber(const QJsonValue &v, const QString &where, int min, int max)
{
    const double d = v.toDouble(-1.0);
    // The type test rejects strings and booleans despite the -1.0 default; d != trunc(d) rejects
    // 2.5; with 0..255, 3.0 gives 3 and 256 is refused.
    if (!v.isDouble() || d != std::trunc(d) || d < min || d > max)
        fault(where, QStringLiteral("expected a whole number %1..%2").arg(min).arg(max));
    return static_cast<int>(d);
}

bool boolValue(const QJsonValue &v, const QString &where)
{
    if (!v.isBool())
        fault(where, QStringLiteral("expected true or false"));
    return v.toBool();
}

QString textValue(const QJsonValue &v, const QString &where)
{
    if (!v.isString())
        fault(where, QStringLiteral("expected a text"));
    return v.toString();
}

int tenthsOfVolts(const QJsonValue &v, const QString &where, int maxTenths)
{
    const double tenths = v.toDouble(-1.0) * 10.0;
    // The 1e-6 tolerance absorbs binary error: 2.3 V gives 22.999999999999996 tenths, which passes
    // and rounds to 23. A value of 2.35 V leaves 0.5 over a whole number and is refused.
    if (!v.isDouble() || tenths < 0 || tenths > maxTenths + 1e-6 || std::fabs(tenths - std::round(tenths)) > 1e-6)
        fault(where,
              QStringLiteral("expected volts from 0.0 to %1 with at most one decimal").arg(maxTenths / 10.0, 0, 'f', 1));
    return int(std::lround(tenths));
}

QJsonValue volts(int tenths) { return QJsonValue(tenths / 10.0); }

QString firmwareValue(const QJsonValue &v, const QString &where)
{
    const QString firmware = textValue(v, where);
    // Every character code must be at most 0xFF, so each one fits in a single byte.
    const bool singleBytes =
        std::all_of(firmware.cbegin(), firmware.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
    if (firmware.size() != FirmwareChars || !singleBytes)
        fault(where, QStringLiteral("expected %1 single-byte characters").arg(FirmwareChars));
    return firmware;
}

}  // namespace kx51::sim
