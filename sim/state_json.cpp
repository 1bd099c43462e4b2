#include "sim/state_json.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace kx51::sim {

namespace {

constexpr int FormatVersion = 1;

// Thrown inside the reader only; stateFromJson turns it into its message.
struct JsonFault {
    QString text;
};

[[noreturn]] void fault(const QString &where, const QString &what) { throw JsonFault{where + QStringLiteral(": ") + what}; }

void onlyKnownKeys(const QJsonObject &object, const QString &where, const QStringList &known)
{
    for (const QString &key : object.keys()) {
        if (!known.contains(key))
            fault(where.isEmpty() ? key : where + QLatin1Char('.') + key, QStringLiteral("unknown key"));
    }
}

int wholeNumber(const QJsonValue &v, const QString &where, int min, int max)
{
    const double d = v.toDouble(-1.0);
    if (!v.isDouble() || d != std::trunc(d) || d < min || d > max)
        fault(where, QStringLiteral("expected a whole number %1..%2").arg(min).arg(max));
    return static_cast<int>(d);
}

quint8 byteValue(const QJsonValue &v, const QString &where) { return static_cast<quint8>(wholeNumber(v, where, 0, 255)); }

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

QJsonArray arrayOf(const QJsonValue &v, const QString &where, qsizetype size)
{
    if (!v.isArray() || v.toArray().size() != size)
        fault(where, QStringLiteral("expected a list of %1").arg(size));
    return v.toArray();
}

template <std::size_t N>
std::array<quint8, N> byteList(const QJsonValue &v, const QString &where)
{
    const QJsonArray list = arrayOf(v, where, N);
    std::array<quint8, N> bytes{};
    for (std::size_t i = 0; i < N; ++i)
        bytes[i] = byteValue(list[i], QStringLiteral("%1[%2]").arg(where).arg(i));
    return bytes;
}

template <std::size_t N>
QJsonArray toArray(const std::array<quint8, N> &bytes)
{
    QJsonArray list;
    for (quint8 b : bytes)
        list.append(b);
    return list;
}

QJsonArray numbersOf(quint16 mask)
{
    QJsonArray numbers;
    for (int n = 1; n <= PhoneCount; ++n) {
        if (mask & (1u << (n - 1)))
            numbers.append(n);
    }
    return numbers;
}

quint16 maskOf(const QJsonValue &v, const QString &where)
{
    if (!v.isArray())
        fault(where, QStringLiteral("expected a list of phone numbers 1..16"));
    quint16 mask = 0;
    const QJsonArray list = v.toArray();
    for (qsizetype i = 0; i < list.size(); ++i)
        mask |= static_cast<quint16>(1u << (wholeNumber(list[i], QStringLiteral("%1[%2]").arg(where).arg(i), 1, PhoneCount) - 1));
    return mask;
}

ChannelState channelFrom(const QJsonValue &v, const QString &where)
{
    if (!v.isObject())
        fault(where, QStringLiteral("expected an object"));
    const QJsonObject o = v.toObject();
    onlyKnownKeys(o, where, {"enabled", "relay", "numbers", "text"});
    ChannelState c;
    if (o.contains("enabled"))
        c.enabled = boolValue(o["enabled"], where + ".enabled");
    if (o.contains("relay"))
        c.relay = static_cast<quint8>(wholeNumber(o["relay"], where + ".relay", 0, RelayCount));
    if (o.contains("numbers"))
        c.numberMask = maskOf(o["numbers"], where + ".numbers");
    if (o.contains("text")) {
        // The module never keeps the padding spaces of a set request.
        static const QRegularExpression trailingSpaces(QStringLiteral(" +$"));
        c.text = textValue(o["text"], where + ".text").remove(trailingSpaces);
        if (c.text.size() > AlarmTextMaxChars)
            fault(where + ".text", QStringLiteral("longer than %1 characters").arg(AlarmTextMaxChars));
    }
    return c;
}

QString phoneFrom(const QJsonValue &v, const QString &where)
{
    static const QRegularExpression elevenDigits(QStringLiteral("^[0-9]{11}$"));
    const QString digits = textValue(v, where);
    if (!elevenDigits.match(digits).hasMatch())
        fault(where, QStringLiteral("expected eleven digits"));
    return digits;
}

ModuleState readState(const QJsonObject &json)
{
    onlyKnownKeys(json, {},
                  {"format", "channels", "alarmCount", "alarmInterval", "levelMask", "thresholds",
                   "windowCoefficient", "debounceDelay", "phones", "password", "firmware", "digitalInputs",
                   "analogInputs", "relayOutputs"});
    if (json.contains("format"))
        wholeNumber(json["format"], "format", FormatVersion, FormatVersion);

    ModuleState s = factoryState();
    if (json.contains("channels")) {
        const QJsonArray list = arrayOf(json["channels"], "channels", ChannelCount);
        for (int i = 0; i < ChannelCount; ++i)
            s.channels[i] = channelFrom(list[i], QStringLiteral("channels[%1]").arg(i));
    }
    if (json.contains("alarmCount"))
        s.alarmCount = byteValue(json["alarmCount"], "alarmCount");
    if (json.contains("alarmInterval"))
        s.alarmInterval = byteValue(json["alarmInterval"], "alarmInterval");
    if (json.contains("levelMask"))
        s.levelMask = byteValue(json["levelMask"], "levelMask");
    if (json.contains("thresholds"))
        s.thresholds = byteList<ThresholdCount>(json["thresholds"], "thresholds");
    if (json.contains("windowCoefficient"))
        s.windowCoefficient = byteValue(json["windowCoefficient"], "windowCoefficient");
    if (json.contains("debounceDelay"))
        s.debounceDelay = byteValue(json["debounceDelay"], "debounceDelay");
    if (json.contains("phones")) {
        const QJsonArray list = arrayOf(json["phones"], "phones", PhoneCount);
        for (int i = 0; i < PhoneCount; ++i)
            s.phones[i] = phoneFrom(list[i], QStringLiteral("phones[%1]").arg(i));
    }
    if (json.contains("password")) {
        s.password = textValue(json["password"], "password");
        if (s.password.size() != PasswordChars)
            fault("password", QStringLiteral("expected exactly %1 characters").arg(PasswordChars));
    }
    if (json.contains("firmware")) {
        s.firmware = textValue(json["firmware"], "firmware");
        const bool singleBytes = std::all_of(s.firmware.cbegin(), s.firmware.cend(),
                                             [](QChar c) { return c.unicode() <= 0xFF; });
        if (s.firmware.size() != FirmwareChars || !singleBytes)
            fault("firmware", QStringLiteral("expected %1 single-byte characters").arg(FirmwareChars));
    }
    if (json.contains("digitalInputs"))
        s.digitalInputs = byteList<InputCount>(json["digitalInputs"], "digitalInputs");
    if (json.contains("analogInputs"))
        s.analogInputs = byteList<InputCount>(json["analogInputs"], "analogInputs");
    if (json.contains("relayOutputs")) {
        const QJsonArray list = arrayOf(json["relayOutputs"], "relayOutputs", RelayCount);
        for (int i = 0; i < RelayCount; ++i)
            s.relayOutputs[i] = boolValue(list[i], QStringLiteral("relayOutputs[%1]").arg(i));
    }
    return s;
}

}  // namespace

QJsonObject stateToJson(const ModuleState &s)
{
    QJsonArray channels;
    for (const ChannelState &c : s.channels)
        channels.append(QJsonObject{{"enabled", c.enabled},
                                    {"relay", c.relay},
                                    {"numbers", numbersOf(c.numberMask)},
                                    {"text", c.text}});
    QJsonArray relays;
    for (bool on : s.relayOutputs)
        relays.append(on);
    return QJsonObject{
        {"format", FormatVersion},
        {"channels", channels},
        {"alarmCount", s.alarmCount},
        {"alarmInterval", s.alarmInterval},
        {"levelMask", s.levelMask},
        {"thresholds", toArray(s.thresholds)},
        {"windowCoefficient", s.windowCoefficient},
        {"debounceDelay", s.debounceDelay},
        {"phones", QJsonArray::fromStringList(QStringList(s.phones.begin(), s.phones.end()))},
        {"password", s.password},
        {"firmware", s.firmware},
        {"digitalInputs", toArray(s.digitalInputs)},
        {"analogInputs", toArray(s.analogInputs)},
        {"relayOutputs", relays},
    };
}

std::optional<ModuleState> stateFromJson(const QJsonObject &json, QString &error)
{
    try {
        return readState(json);
    } catch (const JsonFault &f) {
        error = f.text;
        return std::nullopt;
    }
}

}  // namespace kx51::sim
