// The memory a running process has used, to show that it stays bounded.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kx51::test {

// The high-water mark of a process's resident memory (VmHWM), in KiB; 0
// once it has ended. It only grows, so the last reading before the end is
// close to the peak.
inline qint64 peakResidentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

}  // namespace kx51::test
