// kx51-bench soak: random configurations written to and read back from
// several simulators at once over faulty lines, on the core alone.
#pragma once

#include <QStringList>

namespace kx51::bench {

// Runs "soak --configs N --lines K [--seed S]" (the arguments as the
// program got them); returns the exit code, non-zero when a field was lost.
int soak(const QStringList &arguments);

}  // namespace kx51::bench
