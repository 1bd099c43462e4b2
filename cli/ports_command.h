// kx51ctl ports: the machine's serial ports with what each adapter is.
#pragma once

#include "cli/invocation.h"

namespace kx51::cli {

int runPorts(const Invocation &invocation, Context &context);

}  // namespace kx51::cli
