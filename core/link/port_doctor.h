// Why a port did not open, found out from the system rather than guessed
// from the error text: the group that owns the device and the user's
// groups (in the group file and in this login), the programs that hold the
// device open (from /proc), whether the device is still there.
#pragma once

#include "core/link/line_failure.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace kx51 {

struct DeviceGroup {
    uint gid = 0;
    bool mayReadWrite = false;
};

// What the doctor reads; tests put their own in place.
struct SystemFacts {
    QString groupFile = QStringLiteral("/etc/group");
    QString procFolder = QStringLiteral("/proc");
    QString userName;                           // the user running the tool
    std::function<QList<uint>()> loginGroups;   // the groups of this process
    // The group owning a device, and whether that group may read and write it.
    std::function<std::optional<DeviceGroup>(const QString &)> deviceGroup;

    static SystemFacts live();
};

// A program that holds a device open.
struct Holder {
    int pid = 0;
    QString name;
};

// The programs (other than this one) with the device open. A program that
// holds a pseudo-terminal's master (a simulator, a terminal) serves that
// line and is not the holder of its slave, even with the slave open too.
QList<Holder> holdersOf(const QString &device, const QString &procFolder, int ownPid);

// The message for a failed open of the serial port `path`, with the cause
// the system shows; empty when the open succeeded. `listed`: the path came
// from the port scan (so a missing device has gone since).
QString diagnoseOpenFailure(const LineFailure &failure, const QString &path, bool listed,
                            const SystemFacts &facts = SystemFacts::live());

}  // namespace kx51
