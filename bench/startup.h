// Start-up of the tool to its first painted window, against a bare Qt
// Widgets window on the same machine: wall time and peak memory.
#pragma once

namespace kx51::bench {

// Prints each run and "ratio R" (median time of the tool over the bare
// window). Returns false when a program did not run.
bool startupRuns(int runs);

}  // namespace kx51::bench
