// The configuration as the windows show it: the sheet and the sixteen
// phone-number boxes together, read out, filled in and marked as one.
#pragma once

#include "core/model/fields.h"

namespace kx51 {

class Sheet;
class PhonePage;

// What the controls show, in the configuration's units.
ModuleConfig shownConfig(const Sheet &sheet, const PhonePage &phones);
// The fields whose boxes show no value (an empty threshold, count, interval,
// coefficient or delay, an empty phone number): nothing to keep of them.
FieldSet emptyFields(const Sheet &sheet, const PhonePage &phones);
// The fields whose boxes hold a text that is no value (a lone point).
FieldSet valuelessFields(const Sheet &sheet);
// Fills the controls of the given fields, without a mark.
void showFields(Sheet &sheet, PhonePage &phones, const ModuleConfig &config, const FieldSet &fields);
// The fields with a marked control.
FieldSet markedFields(const Sheet &sheet, const PhonePage &phones);
// Marks the first fields and takes the mark from the second.
void setMarks(Sheet &sheet, PhonePage &phones, const FieldSet &marked, const FieldSet &unmarked);

}  // namespace kx51
