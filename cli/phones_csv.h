// The phone book as a CSV file: a heading line "slot,phone", then one row
// a number, "1,13812345678". Importing checks every row before anything is
// written; a bad row is named by its line.
#pragma once

#include "core/config/config_json.h"

#include <QStringList>

namespace kx51::cli {

struct PhonesCsv {
    ConfigDocument numbers;  // the numbers given (present: their slots)
    QStringList problems;    // "第3行：…", one per bad row
};

PhonesCsv parsePhonesCsv(const QByteArray &bytes);

// The numbers of `fields` as CSV, heading included.
QByteArray phonesCsv(const ModuleConfig &config, const FieldSet &fields);

}  // namespace kx51::cli
