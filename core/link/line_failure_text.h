// What the user is told when a line does not open or is lost: one message
// per failure, whatever the line, in the words of the port doctor; the
// system's own text only as a detail. The same in the windows and on the
// command line.
#pragma once

#include "core/link/line_address.h"
#include "core/link/line_failure.h"

#include <QString>

namespace kx51::text {

// Why the line at `address` did not open; empty when it did. `listed`: a
// serial port that came from the port scan (so a missing one has gone since).
QString openFailure(const LineFailure &failure, const LineAddress &address, bool listed = false);

// A line lost while in use, by its name: a serial port's words, or a
// network line's.
QString lineLost(const QString &lineName, const QString &reason);

}  // namespace kx51::text
