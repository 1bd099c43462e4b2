// Which ports a command works on: those given with --port and
// --ports-from, else the only serial port of the machine.
#pragma once

#include "core/link/port_list.h"

#include <QList>
#include <QStringList>

namespace kx51::cli {

// A module to work on: where it is (a device path or a network address)
// and, from a --ports-from line "NAME ADDRESS", the name the user knows it
// by.
struct ChosenPort {
    QString name;
    QString address;
    int line = 0;  // its line in the --ports-from file; 0 for --port
    // What the summary, the JSON and the file names call it.
    QString label() const { return name.isEmpty() ? address : name; }
    bool operator==(const ChosenPort &) const = default;
};

struct PortChoice {
    QList<ChosenPort> ports;
    int exitCode = 0;  // when no port could be chosen
    QString error;
    QString note;      // which port was chosen for the user, when none was given
};

// `present` is the machine's port list (EnumComPorts); it is asked only
// when no port is given.
PortChoice choosePorts(const QStringList &given, const QString &portsFile, const QList<PortEntry> &present);

// One line of a --ports-from file: "PATH", "ADDRESS", or a name, blanks and
// then a device path or network address ("3号泵站 rfc2217://10.1.3.20:4001").
// A blank is any Unicode space (U+3000 too).
ChosenPort portOfLine(const QString &line);

// The ports of a --ports-from file, one a line (LF, CRLF or CR ends it);
// blank lines and lines starting with "#" are skipped. A line that is not
// UTF-8 text or holds a control character (but tab) refuses the whole file
// with its number, before any port is opened.
bool readPortsFile(const QString &path, QList<ChosenPort> &into, QString &error);

// The machine's serial ports, without the list's empty placeholder.
QList<PortEntry> presentPorts();

}  // namespace kx51::cli
