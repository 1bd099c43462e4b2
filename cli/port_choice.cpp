#include "cli/port_choice.h"

#include "cli/exit_codes.h"
#include "core/config/file_io.h"
#include "core/link/line_address.h"
#include "core/store/file_names.h"

#include <QHash>
#include <QStringDecoder>
#include <optional>

namespace kx51::cli {

namespace {

// A message quotes no more of a line than this: a file may hold anything
// (an environment, a key), and its start is enough to find the line.
constexpr int ExcerptChars = 32;

QString excerpt(const QString &text)
{
    if (text.size() <= ExcerptChars)
        return text;
    QString start = text.left(ExcerptChars);
    if (start.back().isHighSurrogate())
        start.chop(1);
    return start + QStringLiteral("…");
}

// The first control character other than tab.
std::optional<char16_t> controlIn(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u != u'\t' && (u < 0x20 || (u >= 0x7F && u <= 0x9F)))
            return u;
    }
    return std::nullopt;
}

QString controlRefusal(const QString &where, char16_t control, const QString &text)
{
    return QStringLiteral("%1含控制字符 U+%2，不是串口或网络地址：“%3”")
        .arg(where)
        .arg(uint(control), 4, 16, QLatin1Char('0'))
        .arg(excerpt(text));
}

QString lineOf(const QString &path, int line) { return QStringLiteral("串口列表文件 %1 第 %2 行").arg(path).arg(line); }

// The file's lines, each ended by LF, CRLF or CR.
QList<QByteArray> linesOf(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype k = 0; k < bytes.size(); ++k) {
        if (bytes[k] != '\n' && bytes[k] != '\r')
            continue;
        lines << bytes.mid(start, k - start);
        if (bytes[k] == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n')
            ++k;
        start = k + 1;
    }
    if (start < bytes.size())
        lines << bytes.mid(start);
    return lines;
}

QString listed(const QList<PortEntry> &ports)
{
    QString text;
    for (const PortEntry &p : ports)
        text += QStringLiteral("\n  ") + p.shown();
    return text;
}

QString origin(const ChosenPort &port)
{
    return port.line > 0 ? QStringLiteral("串口列表文件第 %1 行").arg(port.line) : QStringLiteral("--port");
}

// Why two entries cannot both be used: one module twice, or one name (or
// one file name) for two.
QString clash(const ChosenPort &first, const ChosenPort &second, const QString &what)
{
    QString text = QStringLiteral("串口 %1 给出了不止一次").arg(excerpt(what));
    if (first.line > 0 || second.line > 0)
        text += QStringLiteral("（%1 和 %2）").arg(origin(first), origin(second));
    return text;
}

}  // namespace

bool readPortsFile(const QString &path, QList<ChosenPort> &into, QString &error)
{
    QString why;
    const auto bytes = readFileBytes(path, why);
    if (!bytes) {
        error = QStringLiteral("无法读取串口列表文件 %1：%2").arg(path, why);
        return false;
    }
    const QList<QByteArray> lines = linesOf(*bytes);
    QList<ChosenPort> found;
    for (int k = 0; k < lines.size(); ++k) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString line = utf8(lines[k]);
        if (utf8.hasError()) {
            error = QStringLiteral("%1不是 UTF-8 文本：“%2”").arg(lineOf(path, k + 1), excerpt(line));
            return false;
        }
        if (const auto control = controlIn(line)) {
            error = controlRefusal(lineOf(path, k + 1), *control, line);
            return false;
        }
        const QString port = line.trimmed();
        if (port.isEmpty() || port.startsWith(QLatin1Char('#')))
            continue;
        ChosenPort chosen = portOfLine(port);
        chosen.line = k + 1;
        found << chosen;
    }
    if (found.isEmpty() && into.isEmpty()) {
        error = QStringLiteral("串口列表文件 %1 中没有串口").arg(path);
        return false;
    }
    into << found;
    return true;
}

ChosenPort portOfLine(const QString &line)
{
    // The last word names the port when it is a device path or an address;
    // otherwise the whole line does, as a path with blanks in it would.
    const QString trimmed = line.trimmed();
    qsizetype wordStart = trimmed.size();
    while (wordStart > 0 && !trimmed[wordStart - 1].isSpace())
        --wordStart;
    if (wordStart > 0) {
        const QString address = trimmed.mid(wordStart);
        if (address.startsWith(QLatin1Char('/')) || looksLikeNetworkAddress(address))
            return {trimmed.left(wordStart).trimmed(), address};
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
    // Two names for one module would talk to it twice at once; one name for
    // two would mix their results and files.
    QHash<QString, ChosenPort> byLine, byLabel, byFile;
    for (const ChosenPort &port : ports) {
        const auto refuse = [&c](const QString &why) {
            c.exitCode = ExitUsage;
            c.error = why;
            return c;
        };
        // A ports file's lines were looked at as it was read.
        if (const auto control = controlIn(port.address))
            return refuse(controlRefusal(QStringLiteral("--port 的值"), *control, port.address));
        QString error;
        if (!parseLineAddress(port.address, &error)) {
            error.replace(port.address, excerpt(port.address));
            return refuse(port.line > 0 ? lineOf(portsFile, port.line) + QStringLiteral("：") + error : error);
        }
        const QString line = lineKey(port.address);
        if (const auto seen = byLine.constFind(line); seen != byLine.cend())
            return refuse(clash(*seen, port, port.address));
        if (const auto seen = byLabel.constFind(port.label()); seen != byLabel.cend())
            return refuse(clash(*seen, port, port.label()));
        // Different names give different files; this only guards against
        // a chance equality of their hashes.
        const QString file = portFileName(port.label()).toCaseFolded();
        if (const auto seen = byFile.constFind(file); seen != byFile.cend())
            return refuse(QStringLiteral("%1 和 %2 的文件名相同，请给其中一个换个名称")
                              .arg(excerpt(seen->label()), excerpt(port.label())));
        byLine.insert(line, port);
        byLabel.insert(port.label(), port);
        byFile.insert(file, port);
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
