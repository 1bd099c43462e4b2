#include "core/link/line_address.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QUrlQuery>
#include <algorithm>

namespace kx51 {

namespace {

// The translators' context of what the user is told about network lines.
struct NetworkTexts {
    Q_DECLARE_TR_FUNCTIONS(NetworkTexts)
};

// The upper bound of the quiet option: a quiet time outside 1 to 60000 ms is refused.
constexpr int MaxQuietMs = 60000;

// Lets each check fail in one statement; `error` may be null when the caller only asks whether the
// text parses.
std::optional<LineAddress> refuse(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return std::nullopt;
}

QString schemeOf(LineAddress::Kind kind)
{
    return kind == LineAddress::Kind::Rfc2217 ? QStringLiteral("rfc2217") : QStringLiteral("tcp");
}

}  // namespace

QString LineAddress::endpoint() const
{
    if (!isNetwork())
        return path;
    const QString shownHost = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return QStringLiteral("%1://%2:%3").arg(schemeOf(kind), shownHost).arg(port);
}

bool looksLikeNetworkAddress(const QString &text) { return text.contains(QStringLiteral("://")); }

std::optional<LineAddress> parseLineAddress(const QString &text, QString *error)
{
    LineAddress a;
    a.text = text;
    if (!looksLikeNetworkAddress(text)) {
        a.path = text;
        return a;
    }
    const QString bad = NetworkTexts::tr("网络地址 %1 不对：").arg(text);
    const qsizetype schemeEnd = text.indexOf(QStringLiteral("://"));
    const QString scheme = text.left(schemeEnd).toLower();
    if (scheme == QLatin1String("tcp"))
        a.kind = LineAddress::Kind::RawTcp;
    else if (scheme == QLatin1String("rfc2217"))
        a.kind = LineAddress::Kind::Rfc2217;
    else
        return refuse(error, bad + NetworkTexts::tr("只能以 tcp:// 或 rfc2217:// 开头。"));

    QString rest = text.mid(schemeEnd + 3);
    QString options;
    if (const qsizetype q = rest.indexOf(QLatin1Char('?')); q >= 0) {
        options = rest.mid(q + 1);
        rest.truncate(q);
    }
    QString portText;
    if (rest.startsWith(QLatin1Char('['))) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        // The character right after ']' must be ':', so "[::1]4001" and a missing ']' are both
        // refused.
        if (close < 0 || rest.mid(close + 1, 1) != QLatin1String(":"))
            return refuse(error, bad + NetworkTexts::tr("应为 [IPv6 地址]:端口。"));
        a.host = rest.mid(1, close - 1);
        portText = rest.mid(close + 2);
        if (QHostAddress(a.host).protocol() != QAbstractSocket::IPv6Protocol)
            return refuse(error, bad + NetworkTexts::tr("方括号中应为 IPv6 地址。"));
    } else {
        // The port follows the last colon; a host that still holds a colon is an IPv6 address
        // without brackets.
        const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
        if (colon < 0)
            return refuse(error, bad + NetworkTexts::tr("缺少端口号，应为 主机:端口。"));
        a.host = rest.left(colon);
        portText = rest.mid(colon + 1);
        if (a.host.contains(QLatin1Char(':')))
            return refuse(error, bad + NetworkTexts::tr("IPv6 地址应写在方括号中，如 tcp://[::1]:4001。"));
    }
    if (a.host.isEmpty())
        return refuse(error, bad + NetworkTexts::tr("缺少主机名或 IP 地址。"));
    for (const QChar c : a.host) {
        if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('@'))
            return refuse(error, bad + NetworkTexts::tr("主机名中不能有空格、“/”或“@”。"));
    }
    // Digits only: toUInt() alone would take blanks around them, a final
    // newline and a sign.
    const bool digits = !portText.isEmpty() && portText.size() <= 5 &&
                        std::all_of(portText.cbegin(), portText.cend(),
                                    [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    // Five digits at most keeps toUInt() in range; "0" and "70000" still fail the range check
    // below.
    const uint port = digits ? portText.toUInt() : 0;
    if (port < 1 || port > 65535)
        return refuse(error, bad + NetworkTexts::tr("端口号应为 1 到 65535 之间的整数。"));
    a.port = quint16(port);

    const QUrlQuery query(options);
    // Options are read in order, so a repeated key keeps its last value; any key but pace and
    // quiet refuses the whole address.
    for (const auto &[key, value] : query.queryItems()) {
        if (key == QLatin1String("pace")) {
            if (value != QLatin1String("fast") && value != QLatin1String("normal"))
                return refuse(error, bad + NetworkTexts::tr("pace 应为 fast 或 normal。"));
            a.fastPace = value == QLatin1String("fast");
            continue;
        }
        if (key != QLatin1String("quiet"))
            return refuse(error, bad + NetworkTexts::tr("未知的选项 %1（只有 quiet=毫秒 和 pace=fast）。").arg(key));
        bool ok = false;
        // A value that is not a whole number leaves ok false and is refused like one out of range.
        const int ms = value.toInt(&ok);
        if (!ok || ms < 1 || ms > MaxQuietMs)
            return refuse(error, bad + NetworkTexts::tr("quiet 应为 1 到 %1 之间的毫秒数。").arg(MaxQuietMs));
        a.quietMs = ms;
    }
    return a;
}

}  // namespace kx51
