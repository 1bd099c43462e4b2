// The one opener of lines: each kind of address gives its line on the frame
// link and the profile it runs by; each failure, whatever the line, has its
// one text; and over a network line the module keeps its pace, measured by
// a server scripted here: how soon after its answer the next request comes.
#include "core/exchange/engine.h"
#include "core/exchange/plans.h"
#include "core/link/line_failure_text.h"
#include "core/link/line_opener.h"
#include "core/link/network_line.h"
#include "core/link/serial_line.h"
#include "core/protocol/codec.h"
#include "support/pty_pair.h"
#include "support/ser2net_process.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <algorithm>

using namespace kx51;

namespace {

// The value() call throws on an address that does not parse instead of handing back an empty
// address, so every address used in this file must be valid.
LineAddress addressOf(const QString &text) { return parseLineAddress(text).value(); }

// A module behind a raw TCP server: each request is answered at once, in
// one piece, as a server passes on what its serial port gathered. Keeps
// when each answer left and when each request came.
class ScriptedModule : public QObject {
public:
    // Listening on port 0 lets the system choose a free loopback port, which address() reads back.
    // The clock starts here, and only differences between its readings are used.
    ScriptedModule()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        clock_.start();
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *client = server_.nextPendingConnection();
            // With low delay set, each answer is written to the wire at once instead of waiting to
            // be joined with later bytes, which would add to the measured gaps.
            client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            connect(client, &QTcpSocket::readyRead, this, [this, client] { answer(client); });
        });
    }
    QString address() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(server_.serverPort()); }

    // Entry k of requestsAt and entry k of answersAt belong to the same request. Both are
    // milliseconds on clock_.
    QList<qint64> requestsAt;
    QList<qint64> answersAt;

private:
    // Bytes build up in pending_ over several reads, so a request split across packets is still
    // taken whole. The loop answers every whole request already buffered before it returns.
    void answer(QTcpSocket *client)
    {
        pending_ += client->readAll();
        // Each request is read from exactly the first PayloadIndex bytes of pending_. When
        // readRequest gives nothing, the loop stops and the bytes wait for the next read.
        while (const auto request = codec::readRequest(pending_.left(PayloadIndex))) {
            pending_.remove(0, PayloadIndex);
            requestsAt << clock_.elapsed();
            // Every request is answered from factoryConfig() for the command it names, so the
            // engine on the other end always gets a fitting answer.
            client->write(codec::answerFrame(*codec::answerOf(request->cmd, -1, factoryConfig(), {}, {})));
            // Flushing before the timestamp makes answersAt mark when the answer left the server,
            // not when it was queued.
            client->flush();
            answersAt << clock_.elapsed();
        }
    }

    QTcpServer server_;
    QElapsedTimer clock_;
    QByteArray pending_;
};

}  // namespace

class LineOpenerTest : public QObject {
    Q_OBJECT
private slots:
    void eachAddressHasItsProfile_data();
    void eachAddressHasItsProfile();
    void eachKindOpensOnTheLink();
    void failedOpenIsToldOnce_data();
    void failedOpenIsToldOnce();
    void everyFailureHasItsText_data();
    void everyFailureHasItsText();
    void networkLineKeepsTheModulesPace_data();
    void networkLineKeepsTheModulesPace();
};

// A serial port without fast waits 100 ms of quiet and paces at 105 ms. With fast it waits only 40
// ms, ends answers by their length and does not pace. Network lines always end answers at their
// length. Their quiet time comes from quiet=, defaulting to 100, and either pace=fast or the
// user's fast sets the pace to 0 while leaving the quiet time as it is.
void LineOpenerTest::eachAddressHasItsProfile_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("fast");  // the user's choice (--fast, the windows' box)
    QTest::addColumn<int>("quietMs");
    QTest::addColumn<bool>("endsAtLength");
    QTest::addColumn<int>("paceMs");
    QTest::newRow("serial port") << "/dev/ttyUSB0" << false << 100 << false << 105;
    QTest::newRow("serial port, fast") << "/dev/ttyUSB0" << true << 40 << true << 0;
    QTest::newRow("raw TCP") << "tcp://10.1.3.20:4001" << false << 100 << true << 105;
    QTest::newRow("RFC 2217, quiet=300") << "rfc2217://10.1.3.20:4001?quiet=300" << false << 300 << true << 105;
    QTest::newRow("raw TCP, pace=fast") << "tcp://10.1.3.20:4001?pace=fast" << false << 100 << true << 0;
    QTest::newRow("raw TCP, fast") << "tcp://10.1.3.20:4001" << true << 100 << true << 0;
    QTest::newRow("IPv6, both options") << "tcp://[::1]:4001?quiet=250&pace=fast" << false << 250 << true << 0;
}

void LineOpenerTest::eachAddressHasItsProfile()
{
    QFETCH(QString, address);
    QFETCH(bool, fast);
    QFETCH(int, quietMs);
    QFETCH(bool, endsAtLength);
    QFETCH(int, paceMs);
    // profileOf is static: the profile comes from the address and the flag alone, and no line is
    // opened.
    const LineProfile p = LineOpener::profileOf(addressOf(address), fast);
    QCOMPARE(p.quietMs, quietMs);
    QCOMPARE(p.endsAtLength, endsAtLength);
    QCOMPARE(p.paceMs, paceMs);
    // Every row expects flow control off.
    QVERIFY(!p.flowControl);
}

// One opener serves both kinds in turn, so the test shows that opening a second line closes the
// first and that the link follows the newer line.
void LineOpenerTest::eachKindOpensOnTheLink()
{
    FrameLink link;
    LineOpener opener(link);
    QSignalSpy opened(&opener, &LineOpener::opened);
    QSignalSpy failed(&opener, &LineOpener::failed);

    // A serial port opens inside open().
    test::PtyPair pty;
    const LineAddress serial = addressOf(pty.slavePath());
    // A serial open is synchronous, so opened has already fired once by the time open() returns.
    opener.open(serial, true);
    QCOMPARE(opened.size(), 1);
    auto *serialLine = qobject_cast<SerialLine *>(opener.line());
    QVERIFY(serialLine && serialLine->isOpen());
    QCOMPARE(link.line(), opener.line());
    QCOMPARE(link.profile(), LineOpener::profileOf(serial, true));
    // A frame sent through the link must come out at the other end of the pty exactly as it was
    // sent.
    QVERIFY(link.SendFrame(codec::queryFrame(Cmd::Alarm)));
    QCOMPARE(pty.read(), codec::queryFrame(Cmd::Alarm));

    // A network line takes its time; the serial port closes for it.
    ScriptedModule module;
    const LineAddress network = addressOf(module.address() + "?quiet=200");
    // A network open returns before the connection exists. The serial line is already closed, the
    // opener reports that it is opening, and opened stays at 1 until QTRY_COMPARE runs the event
    // loop.
    opener.open(network);
    QVERIFY(!serialLine->isOpen());
    QVERIFY(opener.isOpening());
    QCOMPARE(opened.size(), 1);
    QTRY_COMPARE(opened.size(), 2);
    QVERIFY(qobject_cast<NetworkLine *>(opener.line()));
    QVERIFY(opener.isOpen() && !opener.isOpening());
    QCOMPARE(link.line(), opener.line());
    QCOMPARE(link.profile(), LineOpener::profileOf(network));
    // The quiet=200 option in the address reaches the link itself, not only the profile.
    QCOMPARE(link.quietMs(), 200);

    opener.close();
    QVERIFY(!opener.isOpen());
    QVERIFY(failed.isEmpty());
}

// atOnce separates failures that are reported inside open() (a device that is missing) from those
// reported later by the event loop (a TCP connection to a port with nothing listening). The told
// column is only a prefix, so the text may carry a detail after it.
void LineOpenerTest::failedOpenIsToldOnce_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("atOnce");  // told inside open()
    QTest::addColumn<QString>("told");
    QTest::newRow("no such device") << "/dev/ttyKX51-none" << int(LineFailure::NoSuchPort) << true
                                    << "本机没有这个串口，请选择其它串口重试";
    const QString refused = QStringLiteral("tcp://127.0.0.1:%1").arg(test::freeLoopbackPort());
    QTest::newRow("nothing listens") << refused << int(LineFailure::Refused) << false
                                     << refused + " 拒绝了连接：这个端口上没有服务在监听";
}

void LineOpenerTest::failedOpenIsToldOnce()
{
    QFETCH(QString, address);
    QFETCH(int, kind);
    QFETCH(bool, atOnce);
    QFETCH(QString, told);
    FrameLink link;
    LineOpener opener(link);
    QSignalSpy opened(&opener, &LineOpener::opened);
    QSignalSpy failed(&opener, &LineOpener::failed);
    opener.open(addressOf(address));
    // The synchronous count is checked first, then QTRY waits for the asynchronous case. Both
    // cases must end at exactly one failure.
    QCOMPARE(failed.size(), atOnce ? 1 : 0);
    QTRY_COMPARE(failed.size(), 1);
    const auto failure = failed.first().first().value<LineFailure>();
    QCOMPARE(int(failure.kind), kind);
    QVERIFY(!opener.isOpen() && !opener.isOpening());
    // The text is built from opener.address(), so it names the address the opener kept after the
    // failure.
    const QString text = text::openFailure(failure, opener.address());
    QVERIFY2(text.startsWith(told), qPrintable(text));
    // Waiting 50 ms and counting again catches a second failed signal arriving late. opened must
    // never fire.
    QTest::qWait(50);
    QCOMPARE(failed.size(), 1);
    QVERIFY(opened.isEmpty());
}

// The table gives the full expected text for each failure kind. A detail is added in parentheses
// when one is given, None yields an empty text, and listed adds a second line for a port that was
// scanned but has since gone.
void LineOpenerTest::everyFailureHasItsText_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("listed");  // a serial port from the port scan
    QTest::addColumn<QString>("text");
    const QString port = QStringLiteral("/dev/ttyKX51-none");
    const QString tcp = QStringLiteral("tcp://10.1.3.20:4001?quiet=300");
    const QString rfc = QStringLiteral("rfc2217://10.1.3.20:4001");
    using F = LineFailure;
    QTest::newRow("opened") << port << int(F::None) << "" << false << "";
    QTest::newRow("busy") << port << int(F::Busy) << "" << false << "串口已经打开，请关闭其它程序重试";
    QTest::newRow("no such port") << port << int(F::NoSuchPort) << "" << false << "本机没有这个串口，请选择其它串口重试";
    QTest::newRow("gone since the scan")
        << port << int(F::NoSuchPort) << "" << true
        << "本机没有这个串口，请选择其它串口重试\n/dev/ttyKX51-none 在列出之后已不存在：设备可能已被拔出。请重新插上后再选择它。";
    QTest::newRow("permission denied")
        << port << int(F::PermissionDenied) << "" << false
        << "没有使用串口 /dev/ttyKX51-none 的权限。\n请把当前用户加入 dialout 组（sudo usermod -aG dialout $USER），"
           "然后注销并重新登录，使新的组在本次登录中生效，再重试。";
    QTest::newRow("not a serial port") << port << int(F::NotASerialPort) << "Inappropriate ioctl for device" << false
                                       << "/dev/ttyKX51-none 不是串口设备，请选择串口（Inappropriate ioctl for device）";
    QTest::newRow("port, other") << port << int(F::Other) << "Input/output error" << false
                                 << "无法打开串口 /dev/ttyKX51-none（Input/output error）";
    QTest::newRow("name not found") << "tcp://kx51.invalid:4001" << int(F::NameNotFound) << "Host not found" << false
                                    << "找不到主机 kx51.invalid：这个名称无法解析（Host not found）。\n"
                                       "请检查地址的拼写，以及本机的网络和 DNS 设置。";
    QTest::newRow("refused") << tcp << int(F::Refused) << "Connection refused" << false
                             << "tcp://10.1.3.20:4001 拒绝了连接：这个端口上没有服务在监听（Connection refused）。\n"
                                "请确认串口服务器的地址和端口号，以及它的网络串口功能已开启。";
    QTest::newRow("timed out") << tcp << int(F::TimedOut) << "" << false
                               << "连接 tcp://10.1.3.20:4001 在 5 秒内没有应答。\n"
                                  "请检查网络是否通畅、地址是否正确，以及防火墙是否放行这个端口。";
    QTest::newRow("closed by the server")
        << tcp << int(F::ClosedByServer) << "Port already in use" << false
        << "tcp://10.1.3.20:4001 接受连接后随即关闭了它（服务器说：“Port already in use”）。\n"
           "这个端口可能正被另一个客户端使用：请关闭其它连接后重试。";
    QTest::newRow("settings refused") << rfc << int(F::SettingsRefused) << "波特率设成了 115200，而不是 9600" << false
                                      << "rfc2217://10.1.3.20:4001 拒绝了串口参数 9600，8N1（波特率设成了 115200，而不是 9600）。\n"
                                         "这个端口使用 Telnet（RFC 2217），但不接受本软件的设置：请在串口服务器上允许客户端设置串口参数；"
                                         "或把这个串口设为 9600，8N1、改为原始 TCP 方式，再用 tcp://10.1.3.20:4001 连接。\n"
                                         "（rfc2217:// 用于 RFC 2217 端口，由本软件把串口设为 9600，8N1；tcp:// 用于原始 TCP 端口，字节原样传递，串口须在串口服务器上设为 9600，8N1。）";
    QTest::newRow("settings unanswered")
        << rfc << int(F::SettingsUnanswered) << "" << false
        << "rfc2217://10.1.3.20:4001 接受了连接，但在 5 秒内没有回应串口参数设置（RFC 2217）。\n"
           "这个端口可能是原始 TCP 端口：请确认它的串口已设为 9600，8N1 后改用 tcp://10.1.3.20:4001 连接。\n"
           "（rfc2217:// 用于 RFC 2217 端口，由本软件把串口设为 9600，8N1；tcp:// 用于原始 TCP 端口，字节原样传递，串口须在串口服务器上设为 9600，8N1。）";
    QTest::newRow("Telnet on a raw line")
        << tcp << int(F::TelnetOnRawLine) << "" << false
        << "tcp://10.1.3.20:4001 发来了 Telnet 协商：这是 RFC 2217 端口，不是原始 TCP 端口，收到的字节不能当作数据。\n"
           "请改用 rfc2217://10.1.3.20:4001 连接。\n"
           "（rfc2217:// 用于 RFC 2217 端口，由本软件把串口设为 9600，8N1；tcp:// 用于原始 TCP 端口，字节原样传递，串口须在串口服务器上设为 9600，8N1。）";
    QTest::newRow("network, other") << tcp << int(F::Other) << "Network unreachable" << false
                                    << "无法连接 tcp://10.1.3.20:4001（Network unreachable）。";
}

void LineOpenerTest::everyFailureHasItsText()
{
    QFETCH(QString, address);
    QFETCH(int, kind);
    QFETCH(QString, detail);
    QFETCH(bool, listed);
    QFETCH(QString, text);
    // The third field is 5000, and the timed-out and settings-unanswered rows expect it to be
    // shown as 5 seconds.
    const LineFailure failure{LineFailure::Kind(kind), detail, 5000};
    QCOMPARE(text::openFailure(failure, addressOf(address), listed), text);
}

void LineOpenerTest::networkLineKeepsTheModulesPace_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<bool>("fast");
    QTest::newRow("the module's pace") << "" << false;
    QTest::newRow("pace=fast") << "?pace=fast" << true;
}

void LineOpenerTest::networkLineKeepsTheModulesPace()
{
    QFETCH(QString, options);
    QFETCH(bool, fast);
    ScriptedModule module;
    FrameLink link;
    LineOpener opener(link);
    exchange::Engine engine(link);
    engine.assumeAnswered();
    QSignalSpy opened(&opener, &LineOpener::opened);
    opener.open(addressOf(module.address() + options));
    QTRY_COMPARE(opened.size(), 1);
    QSignalSpy finished(&engine, &exchange::Engine::finished);
    // Four read-back fields make four steps. Since the module answers every request, requestsAt
    // must end with one entry per step.
    const exchange::Plan plan = exchange::readBackPlan(
        {{FieldKind::AlarmCount}, {FieldKind::Level, 0}, {FieldKind::WindowCoefficient}, {FieldKind::DebounceDelay}});
    QVERIFY(engine.start(plan));
    // The timeout is generous because the paced run waits at least 105 ms between steps.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QCOMPARE(finished.first().first().value<exchange::Engine::Result>().outcome, exchange::Engine::Outcome::Done);
    QCOMPARE(module.requestsAt.size(), plan.steps.size());

    // From each answer leaving the server to the next request arriving.
    QList<qint64> gaps;
    for (int k = 0; k + 1 < module.requestsAt.size(); ++k)
        gaps << module.requestsAt[k + 1] - module.answersAt[k];
    // After sorting, the first gap is the smallest, the last is the largest, and the one at index
    // size/2 is the median; with three gaps that is index 1.
    std::sort(gaps.begin(), gaps.end());
    const QString shown = QStringLiteral("gaps %1 ms").arg(QString::number(gaps.first()) + ".." + QString::number(gaps.last()));
    // The fast run checks only the median, so a single slow gap does not fail it. The paced run
    // checks the smallest gap, so every gap must reach the quiet time.
    if (fast)
        QVERIFY2(gaps[gaps.size() / 2] < 100, qPrintable(shown));  // the quiet time not waited; the 5 ms are the engine tests'
    else
        QVERIFY2(gaps.first() >= 100, qPrintable(shown));  // 100 ms of quiet and the 5 ms step
}

QTEST_GUILESS_MAIN(LineOpenerTest)
#include "test_line_opener.moc"
