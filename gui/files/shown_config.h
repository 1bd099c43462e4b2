// The configuration as the windows show it: the sheet and the sixteen
// phone-number boxes together, as the windows' model holds them.
#pragma once

#include "core/model/fields.h"

namespace kx51 {

class Sheet;
class PhonePage;

// What the controls show, in the configuration's units.
ModuleConfig shownConfig(const Sheet &sheet, const PhonePage &phones);
// The fields with a marked control.
FieldSet markedFields(const Sheet &sheet, const PhonePage &phones);

}  // namespace kx51
