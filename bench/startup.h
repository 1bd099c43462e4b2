// Start-up of the tool to its first painted window: CPU time, wall time and
// peak memory, against two references that load the same libraries: a
// bare Qt window (one label) and the port window's controls made by Qt
// alone, which shows what the tool's own code and data add.
#pragma once

namespace kx51::bench {

// Prints each run, the medians of each pair, "memory ratio M" and, last,
// "ratio R": the tool's median CPU time over that of its controls made by
// Qt alone. Returns false when a program did not run.
bool startupRuns(int runs);

}  // namespace kx51::bench
