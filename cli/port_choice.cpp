#include "cli/port_choice.h"

#include "cli/exit_codes.h"
#include "core/config/file_io.h"
#include "core/link/line_address.h"

#include <QRegularExpression>

namespace kx51::cli {

namespace {

// One port a line; blank lines and lines starting with "#" are skipped.
bool readPortsFile(const QString &path, QList<ChosenPort> &into, QString &error)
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
            into << portOfLine(port);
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

ChosenPort portOfLine(const QString &line)
{
    // The last word names the port when it is a device path or an address;
    // otherwise the whole line does, as a path with blanks in it would.
    const QString trimmed = line.trimmed();
    static const QRegularExpression lastBlank(QStringLiteral("\\s+(\\S+)$"));
    const QRegularExpressionMatch m = lastBlank.match(trimmed);
    if (m.hasMatch()) {
        const QString address = m.captured(1);
        if (address.startsWith(QLatin1Char('/')) || looksLikeNetworkAddress(address))
            return {trimmed.left(m.capturedStart()), address};
    }
    return {QString(), trimmed};
}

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
    QList<ChosenPort> ports;
    for (const QString &port : given)
        ports << ChosenPort{QString(), port};
    if (!portsFile.isEmpty() && !readPortsFile(portsFile, ports, c.error)) {
        c.exitCode = ExitUsage;
        return c;
    }
    QStringList addresses, labels;
    for (const ChosenPort &port : ports) {
        // Two names for one module would talk to it twice at once; one
        // name for two would mix their results and files.
        if (addresses.contains(port.address) || labels.contains(port.label())) {
            c.exitCode = ExitUsage;
            c.error = QStringLiteral("串口 %1 给出了不止一次").arg(addresses.contains(port.address) ? port.address : port.label());
            return c;
        }
        addresses << port.address;
        labels << port.label();
        QString error;
        if (!parseLineAddress(port.address, &error)) {
            c.exitCode = ExitUsage;
            c.error = error;
            return c;
        }
    }
    if (!ports.isEmpty()) {
        c.ports = ports;
        return c;
    }
    if (present.size() == 1) {
        c.ports << ChosenPort{QString(), present.first().path};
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
