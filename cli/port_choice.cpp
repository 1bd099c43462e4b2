#include "cli/port_choice.h"

#include "cli/exit_codes.h"

#include "core/config/file_io.h"

namespace kx51::cli {

namespace {

// One path a line; blank lines and lines starting with "#" are skipped.
bool readPortsFile(const QString &path, QStringList &into, QString &error)
{
    QString why;
    const auto bytes = readFileBytes(path, why);
    if (!bytes) {
        error = QStringLiteral("无法读取串口列表文件 %1：%2").arg(path, why);
        return false;
    }
    for (const QString &line : QString::fromUtf8(*bytes).split(QLatin1Char('\n'))) {
        const QString port = line.trimmed();
        if (!port.isEmpty() && !port.startsWith(QLatin1Char('#')))
            into << port;
    }
    if (into.isEmpty()) {
        error = QStringLiteral("串口列表文件 %1 中没有串口").arg(path);
        return false;
    }
    return true;
}

QString listed(const QList<PortEntry> &ports)
{
    QString text;
    for (const PortEntry &p : ports)
        text += QStringLiteral("\n  ") + p.shown();
    return text;
}

}  // namespace

QList<PortEntry> presentPorts()
{
    QList<PortEntry> found;
    for (const PortEntry &p : EnumComPorts().entries) {
        if (!p.path.isEmpty())
            found << p;
    }
    return found;
}

PortChoice choosePorts(const QStringList &given, const QString &portsFile, const QList<PortEntry> &present)
{
    PortChoice c;
    QStringList ports = given;
    if (!portsFile.isEmpty() && !readPortsFile(portsFile, ports, c.error)) {
        c.exitCode = ExitUsage;
        return c;
    }
    for (const QString &port : ports) {
        if (ports.count(port) > 1) {
            c.exitCode = ExitUsage;
            c.error = QStringLiteral("串口 %1 给出了不止一次").arg(port);
            return c;
        }
    }
    if (!ports.isEmpty()) {
        c.ports = ports;
        return c;
    }
    if (present.size() == 1) {
        c.ports << present.first().path;
        c.note = QStringLiteral("未指定串口，使用本机唯一的串口 %1（可用 --port 指定其它串口）").arg(present.first().shown());
        return c;
    }
    if (present.isEmpty()) {
        c.exitCode = ExitPort;
        c.error = QStringLiteral("本机没有找到串口。请接好串口线或USB转串口线，或用 --port 指定串口。");
    } else {
        c.exitCode = ExitUsage;
        c.error = QStringLiteral("本机有多个串口，请用 --port 指定：") + listed(present);
    }
    return c;
}

}  // namespace kx51::cli
