// Start-up of the tool to its first painted window, against a bare Qt
// Widgets window that loads the same libraries: CPU time, wall time and
// peak memory of each process.
#pragma once

namespace kx51::bench {

// Prints each run, the medians of wall time and peak memory against the
// bare window's, and "ratio R" (median CPU time of the tool over the bare
// window's). Returns false when a program did not run.
bool startupRuns(int runs);

}  // namespace kx51::bench
