// A configuration, and the differences between two, in the sheet's words:
// for the terminal as tables, for --json as objects.
#pragma once

#include "core/model/fields.h"

#include <QJsonArray>
#include <QJsonObject>

namespace kx51::cli {

// The sheet as a table: one row a channel, in the order of the sheet's rows
// (通道有效, 报警电平, 报警继电器, 报警号码, 报警信息), then the four values
// below the grid, then the phone
// numbers when `fields` holds them.
QString configTable(const ModuleConfig &config, const FieldSet &fields);

// One row a field: 通道, 参数, 模块, 文件.
QString diffTable(const ModuleConfig &module, const ModuleConfig &file, const FieldSet &fields);
// One object a field: channel, field, key (its place in the file), module, file.
QJsonArray diffJson(const ModuleConfig &module, const ModuleConfig &file, const FieldSet &fields);
QJsonObject fieldJson(FieldId field);

}  // namespace kx51::cli
