#include "core/link/port_list.h"

#include <QSerialPortInfo>

namespace kx51 {

namespace {

QString describe(const QSerialPortInfo &info)
{
    QStringList parts;
    if (!info.description().isEmpty())
        parts << info.description();
    if (!info.manufacturer().isEmpty())
        parts << info.manufacturer();
    if (info.hasVendorIdentifier() && info.hasProductIdentifier())
        parts << QStringLiteral("%1:%2")
                     .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                     .arg(info.productIdentifier(), 4, 16, QLatin1Char('0'));
    return parts.join(QStringLiteral(" · "));
}

}  // namespace

PortList makePortList(const QList<PortEntry> &found, const QStringList &givenPaths)
{
    PortList list;
    list.entries = found;
    if (!givenPaths.isEmpty())
        list.selected = int(list.entries.size());
    for (const QString &path : givenPaths)
        list.entries.append({path, QStringLiteral("命令行给出的串口")});
    if (list.entries.size() > MaxPorts) {
        list.entries.resize(MaxPorts);
        list.selected = std::min(list.selected, MaxPorts - 1);
    }
    if (list.entries.isEmpty())
        list.entries.append({QString(), QString()});
    return list;
}

PortList EnumComPorts(const QStringList &givenPaths)
{
    QList<PortEntry> found;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        found.append({info.portName(), describe(info)});
#else
        found.append({info.systemLocation(), describe(info)});
#endif
    }
    return makePortList(found, givenPaths);
}

}  // namespace kx51
