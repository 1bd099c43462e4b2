// The sheet's fields read as a configuration, for writing. The texts are
// read the way the set requests need them: whole numbers rounded half to
// even ("2.5" seconds is 2), volts in tenths, an empty threshold as 0.0.
#pragma once

#include "core/model/module_config.h"

#include <QStringList>

namespace kx51 {

class Sheet;

// Reads every field of the sheet; the derived values (EnableMask,
// LevelMask, RelayNo) as the sheet holds them.
ModuleConfig sheetValues(const Sheet &sheet);

// Marked fields whose text has no value to send (a lone point, an empty
// window coefficient), by their captions; empty when all can be sent.
QStringList unsendableFields(const Sheet &sheet);

}  // namespace kx51
