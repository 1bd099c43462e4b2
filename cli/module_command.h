// What the commands that talk to modules share: choosing the ports, making
// one job per port and running them together.
#pragma once

#include "cli/invocation.h"
#include "cli/module_job.h"

#include <functional>

namespace kx51::cli {

// `port` is what the module is called (its name from --ports-from, else
// its path or address); options.address is where it is.
using JobMaker = std::function<ModuleJob *(const QString &port, const LineOptions &options, bool severalPorts)>;

// Chooses the ports, runs one job per port and returns the exit code.
int runOnModules(const Invocation &invocation, Context &context, const JobMaker &make);

// A command that writes one file per module: the given path for a single
// module; for several, the given path is a folder and each module's file is
// named after its port.
QString perModulePath(const QString &given, const QString &port, bool severalPorts, const QString &suffix);

}  // namespace kx51::cli
