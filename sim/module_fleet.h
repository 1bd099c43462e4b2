// Many modules from one simulator process (--modules N), each with its own
// state, line and log, all served by one thread: a benchmark of a fleet of
// a thousand then measures the tool, not a thousand processes.
#pragma once

#include "sim/sim_options.h"

namespace kx51::sim {

// Opens the modules' lines, prints one ready line for each and serves
// them until SIGINT or SIGTERM; returns the exit code. Linux only
// (module_fleet_posix.cpp): on Windows it says so and fails.
//
// A thousand modules saving their states after every request would wait
// on the disk more than they serve (a file replaced costs about a
// millisecond here), so the states are kept in memory and written when
// SIGUSR1 asks (then "kx51-sim：状态已保存" is printed) and at the end.
int runModules(const SimOptions &options);

}  // namespace kx51::sim
