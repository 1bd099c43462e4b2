#include "gui/files/shown_config.h"

#include "gui/sheet/sheet.h"

namespace kx51 {

ModuleConfig shownConfig(const Sheet &sheet, const PhonePage &) { return sheet.model.values(); }

FieldSet markedFields(const Sheet &sheet, const PhonePage &) { return sheet.model.marked(); }

}  // namespace kx51
