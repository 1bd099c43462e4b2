// Set requests read back into the sheet's words, so `write --dry-run` can
// show what it would send. For display only: the frames themselves come
// from the exchange plans.
#pragma once

#include "core/config/fields.h"

#include <QByteArrayView>
#include <optional>

namespace kx51::cli {

struct DecodedFrame {
    QString command;      // the command's name: "AlarmMsg"
    QString subject;      // what it sets, in the sheet's words: "DI1 报警信息"
    FieldSet fields;      // the fields it carries
    ModuleConfig values;  // their values (other fields are factory values)
};

// A set request of the write or phone-book plans; nullopt for any other
// frame (a query, the password, a relay switch).
std::optional<DecodedFrame> decodeSetFrame(QByteArrayView frame);

}  // namespace kx51::cli

namespace kx51::cli {

// A request named for the user: its command and, for a channel or phone
// number, which one: "AlarmMsg DI2", "TelNum 号码5", "SoftVer".
QString requestName(QByteArrayView request);

}  // namespace kx51::cli
