// A line to a module behind a serial device server: a TCP connection that
// carries the bytes as they are (tcp://), or Telnet with the com-port
// option (rfc2217://), which also sets the far port to 9600 8N1.
//
// Opening takes time (a name to look up, a connection, the settings), so it
// never blocks: open() starts it and opened() or openFailed() ends it, both
// queued. close() stops an open under way silently. Once open
// the line behaves as every Line: a failure closes it and is reported once
// by lost(), queued.
//
// A server that vanishes without closing (a cut cable, a converter that
// lost power) is noticed by TCP keep-alive within about half a minute, and
// a frame it never takes fails the line after UserTimeoutMs; the exchanges'
// own answer time-outs are quicker still.
#pragma once

#include "core/link/line.h"
#include "core/link/line_address.h"
#include "core/link/line_failure.h"
#include "core/link/telnet.h"

#include <QAbstractSocket>
#include <QTimer>
#include <functional>

class QTcpSocket;

namespace kx51 {

class NetworkLine : public Line {
    Q_OBJECT
public:
    static constexpr int KeepAliveIdleS = 10;
    static constexpr int KeepAliveIntervalS = 5;
    static constexpr int KeepAliveProbes = 3;
    static constexpr int UserTimeoutMs = 20000;

    explicit NetworkLine(QObject *parent = nullptr);
    ~NetworkLine() override;

    // Starts opening; anything open or opening before is closed first.
    void open(const LineAddress &address, int timeoutMs = DefaultNetworkOpenTimeoutMs);
    bool isOpening() const { return opening_; }
    bool isOpen() const override { return open_; }
    const LineAddress &address() const { return address_; }
    QString name() const override { return address_.text; }

    bool write(const QByteArray &bytes) override;
    qint64 read(char *into, qint64 max) override;
    void close() override;

signals:
    void opened();
    void openFailed(const kx51::LineFailure &failure);

private:
    void onConnected();
    void onReadyRead();
    void onError(QAbstractSocket::SocketError error);
    void onOpenTimeout();
    void finishOpen(LineFailure failure);
    void loseLine(const QString &reason);
    void later(const std::function<void()> &signal);
    void sendRaw(const QByteArray &bytes);
    void tuneSocket();
    bool serverHasClosed() const;
    void keepFirstWords(const QByteArray &bytes);
    QString serverWords() const;

    QTcpSocket *socket_;
    QTimer openTimer_;
    LineAddress address_;
    int timeoutMs_ = DefaultNetworkOpenTimeoutMs;
    telnet::Parser parser_;
    telnet::ComPortClient comPort_;
    QByteArray inbox_;
    // The first data bytes of a connection (all of them before an RFC 2217
    // line is ready): a server that turns a client away says why there.
    QByteArray firstWords_;
    bool opening_ = false;
    bool open_ = false;
    quint64 generation_ = 0;  // counts opens, so nothing queued reaches a later one
};

// The reason lost() gives when the server closed the connection: another
// client may have taken the port.
QString serverClosedReason();

}  // namespace kx51
