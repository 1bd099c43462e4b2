// Which ports a command works on: those given with --port and
// --ports-from, else the only serial port of the machine.
#pragma once

#include "core/link/port_list.h"

#include <QStringList>

namespace kx51::cli {

struct PortChoice {
    QStringList ports;
    int exitCode = 0;  // when no port could be chosen
    QString error;
    QString note;      // which port was chosen for the user, when none was given
};

// `present` is the machine's port list (EnumComPorts); it is asked only
// when no port is given.
PortChoice choosePorts(const QStringList &given, const QString &portsFile, const QList<PortEntry> &present);

// The machine's serial ports, without the list's empty placeholder.
QList<PortEntry> presentPorts();

}  // namespace kx51::cli
