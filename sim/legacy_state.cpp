/*
 * Rewrites a format-1 state document into the current layout. Settings that did not change are
 * copied, the level mask and thresholds are moved into per-channel objects, analog bytes become
 * volts, and hardware values are gathered under one hardware object. Checks here cover only
 * format-1 shapes: known keys, byte ranges and list sizes. Values copied as they stand, such as
 * phones, password, firmware or relayOutputs, are left to the reader of the current format.
 */
#include "sim/legacy_state.h"

#include "core/config/config_json.h"
#include "sim/json_fields.h"
#include "sim/module_state.h"
#include "core/protocol/codes.h"


namespace kx51::sim {

namespace {

int byteValue(const QJsonValue &v, const QString &where) { return wholeNumber(v, where, 0, 255); }

QJsonArray byteList(const QJsonObject &json, const QString &key, qsizetype size)
{
    // These keys sit at the top level, so the key itself is the path, and an item fault reads, for
    // example, "thresholds[2]".
    const QJsonArray list = listValue(json[key], key, size);
    QJsonArray bytes;
    for (qsizetype i = 0; i < size; ++i)
        bytes.append(byteValue(list[i], pathOf(key, i)));
    return bytes;
}

QJsonValue analogVolts(const QJsonValue &byte) { return volts(tenthsFromAnalogByte(quint8(byte.toInt()))); }

// Level mask and thresholds move into the channels they belong to.
QJsonArray channelsFrom(const QJsonObject &json)
{
    // Old channel objects are checked only when present; without them, the channels are built from
    // the mask and thresholds alone.
    const QJsonArray old = json.contains("channels") ? listValue(json["channels"], "channels", ChannelCount) : QJsonArray();
    const bool hasLevels = json.contains("levelMask");
    const int levels = hasLevels ? byteValue(json["levelMask"], "levelMask") : 0;
    const QJsonArray thresholds = json.contains("thresholds") ? byteList(json, "thresholds", ThresholdCount) : QJsonArray();
    QJsonArray channels;
    for (int i = 0; i < ChannelCount; ++i) {
        QJsonObject channel;
        if (!old.isEmpty()) {
            const QString where = pathOf(QStringLiteral("channels"), i);
            channel = objectValue(old[i], where);
            onlyKnownKeys(channel, where, {"enabled", "relay", "numbers", "text"});
        }
        if (hasLevels && isDigitalChannel(i))
            channel["level"] = (levels >> i & 1) ? "high" : "low";
        if (!thresholds.isEmpty() && !isDigitalChannel(i))
            channel["threshold"] = analogVolts(thresholds[i - DigitalChannelCount]);
        channels.append(channel);
    }
    return channels;
}

QJsonObject hardwareFrom(const QJsonObject &json)
{
    QJsonObject hardware;
    if (json.contains("firmware"))
        hardware["firmware"] = json["firmware"];
    if (json.contains("digitalInputs")) {
        QJsonArray high;
        for (const QJsonValue &b : byteList(json, "digitalInputs", InputCount))
            high.append(b.toInt() != 0);
        hardware["digitalInputs"] = high;
    }
    if (json.contains("analogInputs")) {
        QJsonArray inputs;
        for (const QJsonValue &b : byteList(json, "analogInputs", InputCount))
            inputs.append(analogVolts(b));
        hardware["analogInputs"] = inputs;
    }
    if (json.contains("relayOutputs"))
        hardware["relayOutputs"] = json["relayOutputs"];
    return hardware;
}

}  // namespace

// A string "1" or any other number is not format 1.
bool isFormat1(const QJsonObject &json) { return !json.contains("format") || json["format"] == QJsonValue(1); }

QJsonObject upgradedFromFormat1(const QJsonObject &json)
{
    // An empty path makes faults name the bare top-level key.
    onlyKnownKeys(json, {},
                  {"format", "channels", "alarmCount", "alarmInterval", "levelMask", "thresholds",
                   "windowCoefficient", "debounceDelay", "phones", "password", "firmware", "digitalInputs",
                   "analogInputs", "relayOutputs"});
    // Settings whose keys and units did not change are taken as they are.
    QJsonObject upgraded{{"format", ConfigFormat}};
    // These are copied without checks here; the current-format reader checks them later.
    for (const char *same : {"alarmCount", "alarmInterval", "debounceDelay", "phones", "password"}) {
        if (json.contains(same))
            upgraded[same] = json[same];
    }
    if (json.contains("channels") || json.contains("levelMask") || json.contains("thresholds"))
        upgraded["channels"] = channelsFrom(json);
    if (json.contains("windowCoefficient"))
        upgraded["windowCoefficient"] = analogVolts(byteValue(json["windowCoefficient"], "windowCoefficient"));
    const QJsonObject hardware = hardwareFrom(json);
    // When none of the hardware keys were present, no empty hardware object is written, so
    // left-out keys stay out.
    if (!hardware.isEmpty())
        upgraded["hardware"] = hardware;
    return upgraded;
}

}  // namespace kx51::sim
