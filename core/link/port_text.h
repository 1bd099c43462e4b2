// The words for a serial port that cannot be opened or is lost: the same
// in the windows' message boxes and on the command line. The port doctor
// (port_doctor.h) chooses among them and adds what it finds.
#pragma once

#include <QString>

namespace kx51::text {

QString portBusy();
QString noSuchPort();
QString portPermissionDenied(const QString &path);
// The system's own text (an English one, as often as not) comes after ours,
// in parentheses, as a detail.
QString portOpenFailed(const QString &path, const QString &systemText);
QString notASerialPort(const QString &path, const QString &systemText);
// How an open port failed, whatever the platform's port layer called it.
enum class PortFault { Gone, ReadFailed, WriteFailed, NoPermission, Other };
// Why an open port failed, by its kind.
QString lineFailure(PortFault fault, const QString &systemText);
// `port`: the port's name; `reason`: lineFailure() or another reason of ours.
QString portLost(const QString &port, const QString &reason);

}  // namespace kx51::text
