// The command line of kx51-sim.
#pragma once

#include "sim/line_server.h"
#include "sim/module.h"

#include <QStringList>

namespace kx51::sim {

struct SimOptions {
    QString listen;  // tcp://HOST:PORT instead of a terminal
    QString linkPath;
    QString statePath;
    QString logPath;
    bool blank = false;       // start from the factory settings, not the demo module
    bool printState = false;
    // Modules served from this one process, each with its own state and
    // its own terminal or port; with more than one, statePath and logPath
    // are folders holding "<k>.json" and "<k>.log" of module k (from 1).
    int modules = 1;
    ModuleOptions module;
    LineOptions line;
};

// Parses the arguments (the program name first). Prints the help, or a
// message naming the bad option, and exits on its own.
SimOptions parseOptions(const QStringList &arguments);

}  // namespace kx51::sim
