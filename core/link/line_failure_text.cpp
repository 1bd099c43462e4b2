/*
 * Turns a line's failed open or its loss into the one message the user reads. openFailure and
 * lineLost pick between the network texts here and the serial port's texts from the port doctor,
 * by the address's kind or by the line's name. Network messages name the endpoint and add the
 * system's own text only as a detail in parentheses. When the wrong scheme was used, they name the
 * address with the other scheme.
 */
#include "core/link/line_failure_text.h"

#include "core/link/network_line.h"
#include "core/link/port_doctor.h"
#include "core/link/port_text.h"

#include <QCoreApplication>

namespace kx51::text {

namespace {

// The translators' context for network messages. network_line.cpp declares the same context name,
// so the lost() reasons built there are translated alike and can be compared here.
struct NetworkTexts {
    Q_DECLARE_TR_FUNCTIONS(NetworkTexts)
};

QString detail(const QString &systemText)
{
    // An empty system text adds nothing, so a message never shows empty parentheses.
    return systemText.isEmpty() ? QString() : NetworkTexts::tr("（%1）").arg(systemText);
}

QString withScheme(LineAddress address, LineAddress::Kind kind)
{
    // address is a copy, so the caller's address keeps its kind; only the returned endpoint shows
    // the other scheme.
    address.kind = kind;
    return address.endpoint();
}

// What the two schemes are for: a port speaks one or the other, and the
// wrong one fails in ways that do not say so.
QString schemes()
{
    return NetworkTexts::tr("（rfc2217:// 用于 RFC 2217 端口，由本软件把串口设为 9600，8N1；"
                            "tcp:// 用于原始 TCP 端口，字节原样传递，串口须在串口服务器上设为 9600，8N1。）");
}

QString telnetOnRawLine(const LineAddress &address)
{
    // The address shown first is the one the user gave, and the second is the same one with the
    // RFC 2217 scheme.
    return NetworkTexts::tr("%1 发来了 Telnet 协商：这是 RFC 2217 端口，不是原始 TCP 端口，收到的字节不能当作数据。\n"
                            "请改用 %2 连接。\n%3")
        .arg(address.endpoint(), withScheme(address, LineAddress::Kind::Rfc2217), schemes());
}

QString networkOpenFailure(const LineFailure &result, const LineAddress &address)
{
    const QString where = address.endpoint();
    // waitedMs is in milliseconds, so 5000 gives "5" and 2500 gives "2.5". Only the TimedOut and
    // SettingsUnanswered texts use it.
    const QString seconds = QString::number(result.waitedMs / 1000.0);
    switch (result.kind) {
    case LineFailure::NameNotFound:
        // Names the host alone, without the port, because the name is what failed to resolve.
        return NetworkTexts::tr("找不到主机 %1：这个名称无法解析%2。\n请检查地址的拼写，以及本机的网络和 DNS 设置。")
            .arg(address.host, detail(result.detail));
    case LineFailure::Refused:
        return NetworkTexts::tr("%1 拒绝了连接：这个端口上没有服务在监听%2。\n"
                                "请确认串口服务器的地址和端口号，以及它的网络串口功能已开启。")
            .arg(where, detail(result.detail));
    case LineFailure::TimedOut:
        return NetworkTexts::tr("连接 %1 在 %2 秒内没有应答。\n"
                                "请检查网络是否通畅、地址是否正确，以及防火墙是否放行这个端口。")
            .arg(where, seconds);
    case LineFailure::ClosedByServer:
        // The server's own words are quoted when there are any, instead of a bare detail.
        return NetworkTexts::tr("%1 接受连接后随即关闭了它%2。\n"
                                "这个端口可能正被另一个客户端使用：请关闭其它连接后重试。")
            .arg(where, result.detail.isEmpty() ? QString() : NetworkTexts::tr("（服务器说：“%1”）").arg(result.detail));
    case LineFailure::SettingsRefused:
        // The server speaks RFC 2217 but refuses the settings, so the raw TCP scheme is offered as
        // the way around it.
        return NetworkTexts::tr("%1 拒绝了串口参数 9600，8N1%2。\n"
                                "这个端口使用 Telnet（RFC 2217），但不接受本软件的设置：请在串口服务器上允许客户端设置串口参数；"
                                "或把这个串口设为 9600，8N1、改为原始 TCP 方式，再用 %3 连接。\n%4")
            .arg(where, detail(result.detail), withScheme(address, LineAddress::Kind::RawTcp), schemes());
    case LineFailure::SettingsUnanswered:
        // A connection that never answers the settings suggests a raw port, so the raw scheme is
        // offered.
        return NetworkTexts::tr("%1 接受了连接，但在 %2 秒内没有回应串口参数设置（RFC 2217）。\n"
                                "这个端口可能是原始 TCP 端口：请确认它的串口已设为 9600，8N1 后改用 %3 连接。\n%4")
            .arg(where, seconds, withScheme(address, LineAddress::Kind::RawTcp), schemes());
    case LineFailure::TelnetOnRawLine:
        return telnetOnRawLine(address);
    // Other, and any kind not handled above, gives a generic message with the detail.
    default:
        return NetworkTexts::tr("无法连接 %1%2。").arg(where, detail(result.detail));
    }
}

QString networkLost(const QString &address, const QString &reason)
{
    // The reason is recognized only by its text, which must equal what NetworkLine gave lost(). A
    // name that does not parse as an address falls through to the general message.
    if (reason == telnetOnRawLineReason()) {
        if (const auto a = parseLineAddress(address))
            return telnetOnRawLine(*a);
    }
    return NetworkTexts::tr("与模块的网络连接已断开（%1）。\n请检查网络和串口服务器后，重新连接 %2。").arg(reason, address);
}

}  // namespace

QString openFailure(const LineFailure &failure, const LineAddress &address, bool listed)
{
    // A successful open has no message, whatever the address.
    if (failure.ok())
        return {};
    // A serial path goes to the port doctor with listed, which marks a missing port as one that
    // came from the scan.
    return address.isNetwork() ? networkOpenFailure(failure, address) : diagnoseOpenFailure(failure, address.path, listed);
}

QString lineLost(const QString &lineName, const QString &reason)
{
    // Only the name is known once a line is lost, so its form decides which words are used.
    return looksLikeNetworkAddress(lineName) ? networkLost(lineName, reason) : portLost(lineName, reason);
}

}  // namespace kx51::text
