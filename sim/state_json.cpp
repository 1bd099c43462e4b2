/*
 * Converts a module state to and from the JSON of the state file: the tool's configuration format
 * with the password, plus a "hardware" object. Reading upgrades the older format first, starts
 * from the factory state and lays over it what the document holds. Any JsonFault thrown while
 * reading is turned into an error message by stateFromJson.
 */
#include "sim/state_json.h"

#include "core/config/config_json.h"
#include "sim/json_fields.h"
#include "sim/legacy_state.h"

namespace kx51::sim {

namespace {

const QString HardwareKey = QStringLiteral("hardware");
constexpr int MaxAnalogTenths = 100;  // the analog byte 255

template <std::size_t N>
QJsonArray boolList(const std::array<bool, N> &values)
{
    QJsonArray list;
    for (bool v : values)
        list.append(v);
    return list;
}

template <std::size_t N>
void readBools(const QJsonObject &o, const QString &key, std::array<bool, N> &into)
{
    // An absent key leaves the values passed in, which are the factory ones when called from
    // readState.
    if (!o.contains(key))
        return;
    const QString where = pathOf(HardwareKey, key);
    const QJsonArray list = listValue(o[key], where, N);
    for (std::size_t i = 0; i < N; ++i)
        into[i] = boolValue(list[i], pathOf(where, i));
}

QJsonObject hardwareToJson(const Hardware &hw)
{
    QJsonArray analog;
    for (int tenths : hw.analogInputs)
        analog.append(volts(tenths));
    return {{"firmware", hw.firmware},
            {"digitalInputs", boolList(hw.digitalInputs)},
            {"analogInputs", analog},
            {"relayOutputs", boolList(hw.relayOutputs)}};
}

Hardware hardwareFromJson(const QJsonValue &v, Hardware hw)
{
    const QJsonObject o = objectValue(v, HardwareKey);
    onlyKnownKeys(o, HardwareKey, {"firmware", "digitalInputs", "analogInputs", "relayOutputs"});
    if (o.contains("firmware"))
        hw.firmware = firmwareValue(o["firmware"], pathOf(HardwareKey, "firmware"));
    readBools(o, "digitalInputs", hw.digitalInputs);
    if (o.contains("analogInputs")) {
        const QString where = pathOf(HardwareKey, "analogInputs");
        const QJsonArray list = listValue(o["analogInputs"], where, InputCount);
        for (int i = 0; i < InputCount; ++i)
            hw.analogInputs[i] = tenthsOfVolts(list[i], pathOf(where, i), MaxAnalogTenths);
    }
    readBools(o, "relayOutputs", hw.relayOutputs);
    return hw;
}

ModuleState readState(const QJsonObject &json)
{
    // A document recognised as format 1 is upgraded to the current form before any key is read.
    const QJsonObject current = isFormat1(json) ? upgradedFromFormat1(json) : json;
    ModuleState s = factoryState();
    ConfigReadOptions options;
    options.range = Range::Module;
    options.passwordAllowed = true;
    // The hardware key is let through the configuration reader and read separately below.
    options.extraKeys = {HardwareKey};
    // The factory configuration is the base, so keys left out of the document keep their factory
    // values.
    options.base = s.config;
    QString why;
    const auto document = configFromJson(current, options, why);
    if (!document)
        throw JsonFault{why};
    s.config = document->config;
    // Without a password in the document, the factory password stays.
    s.password = document->password.value_or(s.password);
    if (current.contains(HardwareKey))
        s.hardware = hardwareFromJson(current[HardwareKey], s.hardware);
    return s;
}

}  // namespace

QJsonObject stateToJson(const ModuleState &s)
{
    QJsonObject json = configToJson(s.config, s.password);
    json[HardwareKey] = hardwareToJson(s.hardware);
    return json;
}

std::optional<ModuleState> stateFromJson(const QJsonObject &json, QString &error)
{
    try {
        return readState(json);
    } catch (const JsonFault &f) {
        // A document without a format is taken for the older one; say so,
        // in case it was meant to be the current one.
        error = json.contains("format") ? f.text : QStringLiteral("no \"format\", read as format 1: ") + f.text;
        return std::nullopt;
    }
}

}  // namespace kx51::sim
