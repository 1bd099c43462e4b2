// Compares what the sheet shows with a module's configuration, field by
// field.
#pragma once

#include "core/model/module_config.h"

#include <QStringList>

namespace kx51 {
class SheetPage;
}

namespace kx51::test {

// One line per field whose text or state differs from what the module's
// configuration makes the sheet show; empty when they agree.
QStringList sheetDifferences(const SheetPage &page, const ModuleConfig &module);

}  // namespace kx51::test
