/*
 * Builds the port list from a scan. describePorts pairs each reported port with its stable by-id
 * link and a line of details, then adds links the scan missed. makePortList appends the user's
 * paths, selects the first of them, caps the list at MaxPorts and keeps it non-empty. EnumComPorts
 * chains these steps on the live system.
 */
#include "core/link/port_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kx51 {

namespace {

// VID and PID appear only when both are known, as zero-padded lowercase hex: 0x1A86 and 0x7523
// give "1a86:7523". The maker is skipped when it repeats the description.
QString details(const FoundPort &p)
{
    QStringList parts;
    if (!p.description.isEmpty())
        parts << p.description;
    if (!p.manufacturer.isEmpty() && p.manufacturer != p.description)
        parts << p.manufacturer;
    if (p.vendorId && p.productId)
        parts << QStringLiteral("%1:%2").arg(*p.vendorId, 4, 16, QLatin1Char('0')).arg(*p.productId, 4, 16, QLatin1Char('0'));
    if (!p.serialNumber.isEmpty())
        parts << QStringLiteral("SN ") + p.serialNumber;
    return parts.join(QStringLiteral(" · "));
}

}  // namespace

QString PortEntry::shown() const
{
    if (given)
        return path;
    // For example "/dev/serial/by-id/usb-X (/dev/ttyUSB0)", then two spaces and the description
    // when there is one.
    const QString name = stableName.isEmpty() ? path : QStringLiteral("%1 (%2)").arg(stableName, path);
    return description.isEmpty() ? name : name + QStringLiteral("  ") + description;
}

QString defaultStableNameFolder() { return QStringLiteral("/dev/serial/by-id"); }

QMap<QString, QString> stableNamesIn(const QString &folder)
{
    QMap<QString, QString> byDevice;
    const QDir dir(folder);
    // Sorted by name, so when several links point to one device the first by name is kept.
    for (const QFileInfo &link : dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!link.isSymLink())
            continue;
        const QString device = link.canonicalFilePath();  // empty for a dangling link
        if (!device.isEmpty() && !byDevice.contains(device))
            byDevice.insert(device, link.absoluteFilePath());
    }
    return byDevice;
}

QList<PortEntry> describePorts(const QList<FoundPort> &found, const QMap<QString, QString> &stableNames)
{
    QList<PortEntry> entries;
    // take() removes each link it hands out, so no link is given to two ports. The lookup is first
    // by the resolved device, then by the device name as reported.
    QMap<QString, QString> unclaimed = stableNames;
    for (const FoundPort &p : found) {
        PortEntry e{p.device, details(p), unclaimed.take(QFileInfo(p.device).canonicalFilePath())};
        if (e.stableName.isEmpty())
            e.stableName = unclaimed.take(p.device);
        entries << e;
    }
    // An adapter the scan did not report (it may be busy being set up) is
    // still offered by its stable link.
    for (auto it = unclaimed.cbegin(); it != unclaimed.cend(); ++it)
        entries << PortEntry{it.key(), {}, it.value()};
    return entries;
}

PortList makePortList(const QList<PortEntry> &found, const QStringList &givenPaths)
{
    PortList list;
    list.entries = found;
    if (!givenPaths.isEmpty())
        list.selected = int(list.entries.size());
    for (const QString &path : givenPaths)
        list.entries.append({path, QCoreApplication::translate("PortTexts", "命令行给出的串口"), {}, true});
    if (list.entries.size() > MaxPorts) {
        list.entries.resize(MaxPorts);
        // With 254 found and 3 given, selected is 254 and the list is cut to 255, so selected
        // stays 254; any larger index is clamped to the last kept entry.
        list.selected = std::min(list.selected, MaxPorts - 1);
    }
    if (list.entries.isEmpty())
        list.entries.append(PortEntry{});
    return list;
}

PortList EnumComPorts(const QStringList &givenPaths, const QString &stableNameFolder)
{
    return makePortList(describePorts(systemPorts(), stableNamesIn(stableNameFolder)), givenPaths);
}

}  // namespace kx51
