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
// Whatever a server sends, the line takes it in bounded pieces: at most
// ReadChunkBytes per turn of the event loop (the rest follows on the next
// turn, queued; after a chunk of nothing but Telnet commands, a little
// later), so timers and the user's input never wait long behind a flood;
// the socket's buffers and the line's own are capped, so a server that
// sends faster than the line reads is slowed by TCP instead of filling
// memory.
//
// A raw line whose first bytes are Telnet negotiation (IAC WILL, DO or SB)
// is a Telnet port reached with the wrong scheme: it stops (TelnetOnRawLine
// while opening, lost() with telnetOnRawLineReason() after), and those
// bytes never reach the frames.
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
    // Bytes taken from the socket in one turn of the event loop.
    static constexpr qsizetype ReadChunkBytes = 2048;
    // What the socket object and the kernel hold for the line at most
    // before the server is made to wait: a module's answers are far smaller.
    static constexpr qsizetype SocketBufferBytes = 16384;
    static constexpr int KernelReceiveBytes = 32768;
    // Data not yet read by the frame link; past this nothing more is taken.
    static constexpr qsizetype InboxBytes = 65536;
    // After a whole chunk of Telnet commands and no data, the next waits
    // this long: about 1 MB/s for a server that floods commands.
    static constexpr int CommandsOnlyPaceMs = 2;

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
    void drain();
    void queueDrain(bool paced = false);
    void takeRaw(QByteArray bytes);
    void takeTelnet(QByteArrayView bytes);
    void refuseTelnet();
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
    QTimer paceTimer_;
    LineAddress address_;
    int timeoutMs_ = DefaultNetworkOpenTimeoutMs;
    telnet::Parser parser_;
    telnet::ComPortClient comPort_;
    QByteArray inbox_;
    QByteArray data_;     // a read's data, between Telnet commands
    QByteArray replies_;  // a read's answers to the server
    // The first data bytes of a connection (all of them before an RFC 2217
    // line is ready): a server that turns a client away says why there.
    QByteArray firstWords_;
    // The first byte of a raw line, when it is IAC: the next says whether
    // Telnet is spoken.
    QByteArray rawStart_;
    bool rawChecked_ = false;
    bool opening_ = false;
    bool open_ = false;
    bool announced_ = false;     // opened() has reached its receivers
    bool drainQueued_ = false;   // a drain waits in the event loop
    bool draining_ = false;      // inside readyRead(): a receiver may run an event loop
    bool drainAgain_ = false;    // bytes came meanwhile
    bool heldBack_ = false;      // the inbox was full: drain again once it is read
    quint64 generation_ = 0;  // counts opens, so nothing queued reaches a later one
};

// The reason lost() gives when the server closed the connection: another
// client may have taken the port.
QString serverClosedReason();
// The reason lost() gives when a raw line meets Telnet negotiation after it
// has opened (text::networkLost tells the user which scheme to use).
QString telnetOnRawLineReason();

}  // namespace kx51
