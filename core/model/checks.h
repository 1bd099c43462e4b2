// The rules a configuration's values must keep, in three ranges (each
// kind's limits stand in its row of the table of field kinds):
//   Writable  what a user may enter: the sheet's checks, a file to write;
//   Carried   what a set request can carry: the encoders keep a value
//             inside it, and a module reads nothing outside it;
//   Module    what a module may report (an alarm count of 0, a threshold
//             that reads 10.0 V), which the sheet refuses when it reads it.
// Each range is wider than or as wide as the one before it.
#pragma once

#include "core/model/fields.h"

#include <QList>
#include <optional>

namespace kx51 {

enum class Range { Writable, Carried, Module };

// A kind's limits in a range (field_kinds.h says what they count).
Limits limits(FieldKind kind, Range range);

// A value kept inside what a set request can carry: the nearest limit for
// one outside it.
int carried(FieldKind kind, int value);

// A sheet's text read as the field's value in its unit (tenths of a volt
// for thresholds and the window coefficient, whole numbers otherwise),
// within the range's limits; nullopt for a text with no such value.
std::optional<int> valueOfText(FieldKind kind, const QString &text, Range range);

struct Problem {
    FieldId field;
    QString text;  // what the value must be, in the sheet's words
};

// Problems with the given fields of a configuration, in field order.
QList<Problem> checkFields(const ModuleConfig &config, const FieldSet &fields, Range range);

// The rule of one field: "报警次数应为1到15的整数".
QString ruleText(FieldId field, Range range);

// What to say of an alarm text too long to write, counting characters as
// the user sees them: an emoji is one character but two of the twenty
// UTF-16 units a set request carries, which the text then explains.
QString textLengthText(FieldId field, const QString &text);

// An alarm text may hold no control character (U+0000 to U+001F, U+007F),
// and what to say when it does: "DI1 报警信息不能含控制字符…".
bool hasControlCharacter(const QString &text);
QString controlCharacterText(FieldId field);

// Why a phone number is not one a user may write (eleven digits that
// begin with 13, 15 or 18), for the phone book's messages.
enum class PhoneFault { None, NotStartingWith1, BadPrefix, TooShort };
PhoneFault checkPhone(const QString &digits);

}  // namespace kx51
