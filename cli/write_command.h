// kx51ctl write FILE [--dry-run] [--no-verify] [--no-phones]: writes what
// differs between the module and the file, then reads it back.
#pragma once

#include "cli/invocation.h"

namespace kx51::cli {

int runWrite(const Invocation &invocation, Context &context);

}  // namespace kx51::cli
