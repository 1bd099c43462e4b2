// The configuration file: a JSON object with a format version. Volts are
// numbers with at most one decimal, levels "high" or "low", phone numbers
// texts of eleven digits. Keys may be left out: a document gives only the
// fields it names (a file that sets just the alarm interval is a valid
// file). Unknown keys, wrong types and values outside the rules are refused
// with the path of the value.
//
//   {
//     "format": 2,
//     "channels": [   // twelve, in the order DI1..DI4, AI1高..AI4高, AI1低..AI4低
//       {"channel": "DI1", "enabled": true, "level": "high", "relay": 1,
//        "numbers": [1, 2], "text": "1号门被打开"},
//       {"channel": "AI1高", "enabled": true, "threshold": 8.0, ...}, ...
//     ],
//     "alarmCount": 3, "alarmInterval": 10,        // minutes
//     "windowCoefficient": 1.0, "debounceDelay": 2, // volts, seconds
//     "phones": ["13812345678", null, ...]           // sixteen; null: not given
//   }
//
// The password is a secret and stands in a document ("password": two
// characters) only when the caller allows it.
#pragma once

#include "core/config/file_io.h"
#include "core/model/checks.h"

#include <QJsonObject>
#include <optional>

namespace kx51 {

constexpr int ConfigFormat = 2;

struct ConfigDocument {
    ModuleConfig config;  // fields the document leaves out keep the base's values
    FieldSet present;     // the fields the document gives
    std::optional<QString> password;
};

struct ConfigReadOptions {
    Range range = Range::Writable;
    bool passwordAllowed = false;
    QStringList extraKeys;  // further top-level keys the caller reads itself
    ModuleConfig base = factoryConfig();
};

std::optional<ConfigDocument> configFromJson(const QJsonObject &json, const ConfigReadOptions &options,
                                             QString &error);

// The whole configuration, every key, in a stable order of keys.
QJsonObject configToJson(const ModuleConfig &config, const std::optional<QString> &password = std::nullopt);

// Just the given fields (a module read in part): each channel object keeps
// its name and the keys of its fields given; the list of phone numbers
// stands in it when any number is given, null in the places of the others.
QJsonObject configToJson(const ModuleConfig &config, const FieldSet &fields);

// Where a field stands in the file: "channels[4].threshold", "alarmCount",
// "phones[2]".
QString jsonPath(FieldId field);

// Bytes as a JSON object; the error names the fault and, for a syntax
// error, its line and column.
std::optional<QJsonObject> jsonObjectFromBytes(const QByteArray &bytes, QString &error);
// A file as a JSON object (readFileBytes, then the above); the error names
// the file's fault.
std::optional<QJsonObject> readJsonFile(const QString &path, QString &error);
// Written whole or not at all: a temporary file beside the target, synced
// and renamed over it.
bool writeJsonFile(const QString &path, const QJsonObject &json, QString &error,
                   FileAccess access = FileAccess::Usual);

}  // namespace kx51
