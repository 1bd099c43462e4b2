// kx51ctl diff FILE: the module against a configuration file, field by
// field, for the fields the file gives. Exit status 1 when they differ.
#pragma once

#include "cli/invocation.h"

namespace kx51::cli {

int runDiff(const Invocation &invocation, Context &context);

}  // namespace kx51::cli
