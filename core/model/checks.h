// The rules a configuration's values must keep. Writable is what the sheet
// lets a user enter and what the set requests can carry; Module is the
// wider range a module can report (an alarm count of 0, a threshold that
// reads 10.0 V), which the sheet refuses when it reads it.
#pragma once

#include "core/model/fields.h"

#include <QList>

namespace kx51 {

enum class Range { Writable, Module };

struct Problem {
    FieldId field;
    QString text;  // what the value must be, in the sheet's words
};

// Problems with the given fields of a configuration, in field order.
QList<Problem> checkFields(const ModuleConfig &config, const FieldSet &fields, Range range);

// The rule of one field: "报警次数应为1到15的整数".
QString ruleText(FieldId field, Range range);

// An alarm text may hold no control character (U+0000 to U+001F, U+007F),
// and what to say when it does: "DI1 报警信息不能含控制字符…".
bool hasControlCharacter(const QString &text);
QString controlCharacterText(FieldId field);

// The checks of a phone number before it is written: eleven digits that
// begin with 13, 15 or 18.
enum class PhoneFault { None, NotStartingWith1, BadPrefix, TooShort };
PhoneFault checkPhone(const QString &digits);

}  // namespace kx51
