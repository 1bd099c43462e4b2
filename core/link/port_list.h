// The serial ports offered in the port list.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kx51 {

struct PortEntry {
    QString path;         // what opening uses: /dev/ttyUSB0 here, COM3 on Windows
    QString description;  // what the adapter is, for the tooltip
};

// The list holds at most this many names.
constexpr int MaxPorts = 255;

struct PortList {
    QList<PortEntry> entries;  // never empty: one "" entry when nothing was found
    int selected = 0;
};

// The machine's serial ports, followed by the paths given by the user (a pty,
// a symlink made by socat); the first of those is selected.
PortList EnumComPorts(const QStringList &givenPaths = {});

// The same from an already made scan; kept apart so it can be tested
// without hardware.
PortList makePortList(const QList<PortEntry> &found, const QStringList &givenPaths);

}  // namespace kx51
