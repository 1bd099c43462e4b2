// What the user is told when a port cannot be opened or is lost: the same
// words in the windows' message boxes and on the command line.
#pragma once

#include "core/link/serial_line.h"

#include <QString>

namespace kx51::text {

QString portBusy();
QString noSuchPort();
QString portPermissionDenied(const QString &path);
// The system's own text (an English one, as often as not) comes after ours,
// in parentheses, as a detail.
QString portOpenFailed(const QString &path, const QString &systemText);
QString notASerialPort(const QString &path, const QString &systemText);
// Why an open port failed, by the port layer's error kind.
QString lineFailure(QSerialPort::SerialPortError error, const QString &systemText);
// `port`: the port's name; `reason`: lineFailure() or another reason of ours.
QString portLost(const QString &port, const QString &reason);

// The text for a failed open of `path`, with the cause the system shows
// (see port_doctor.h); empty when the open succeeded. `listed`: the path
// came from the port scan.
QString openFailure(const OpenResult &result, const QString &path, bool listed = false);

}  // namespace kx51::text
