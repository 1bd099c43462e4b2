// A configuration shown on the sheet: the controls of the given fields take
// the configuration's values as the module's answers would set them, with
// the same change processing and without a mark. Phone numbers are not on
// the sheet and are left alone.
#pragma once

#include "core/model/fields.h"

namespace kx51 {

class Sheet;

void showConfig(Sheet &sheet, const ModuleConfig &config, const FieldSet &fields);

}  // namespace kx51
