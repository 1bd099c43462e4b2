// The serial ports offered in the port list.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace kx51 {

struct PortEntry {
    QString path;         // what opening uses: /dev/ttyUSB0 here, COM3 on Windows
    QString description;  // what the adapter is, for the tooltip
    QString stableName;   // a link that names this adapter whatever its device (/dev/serial/by-id/...)
    bool given = false;   // named by the user rather than found by the scan

    // The list's text: a given path as given; a port found by the scan by
    // its stable name (and device) when it has one, then what it is.
    QString shown() const;
    // What names the port across a new scan: the adapter's stable name when
    // it has one (its device may change when it is plugged in again).
    QString key() const { return stableName.isEmpty() ? path : stableName; }
    bool operator==(const PortEntry &) const = default;
};

// The list holds at most this many names.
constexpr int MaxPorts = 255;

struct PortList {
    QList<PortEntry> entries;  // never empty: one "" entry when nothing was found
    int selected = 0;
};

// A port as the system reports it.
struct FoundPort {
    QString device;
    QString description;
    QString manufacturer;
    QString serialNumber;
    std::optional<quint16> vendorId;
    std::optional<quint16> productId;
};

// The machine's serial ports, as this platform's scan reports them.
QList<FoundPort> systemPorts();

// Where Linux keeps a stable link per USB serial adapter.
QString defaultStableNameFolder();

// The links of a folder of stable names, by the device each points to.
QMap<QString, QString> stableNamesIn(const QString &folder);

// The list entries of the ports found: each shows its stable name (when it
// has one) or its device, then the adapter's description, maker, VID:PID and
// serial number where the system knows them. A stable link whose device was
// not reported is listed too.
QList<PortEntry> describePorts(const QList<FoundPort> &found, const QMap<QString, QString> &stableNames);

// The machine's serial ports, followed by the paths given by the user (a pty,
// a symlink made by socat); the first of those is selected.
PortList EnumComPorts(const QStringList &givenPaths = {}, const QString &stableNameFolder = defaultStableNameFolder());

// The same from an already made scan; kept apart so it can be tested
// without hardware.
PortList makePortList(const QList<PortEntry> &found, const QStringList &givenPaths);

}  // namespace kx51
