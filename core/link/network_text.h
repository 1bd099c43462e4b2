// What the user is told when a network line does not open or is lost: one
// message per failure, in the words of the port doctor, the system's own
// text only as a detail. The same in the windows and on the command line.
#pragma once

#include "core/link/line_address.h"
#include "core/link/network_line.h"

#include <QString>

namespace kx51::text {

QString networkOpenFailure(const NetworkOpenResult &result, const LineAddress &address,
                           int timeoutMs = DefaultNetworkOpenTimeoutMs);
QString networkLost(const QString &address, const QString &reason);

// A lost line, by its name: a serial port's words, or a network line's.
QString lineLost(const QString &lineName, const QString &reason);

}  // namespace kx51::text
