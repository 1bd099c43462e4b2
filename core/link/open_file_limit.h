// How many files (serial ports, sockets, logs) this process may hold open
// at once. A fleet of modules holds a line and a log for each; the usual
// soft limit of 1024 would fail a fleet of a thousand one module at a time.
#pragma once

#include <QtGlobal>

namespace kx51 {

// Raises the soft limit on open descriptors as far as the hard limit
// allows, and returns the limit now in force; -1 where the system sets none
// that matters here (Windows).
qint64 raiseOpenFileLimit();

}  // namespace kx51
