// kx51ctl read [-o FILE] [--format json|table] [--no-phones]: the module's
// whole configuration, as the configuration file or as the sheet's table.
#pragma once

#include "cli/invocation.h"

namespace kx51::cli {

int runRead(const Invocation &invocation, Context &context);

}  // namespace kx51::cli
