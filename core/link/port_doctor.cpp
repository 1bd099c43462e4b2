/*
 * Turns a failed port open into a message that names its cause, read from the system through the
 * given SystemFacts. diagnoseOpenFailure dispatches on the failure's kind. A busy port goes to
 * busyText, which names the holders that holdersOf finds by following each process's descriptor
 * links under the proc folder. A refused port goes to permissionText, which compares the device's
 * group with the group file and with this login's groups. A fact that cannot be read leads to the
 * plainer message rather than to an error.
 */
#include "core/link/port_doctor.h"

#include "core/link/port_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kx51 {

namespace {

// The translators' context of what the user is told about ports.
struct PortTexts {
    // Gives the struct a static tr() whose context is "PortTexts", the same context port_text.cpp
    // and the port list use, so translators see these texts together.
    Q_DECLARE_TR_FUNCTIONS(PortTexts)
};

struct GroupEntry {
    QString name;
    uint gid = 0;
    QStringList members;
};

// Parses "name:password:gid:members" lines: "dialout:x:20:ann,bob" gives {dialout, 20, [ann,
// bob]}, and "dialout:x:20:" gives no members. Lines with fewer than four fields or a gid that is
// not a number are skipped; an unreadable file gives an empty list, which permissionText treats as
// no owning group.
QList<GroupEntry> readGroups(const QString &groupFile)
{
    QList<GroupEntry> groups;
    QFile f(groupFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return groups;
    while (!f.atEnd()) {
        const QStringList fields = QString::fromLocal8Bit(f.readLine()).trimmed().split(QLatin1Char(':'));
        if (fields.size() < 4)
            continue;
        bool ok = false;
        const uint gid = fields[2].toUInt(&ok);
        if (ok)
            groups << GroupEntry{fields[0], gid, fields[3].split(QLatin1Char(','), Qt::SkipEmptyParts)};
    }
    return groups;
}

// The canonical path follows links, so a by-id link is judged by the kernel name it leads to
// (ttyUSB0, ttyACM0); the path's own by-id name is checked as well.
bool looksLikeUsbAdapter(const QString &path)
{
    const QString device = QFileInfo(path).canonicalFilePath();
    return device.contains(QStringLiteral("ttyUSB")) || device.contains(QStringLiteral("ttyACM"))
        || path.contains(QStringLiteral("/by-id/usb-"));
}

// The two names the link of a pseudo-terminal master's descriptor may show.
bool isPtyMaster(const QString &opened)
{
    return opened == QStringLiteral("/dev/ptmx") || opened == QStringLiteral("/dev/pts/ptmx");
}

// The number of the pseudo-terminal whose master a descriptor holds, from
// its "tty-index:" line in /proc/PID/fdinfo/FD.
QString masterIndex(const QString &fdinfo)
{
    QFile f(fdinfo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Only the first 4096 bytes are searched; "tty-index:" is 10 characters long, hence mid(10).
    for (const QByteArray &line : f.read(4096).split('\n')) {
        if (line.startsWith("tty-index:"))
            return QString::fromLatin1(line.mid(10).trimmed());
    }
    return {};
}

// Gives group advice only when the facts support it. The plain text is used when there is no way
// to read the device's group, the device is missing, its group lacks read and write, the user is
// unknown, or the group is not in the group file.
QString permissionText(const QString &path, const SystemFacts &facts)
{
    // Joining the device's group helps only when that group may use it.
    const std::optional<DeviceGroup> device = facts.deviceGroup ? facts.deviceGroup(path) : std::nullopt;
    if (!device || !device->mayReadWrite || facts.userName.isEmpty())
        return text::portPermissionDenied(path);
    const QList<GroupEntry> groups = readGroups(facts.groupFile);
    const auto owner = std::find_if(groups.begin(), groups.end(), [&](const GroupEntry &g) { return g.gid == device->gid; });
    const QList<uint> login = facts.loginGroups ? facts.loginGroups() : QList<uint>{};
    // This login already has the device's group, so the group is not what refuses access.
    if (owner == groups.end() || login.contains(device->gid))
        return text::portPermissionDenied(path);
    // Listed in the group file but missing from this login: the group was joined after logging in.
    if (owner->members.contains(facts.userName)) {
        return PortTexts::tr("没有使用串口 %1 的权限：用户 %2 已在 %3 组中，但本次登录还没有这个组。\n"
                             "请注销并重新登录；或在终端运行 newgrp %3，再从那个终端启动本程序。")
            .arg(path, facts.userName, owner->name);
    }
    return PortTexts::tr("没有使用串口 %1 的权限：它属于 %2 组，用户 %3 不在该组中。\n"
                         "请运行 sudo usermod -aG %2 %3 把用户加入该组，然后注销并重新登录"
                         "（新的组在新的登录中才生效），再重试。")
        .arg(path, owner->name, facts.userName);
}

// Each holder appears as "name（PID n）", joined by the translated list separator. The ModemManager
// hint is added when ModemManager holds the port, or when no holder is visible on a USB adapter,
// since other users' processes cannot be seen.
QString busyText(const QString &path, const SystemFacts &facts)
{
    QString text = text::portBusy();
    // Our own PID is excluded, so this program's descriptor is never reported as a holder.
    const QList<Holder> holders = holdersOf(path, facts.procFolder, int(QCoreApplication::applicationPid()));
    QStringList named;
    for (const Holder &h : holders)
        named << PortTexts::tr("%1（PID %2）").arg(h.name).arg(h.pid);
    if (!named.isEmpty())
        text += PortTexts::tr("\n占用它的程序：%1。").arg(named.join(PortTexts::tr("、", "between the names of a list")));
    const bool modemManager = std::any_of(holders.begin(), holders.end(), [](const Holder &h) {
        return h.name == QStringLiteral("ModemManager");
    });
    if (modemManager || (holders.isEmpty() && looksLikeUsbAdapter(path)))
        text += PortTexts::tr("\nUSB 转串口线刚插上时，ModemManager 常会先打开它探测一番：请稍等片刻再试，"
                              "或让 ModemManager 忽略这个设备。");
    return text;
}

}  // namespace

// An empty canonical path means the device does not exist, so there are no holders. For /dev/pts/3
// the index is "3": a process holding /dev/pts/3 and also /dev/ptmx whose fdinfo says "tty-index:
// 3" is left out.
QList<Holder> holdersOf(const QString &device, const QString &procFolder, int ownPid)
{
    const QString target = QFileInfo(device).canonicalFilePath();
    QList<Holder> holders;
    if (target.isEmpty())
        return holders;
    // A pseudo-terminal's slave "/dev/pts/N" has a master side; the program
    // holding that (a simulator, a terminal) serves the line and keeps the
    // slave open only so that it stays usable: it is not a user of the port.
    static const QRegularExpression ptySlave(QRegularExpression::anchoredPattern(QStringLiteral("/dev/pts/(\\d+)")));
    const QRegularExpressionMatch slave = ptySlave.match(target);
    // Empty for any device other than a pts slave, which turns off the master check below.
    const QString ttyIndex = slave.hasMatch() ? slave.captured(1) : QString();
    const QDir proc(procFolder);
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        // Entries that are not numbers (self, sys and the like) are not processes.
        if (!isPid || pid == ownPid)
            continue;
        const QDir fds(proc.filePath(entry + QStringLiteral("/fd")));
        bool holdsDevice = false;
        bool holdsOtherSide = false;
        // Other users' processes are closed to us; those are skipped.
        for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            const QString opened = fd.symLinkTarget();
            if (opened == target)
                holdsDevice = true;
            else if (!ttyIndex.isEmpty() && isPtyMaster(opened) &&
                     masterIndex(proc.filePath(entry + QStringLiteral("/fdinfo/") + fd.fileName())) == ttyIndex)
                holdsOtherSide = true;
        }
        if (holdsDevice && !holdsOtherSide) {
            QFile comm(proc.filePath(entry + QStringLiteral("/comm")));
            // An unreadable comm leaves the name empty; the holder is still listed.
            const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
            holders << Holder{pid, name};
        }
    }
    return holders;
}

QString diagnoseOpenFailure(const LineFailure &failure, const QString &path, bool listed, const SystemFacts &facts)
{
    switch (failure.kind) {
    case LineFailure::None: return {};
    case LineFailure::Busy: return busyText(path, facts);
    case LineFailure::NoSuchPort:
        // Only a path taken from the scan is known to have existed, so only then is the unplugged
        // hint added.
        if (listed)
            return text::noSuchPort()
                + PortTexts::tr("\n%1 在列出之后已不存在：设备可能已被拔出。请重新插上后再选择它。").arg(path);
        return text::noSuchPort();
    case LineFailure::PermissionDenied: return permissionText(path, facts);
    case LineFailure::NotASerialPort: return text::notASerialPort(path, failure.detail);
    // Other kinds get the generic open-failed text with the system's detail.
    default: return text::portOpenFailed(path, failure.detail);
    }
}

}  // namespace kx51
