// Where a line goes: a serial device path, or the address of a serial
// device server on the network.
//
//   /dev/ttyUSB0                  a serial port
//   tcp://10.1.3.20:4001          raw TCP: the server passes bytes as they are
//   rfc2217://10.1.3.20:4001      Telnet with the com-port option: the tool
//                                 sets the far port to 9600 8N1 itself
//   tcp://[fe80::1]:4001          IPv6 hosts in brackets
//   tcp://host:4001?quiet=300     the quiet time that ends a cut frame, in
//                                 ms, for a line whose bytes arrive in
//                                 bursts with long gaps (a WAN, a 4G link)
//   tcp://host:4001?pace=fast     the next request follows an answer after
//                                 the step's own pause, not the module's pace
//                                 (options join with "&")
#pragma once

#include <QString>
#include <optional>

namespace kx51 {

// A frame cut short on a network line ends after this much quiet unless the
// address says otherwise: the serial pace.
constexpr int DefaultNetworkQuietMs = 100;
// How long opening a network line may take, settings included.
constexpr int DefaultNetworkOpenTimeoutMs = 5000;

struct LineAddress {
    enum class Kind { Serial, RawTcp, Rfc2217 };

    Kind kind = Kind::Serial;
    QString text;    // as given
    QString path;    // Serial: the device path
    QString host;    // network: a name or an IP address, without brackets
    quint16 port = 0;
    int quietMs = DefaultNetworkQuietMs;
    bool fastPace = false;  // the user chose the fast pace for this line

    bool isNetwork() const { return kind != Kind::Serial; }
    // "tcp://host:port" without options; the path for a serial port.
    QString endpoint() const;
};

// Whether the text names a network address rather than a device path.
bool looksLikeNetworkAddress(const QString &text);

// Reads a device path or an address. A text that starts like an address
// but is not a valid one gives nullopt and says why in `error`.
std::optional<LineAddress> parseLineAddress(const QString &text, QString *error = nullptr);

}  // namespace kx51
