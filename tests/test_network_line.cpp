// The network line against servers scripted here: the Telnet negotiation
// split into single bytes, what a server refuses or never answers, a server
// that turns the client away or goes away later, and 0xFF data doubled on
// the wire both ways; the negotiation's answers to a server that keeps
// asking, a flood of Telnet commands that must not hold the event loop, and
// a raw line that meets Telnet. The real server and the simulator are the
// command line's and the windows' tests.
#include "core/link/network_line.h"
#include "core/link/line_failure_text.h"
#include "core/link/telnet.h"
#include "support/hostile_server.h"
#include "support/ser2net_process.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <arpa/inet.h>
#include <array>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace kx51;
using namespace kx51::telnet;
using kx51::test::HostileServer;

namespace {

QByteArray comPort(std::initializer_list<quint8> payload) { return subnegotiation(OptComPort, bytesOf(payload)); }

// What a server says to a client that sets 9600 8N1: agreement to BINARY
// both ways and to the com-port option, an offer of SGA and ECHO, then each
// setting acknowledged as set.
QByteArray agreement(quint32 baud = 9600, quint8 dataBits = 8)
{
    return command(DO, OptBinary) + command(WILL, OptBinary) + command(WILL, OptSuppressGoAhead)
        + command(WILL, OptEcho) + command(DO, OptComPort)
        + comPort({101, quint8(baud >> 24), quint8(baud >> 16), quint8(baud >> 8), quint8(baud)})
        + comPort({102, dataBits}) + comPort({103, 1}) + comPort({104, 1});
}

QList<QByteArray> oneByteEach(const QByteArray &bytes)
{
    QList<QByteArray> out;
    for (const char c : bytes)
        out << QByteArray(1, c);
    return out;
}

// One client at a time; sends its chunks 10 ms apart once a client is in,
// so that each arrives in a read of its own, then closes when asked.
class ScriptedServer : public QObject {
public:
    ScriptedServer(QList<QByteArray> chunks, bool closeAfter) : chunks_(std::move(chunks)), closeAfter_(closeAfter)
    {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            client = server_.nextPendingConnection();
            client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            connect(client, &QTcpSocket::readyRead, this, [this] { received += client->readAll(); });
            sendNext();
        });
    }
    quint16 port() const { return server_.serverPort(); }
    bool saidAll() const { return client && chunks_.isEmpty(); }
    void send(const QByteArray &bytes)
    {
        client->write(bytes);
        client->flush();
    }

    QTcpSocket *client = nullptr;
    QByteArray received;

private:
    void sendNext()
    {
        QTimer::singleShot(10, this, [this] {
            if (!client)
                return;
            if (chunks_.isEmpty()) {
                if (closeAfter_)
                    client->disconnectFromHost();
                return;
            }
            send(chunks_.takeFirst());
            sendNext();
        });
    }

    QTcpServer server_;
    QList<QByteArray> chunks_;
    bool closeAfter_;
};

// A port whose queue of connections is full: the kernel drops every new
// connection attempt unanswered, as a host behind a dead route would.
class FullServer {
public:
    FullServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        ::bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(listener_, 0);
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &length);
        port_ = ntohs(a.sin_port);
        for (int &fd : fillers_) {
            fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        }
        QTest::qWait(100);
    }
    ~FullServer()
    {
        for (int fd : fillers_)
            ::close(fd);
        ::close(listener_);
    }
    quint16 port() const { return port_; }

private:
    int listener_ = -1;
    std::array<int, 3> fillers_{};
    quint16 port_ = 0;
};

LineAddress addressOf(const QString &text)
{
    const std::optional<LineAddress> a = parseLineAddress(text);
    return a.value_or(LineAddress{});
}

// Everything the line has for reading, added to `got`.
const QByteArray &readInto(Line &line, QByteArray &got)
{
    char buffer[64];
    for (qint64 n; (n = line.read(buffer, sizeof buffer)) > 0;)
        got.append(buffer, n);
    return got;
}

struct Opening {
    bool opened = false;
    LineFailure failure;
};

// Opens the line and waits for its verdict.
Opening openAndWait(NetworkLine &line, const LineAddress &address, int timeoutMs)
{
    QSignalSpy opened(&line, &NetworkLine::opened);
    QSignalSpy failed(&line, &NetworkLine::openFailed);
    line.open(address, timeoutMs);
    (void)QTest::qWaitFor([&] { return !opened.isEmpty() || !failed.isEmpty(); }, timeoutMs + 10000);
    Opening o;
    o.opened = !opened.isEmpty();
    if (!failed.isEmpty())
        o.failure = failed.first().first().value<LineFailure>();
    return o;
}

}  // namespace

class NetworkLineTest : public QObject {
    Q_OBJECT
private slots:
    void addressesAreReadOrRefused_data();
    void addressesAreReadOrRefused();
    void splitNegotiationOpensAndDoublesIac();
    void everyFailureIsTold_data();
    void everyFailureIsTold();
    void serverClosingLosesTheLineOnce();
    void negotiationAnswersOnlyChanges_data();
    void negotiationAnswersOnlyChanges();
    void floodKeepsTheLoopTurning();
    void rawLineRefusesTelnet_data();
    void rawLineRefusesTelnet();
};

void NetworkLineTest::addressesAreReadOrRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("endpoint");  // empty: refused
    QTest::addColumn<int>("quietMs");
    QTest::newRow("device path") << "/dev/ttyUSB0" << "/dev/ttyUSB0" << 100;
    QTest::newRow("raw TCP") << "tcp://10.1.3.20:4001" << "tcp://10.1.3.20:4001" << 100;
    QTest::newRow("RFC 2217, a name") << "rfc2217://pump-3.example:4001" << "rfc2217://pump-3.example:4001" << 100;
    QTest::newRow("scheme in capitals") << "RFC2217://10.0.0.1:23" << "rfc2217://10.0.0.1:23" << 100;
    QTest::newRow("IPv6") << "tcp://[::1]:4001" << "tcp://[::1]:4001" << 100;
    QTest::newRow("quiet time") << "tcp://h:1?quiet=350" << "tcp://h:1" << 350;
    QTest::newRow("unknown scheme") << "udp://h:1" << "" << 0;
    QTest::newRow("no port") << "tcp://h" << "" << 0;
    QTest::newRow("port 0") << "tcp://h:0" << "" << 0;
    QTest::newRow("port too big") << "tcp://h:65536" << "" << 0;
    QTest::newRow("IPv6 without brackets") << "tcp://::1:4001" << "" << 0;
    QTest::newRow("no host") << "tcp://:4001" << "" << 0;
    QTest::newRow("a path after the port") << "tcp://h:4001/x" << "" << 0;
    QTest::newRow("unknown option") << "tcp://h:1?baud=9600" << "" << 0;
    QTest::newRow("quiet of 0") << "tcp://h:1?quiet=0" << "" << 0;
}

void NetworkLineTest::addressesAreReadOrRefused()
{
    QFETCH(QString, text);
    QFETCH(QString, endpoint);
    QFETCH(int, quietMs);
    QString error;
    const std::optional<LineAddress> a = parseLineAddress(text, &error);
    QCOMPARE(a.has_value(), !endpoint.isEmpty());
    if (!a) {
        QVERIFY2(error.contains(text), qPrintable(error));
        return;
    }
    QCOMPARE(a->endpoint(), endpoint);
    if (a->isNetwork())
        QCOMPARE(a->quietMs, quietMs);
}

void NetworkLineTest::splitNegotiationOpensAndDoublesIac()
{
    // Every byte of the negotiation in a read of its own, a notification
    // of the modem lines among them, and an IAC IAC in the first data.
    const QByteArray modemState = comPort({107, 0x00});
    ScriptedServer server(oneByteEach(agreement() + modemState), false);
    NetworkLine line;
    const Opening o = openAndWait(line, addressOf(QStringLiteral("rfc2217://127.0.0.1:%1").arg(server.port())), 5000);
    QVERIFY2(o.opened, qPrintable(o.failure.detail));

    // The client said what it wants, set the line, took SGA and refused ECHO.
    QTRY_VERIFY(server.received.contains(command(DONT, OptEcho)));
    for (const QByteArray &said : {command(WILL, OptBinary), command(DO, OptBinary), command(WILL, OptComPort),
                                   comPort({1, 0x00, 0x00, 0x25, 0x80}), comPort({2, 8}), comPort({3, 1}),
                                   comPort({4, 1}), command(DO, OptSuppressGoAhead)})
        QVERIFY2(server.received.contains(said), qPrintable(said.toHex(' ')));

    // Data both ways: 0xFF doubled on the wire, single in the frames.
    QTRY_VERIFY(server.saidAll());
    server.received.clear();
    QVERIFY(line.write(QByteArray("\x1F\xFF\x01", 3)));
    QTRY_COMPARE(server.received, QByteArray("\x1F\xFF\xFF\x01", 4));
    for (const QByteArray &piece : oneByteEach(QByteArray("\x8F\xFF\xFF\x20", 4)))
        server.send(piece);
    QByteArray got;
    QTRY_COMPARE(readInto(line, got), QByteArray("\x8F\xFF\x20", 3));
}

void NetworkLineTest::everyFailureIsTold_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QList<QByteArray>>("chunks");  // what the server says
    QTest::addColumn<bool>("closes");               // and then closes
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("told");  // part of the message

    const int timeoutMs = 400;
    QTest::newRow("baud rate not changed")
        << "rfc2217" << QList<QByteArray>{agreement(115200)} << false << int(LineFailure::SettingsRefused)
        << "波特率设成了 115200，而不是 9600";
    QTest::newRow("data bits not changed") << "rfc2217" << QList<QByteArray>{agreement(9600, 7)} << false
                                           << int(LineFailure::SettingsRefused) << "数据位设成了 7";
    QTest::newRow("com-port option refused")
        << "rfc2217" << QList<QByteArray>{command(DO, OptBinary) + command(WILL, OptBinary) + command(DONT, OptComPort)}
        << false << int(LineFailure::SettingsRefused) << "允许客户端设置串口参数";
    QTest::newRow("binary refused") << "rfc2217" << QList<QByteArray>{command(WONT, OptBinary)} << false
                                    << int(LineFailure::SettingsRefused) << "BINARY";
    QTest::newRow("accepts, never answers the settings")
        << "rfc2217" << QList<QByteArray>{} << false << int(LineFailure::SettingsUnanswered)
        << QStringLiteral("在 %1 秒内没有回应").arg(timeoutMs / 1000.0);
    QTest::newRow("turned away") << "rfc2217" << QList<QByteArray>{command(DO, OptBinary) + "Port already in use\r\n"}
                                 << true << int(LineFailure::ClosedByServer) << "服务器说：“Port already in use”";
    QTest::newRow("connection refused") << "refused" << QList<QByteArray>{} << false << int(LineFailure::Refused)
                                        << "拒绝了连接";
    QTest::newRow("no answer to the connection") << "full" << QList<QByteArray>{} << false
                                                 << int(LineFailure::TimedOut) << "在 0.4 秒内没有应答";
    QTest::newRow("name not found") << "no-such-host" << QList<QByteArray>{} << false
                                    << int(LineFailure::NameNotFound) << "找不到主机 kx51-no-such-host.invalid";
}

void NetworkLineTest::everyFailureIsTold()
{
    QFETCH(QString, scheme);
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(bool, closes);
    QFETCH(int, failure);
    QFETCH(QString, told);
    ScriptedServer server(chunks, closes);
    QString address = QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(server.port());
    if (scheme == "refused")
        address = QStringLiteral("tcp://127.0.0.1:%1").arg(test::freeLoopbackPort());
    if (scheme == "no-such-host")
        address = QStringLiteral("tcp://kx51-no-such-host.invalid:4001");
    std::optional<FullServer> full;
    if (scheme == "full") {
        full.emplace();
        address = QStringLiteral("tcp://127.0.0.1:%1").arg(full->port());
    }
    // Short, except where a resolver may take its time.
    const int timeoutMs = scheme == "no-such-host" ? 20000 : 400;
    NetworkLine line;
    const Opening o = openAndWait(line, addressOf(address), timeoutMs);
    QVERIFY(!o.opened);
    QVERIFY(!line.isOpen());
    QCOMPARE(int(o.failure.kind), failure);
    const QString message = text::openFailure(o.failure, addressOf(address));
    QVERIFY2(message.contains(told), qPrintable(message));
    if (failure == int(LineFailure::SettingsRefused) || failure == int(LineFailure::SettingsUnanswered))
        QVERIFY2(message.contains(QStringLiteral("原始 TCP")), qPrintable(message));
}

void NetworkLineTest::serverClosingLosesTheLineOnce()
{
    ScriptedServer server({}, false);
    NetworkLine line;
    QVERIFY(openAndWait(line, addressOf(QStringLiteral("tcp://127.0.0.1:%1").arg(server.port())), 2000).opened);
    QTRY_VERIFY(server.client);
    QSignalSpy lost(&line, &Line::lost);
    server.client->disconnectFromHost();
    QTRY_COMPARE(lost.size(), 1);
    QCOMPARE(lost.first().first().toString(), serverClosedReason());
    QVERIFY(!line.isOpen());
    QVERIFY(!line.write("\x1F"));
    QTest::qWait(100);
    QCOMPARE(lost.size(), 1);
}

void NetworkLineTest::negotiationAnswersOnlyChanges_data()
{
    // After a whole negotiation (SGA and BINARY on, ECHO refused once).
    QTest::addColumn<QByteArray>("said");
    QTest::addColumn<QByteArray>("answered");
    const auto times = [](int n, const QByteArray &bytes) { return bytes.repeated(n); };
    const QByteArray signature = comPort({0}).chopped(2) + "kx51" + bytesOf({IAC, SE});
    QTest::newRow("an option already on") << command(WILL, OptSuppressGoAhead) + command(DO, OptBinary) << QByteArray();
    QTest::newRow("each change answered once")
        << command(WONT, OptSuppressGoAhead) + command(WONT, OptSuppressGoAhead) + command(WILL, OptSuppressGoAhead)
        << command(DONT, OptSuppressGoAhead) + command(DO, OptSuppressGoAhead);
    QTest::newRow("a refused offer, made again") << command(WILL, OptEcho) << command(DONT, OptEcho);
    QTest::newRow("something we do not do") << command(DO, OptEcho) << command(WONT, OptEcho);
    QTest::newRow("BINARY off once the line is set") << command(WONT, OptBinary) << command(DONT, OptBinary);
    // SGA's first answer went in the negotiation: seven are left.
    QTest::newRow("toggled without end: a few answers")
        << times(100, command(WONT, OptSuppressGoAhead) + command(WILL, OptSuppressGoAhead))
        << times(3, command(DONT, OptSuppressGoAhead) + command(DO, OptSuppressGoAhead)) + command(DONT, OptSuppressGoAhead);
    QTest::newRow("our signature, asked again and again")
        << times(50, comPort({100})) << times(ComPortClient::AnswersPerOption, signature);
    QTest::newRow("notices of the line and the modem") << times(50, comPort({106, 0x60}) + comPort({107, 0xB0})) << QByteArray();
}

void NetworkLineTest::negotiationAnswersOnlyChanges()
{
    QFETCH(QByteArray, said);
    QFETCH(QByteArray, answered);
    ComPortClient client;
    Parser parser;
    const auto feed = [&](const QByteArray &bytes) {
        QByteArray data, reply;
        parser.feed(bytes, data, [&](const Command &c) { client.handle(c, reply); });
        return reply;
    };
    client.start();
    QCOMPARE(feed(agreement()), command(DO, OptSuppressGoAhead) + command(DONT, OptEcho) + comPort({1, 0x00, 0x00, 0x25, 0x80})
                                    + comPort({2, 8}) + comPort({3, 1}) + comPort({4, 1}));
    QCOMPARE(client.status(), ComPortClient::Status::Ready);
    QCOMPARE(feed(said).toHex(' '), answered.toHex(' '));
    QCOMPARE(client.status(), ComPortClient::Status::Ready);
}

void NetworkLineTest::floodKeepsTheLoopTurning()
{
    // A server that, once the line is set, sends Telnet commands as fast as
    // they are taken: the line reads them in pieces between other events,
    // answers a bounded few, and passes nothing on as data.
    HostileServer flood(HostileServer::Kind::TelnetFlood);
    NetworkLine line;
    QVERIFY(openAndWait(line, addressOf(flood.address("rfc2217")), 5000).opened);
    QSignalSpy lost(&line, &Line::lost);
    QSignalSpy ready(&line, &Line::readyRead);
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start(10);
    QTest::qWait(2000);
    qInfo("flood: %.1f MB in 2 s, %lld bytes answered, longest gap between 10 ms ticks %lld ms",
          flood.ownBytesSent() / 1e6, qlonglong(flood.bytesReceived()), qlonglong(longest));
    QVERIFY(flood.ownBytesSent() > 1000000);
    QVERIFY2(longest < 500, qPrintable(QString::number(longest)));
    QVERIFY2(flood.bytesReceived() < 1024, qPrintable(QString::number(flood.bytesReceived())));
    QVERIFY(line.isOpen());
    QVERIFY(lost.isEmpty());
    QVERIFY(ready.isEmpty());
}

void NetworkLineTest::rawLineRefusesTelnet_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");  // what the server says first
    QTest::addColumn<bool>("refused");
    QTest::newRow("IAC WILL") << QList<QByteArray>{command(WILL, OptBinary) + command(DO, OptBinary)} << true;
    QTest::newRow("IAC DO, then data") << QList<QByteArray>{command(DO, OptComPort) + "\x1F\x2F"} << true;
    QTest::newRow("IAC SB") << QList<QByteArray>{comPort({106, 0x60})} << true;
    QTest::newRow("IAC alone, WILL next") << QList<QByteArray>{bytesOf({IAC}), bytesOf({WILL, OptBinary})} << true;
    QTest::newRow("0xFF data") << QList<QByteArray>{bytesOf({IAC}), bytesOf({IAC, 0x1F})} << false;
}

void NetworkLineTest::rawLineRefusesTelnet()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(bool, refused);
    ScriptedServer server(chunks, false);
    const LineAddress address = addressOf(QStringLiteral("tcp://127.0.0.1:%1").arg(server.port()));
    NetworkLine line;
    QSignalSpy lost(&line, &Line::lost);
    const Opening o = openAndWait(line, address, 5000);
    QByteArray got;
    const QByteArray sent = chunks.join();
    (void)QTest::qWaitFor([&] { return !lost.isEmpty() || !o.opened || readInto(line, got).size() == sent.size(); }, 5000);
    if (!refused) {
        QVERIFY(lost.isEmpty());
        QCOMPARE(got, sent);
        return;
    }
    // Refused while opening or just after: the same words, and no byte of it as data.
    QVERIFY(got.isEmpty());
    QVERIFY(!line.isOpen());
    QString message;
    if (o.opened) {
        QCOMPARE(lost.size(), 1);
        message = text::lineLost(address.text, lost.first().first().toString());
    } else {
        QCOMPARE(o.failure.kind, LineFailure::TelnetOnRawLine);
        message = text::openFailure(o.failure, address);
    }
    QVERIFY2(message.contains(QStringLiteral("请改用 rfc2217://127.0.0.1:%1 连接").arg(server.port())), qPrintable(message));
}

QTEST_GUILESS_MAIN(NetworkLineTest)
#include "test_network_line.moc"
