// kx51ctl with modules behind serial device servers: the simulator serving
// raw TCP itself, and ser2net serving the simulator's terminal over RFC 2217
// (and raw TCP). Reads equal the terminal's, texts holding 0xFF arrive
// whole, fleets go by name, and every failure is a port error. Servers that
// misbehave on purpose: one flooding Telnet commands, one adding answers of
// its own.
#include "cli_process.h"
#include "core/config/config_json.h"
#include "core/store/file_names.h"
#include "support/hostile_server.h"
#include "support/random_config.h"
#include "support/ser2net_process.h"
#include "support/sim_process.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>

using namespace kx51;
using namespace kx51::test;

namespace {

const QStringList Listen{"--listen", "tcp://127.0.0.1:0"};

// CPU time of the children that have ended so far.
double childrenCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

class CliNetworkTest : public QObject {
    Q_OBJECT
private slots:
    void readOverTheNetworkEqualsTheTerminal();
    void textsHoldingFfArriveWhole_data();
    void textsHoldingFfArriveWhole();
    void fleetGoesByName();
    void failuresArePortErrors_data();
    void failuresArePortErrors();
    void secondClientOfABusyPort_data();
    void secondClientOfABusyPort();
    void floodedLineGivesUpOnTime();
    void answersOutOfTurnAreCountedNotLogged();
};

void CliNetworkTest::readOverTheNetworkEqualsTheTerminal()
{
    SimProcess sim, listening(Listen);
    Ser2netProcess server(sim.path());
    QVERIFY2(server.isReady(), qPrintable(server.error()));
    Kx51ctl ctl;
    const auto read = [&ctl](const QString &port) {
        const CliResult r = ctl.run({"read", "--no-phones", "--port", port});
        if (r.exitCode != 0)
            qWarning() << port << r.errText();
        return r.exitCode == 0 ? r.json() : QJsonObject();
    };
    const QJsonObject overTerminal = read(sim.path());
    QVERIFY(!overTerminal.isEmpty());

    // ser2net opens the terminal at 115200: only the settings made over
    // RFC 2217 bring it to the module's 9600 8N1 before the first request.
    QCOMPARE(read(server.rfc2217Address()), overTerminal);
    QCOMPARE(sim.notes("line").value(sim.notes("line").size() - 1), QStringLiteral("9600 8N1"));
    QCOMPARE(read(server.rawAddress()), overTerminal);
    QCOMPARE(sim.notes("line").value(sim.notes("line").size() - 1), QStringLiteral("115200 8N1"));

    QCOMPARE(read(listening.path()), overTerminal);
}

void CliNetworkTest::textsHoldingFfArriveWhole_data()
{
    QTest::addColumn<bool>("throughSer2net");
    QTest::newRow("raw TCP") << false;
    QTest::newRow("RFC 2217") << true;
}

void CliNetworkTest::textsHoldingFfArriveWhole()
{
    QFETCH(bool, throughSer2net);
    SimProcess sim(throughSer2net ? QStringList{"--blank"} : QStringList{"--blank"} + Listen);
    std::unique_ptr<Ser2netProcess> server;
    QString port = sim.path();
    if (throughSer2net) {
        server = std::make_unique<Ser2netProcess>(sim.path());
        QVERIFY2(server->isReady(), qPrintable(server->error()));
        port = server->rfc2217Address();
    }
    // "！" is U+FF01 and "（" U+FF08, "ÿ" U+00FF and "仿" U+4EFF: each puts
    // an FF byte in its frame, which Telnet must double.
    ModuleConfig wanted = factoryConfig();
    wanted.channels[0].text = QStringLiteral("水位过高！");
    wanted.channels[5].text = QStringLiteral("ÿ仿（停）");
    QTemporaryDir dir;
    QString error;
    QVERIFY(writeJsonFile(dir.filePath("file.json"), configToJson(wanted), error));
    Kx51ctl ctl;
    const CliResult r = ctl.run({"write", dir.filePath("file.json"), "--port", port});
    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    QCOMPARE(configOfState(sim.state()), wanted);
}

void CliNetworkTest::fleetGoesByName()
{
    SimProcess pump(QStringList{"--blank"} + Listen), coldRoom(QStringList{"--blank"} + Listen),
        unnamed(QStringList{"--blank"} + Listen);
    ModuleConfig wanted = factoryConfig();
    wanted.alarmInterval = 30;
    QTemporaryDir dir;
    QString error;
    QVERIFY(writeJsonFile(dir.filePath("file.json"), configToJson(wanted), error));
    QFile list(dir.filePath("ports.txt"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(QStringLiteral("# 泵站\n3号泵站 %1\n 冷库 二号  %2 \n").arg(pump.path(), coldRoom.path()).toUtf8());
    list.close();
    Kx51ctl ctl;

    const CliResult r = ctl.run(
        {"write", dir.filePath("file.json"), "--json", "--ports-from", list.fileName(), "--port", unnamed.path()});

    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    QStringList seen;
    for (const QJsonValue &m : r.json()["modules"].toArray())
        seen << m["port"].toString() + '|' + m["address"].toString() + '|' + m["status"].toString();
    QCOMPARE(seen, (QStringList{unnamed.path() + "||ok", "3号泵站|" + pump.path() + "|ok", "冷库 二号|" + coldRoom.path() + "|ok"}));
    for (const SimProcess *sim : {&pump, &coldRoom, &unnamed})
        QCOMPARE(configOfState(sim->state()), wanted);

    // Files are named after the name, else the address: no colon, no slash;
    // a name that had to change for it ends in the hash that keeps it apart.
    const QString unnamedFile = portFileName(unnamed.path()) + '-';
    QVERIFY2(unnamedFile.startsWith("tcp-127.0.0.1-" + unnamed.path().section(':', -1) + '~'), qPrintable(unnamedFile));
    for (const QString &folder : {QStringLiteral("logs"), QStringLiteral("backups")}) {
        QStringList prefixes;
        for (const QString &path : ctl.filesIn(folder)) {
            const QString file = QFileInfo(path).fileName();
            prefixes << file.left(file.indexOf(QRegularExpression("-\\d{8}-")) + 1);
        }
        prefixes.sort();
        QStringList expected{"3号泵站-", unnamedFile, portFileName("冷库 二号") + '-'};
        expected.sort();
        QCOMPARE(prefixes, expected);
    }

    // The table names them too.
    const CliResult table = ctl.run({"write", dir.filePath("file.json"), "--ports-from", list.fileName()});
    QCOMPARE(table.exitCode, 0);
    QVERIFY2(table.outText().contains(QRegularExpression("\\n3号泵站\\s+成功")), qPrintable(table.outText()));
    QVERIFY2(table.outText().contains(QRegularExpression("\\n冷库 二号\\s+成功")), qPrintable(table.outText()));
}

void CliNetworkTest::failuresArePortErrors_data()
{
    QTest::addColumn<QString>("server");  // what is at the address
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("told");
    // Our words first; the system's text after them, in Chinese as the windows show it.
    QTest::newRow("nothing listens") << "none" << "tcp" << 3 << "拒绝了连接：这个端口上没有服务在监听（连接被拒绝）。";
    QTest::newRow("raw TCP spoken to as RFC 2217") << "simulator" << "rfc2217" << 3 << "这个端口可能是原始 TCP 端口";
    // The request named in the sheet's words.
    QTest::newRow("accepts, the module never answers") << "silent simulator" << "tcp" << 4
                                                       << "）：请求“查询 报警次数、报警时间间隔”发送 3 次均无正确的返回信息。";
    QTest::newRow("not an address") << "none" << "tcp:/" << 2 << "网络地址";
    QTest::newRow("RFC 2217 spoken to as raw TCP") << "ser2net" << "tcp" << 3 << "请改用 rfc2217://127.0.0.1:";
}

void CliNetworkTest::failuresArePortErrors()
{
    QFETCH(QString, server);
    QFETCH(QString, scheme);
    QFETCH(int, exitCode);
    QFETCH(QString, told);
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<Ser2netProcess> ser2net;
    QString hostPort = QStringLiteral("127.0.0.1:%1").arg(freeLoopbackPort());
    if (server == "ser2net") {
        sim = std::make_unique<SimProcess>();
        ser2net = std::make_unique<Ser2netProcess>(sim->path());
        QVERIFY2(ser2net->isReady(), qPrintable(ser2net->error()));
        hostPort = ser2net->rfc2217Address().section('/', -1);
    } else if (server != "none") {
        sim = std::make_unique<SimProcess>(server == "silent simulator" ? QStringList{"--silent"} + Listen : Listen);
        hostPort = sim->path().section('/', -1);
    }
    Kx51ctl ctl;
    const CliResult r = ctl.run({"read", "--no-phones", "--port", scheme + "://" + hostPort});
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.errText().contains(told), qPrintable(r.errText()));
    QVERIFY2(r.out.isEmpty(), r.out.constData());
    if (sim && !ser2net)
        QVERIFY(sim->requests().isEmpty() == (scheme == "rfc2217"));
}

void CliNetworkTest::secondClientOfABusyPort_data()
{
    QTest::addColumn<bool>("kickOldUser");
    QTest::newRow("turned away") << false;
    QTest::newRow("takes the port over") << true;
}

void CliNetworkTest::secondClientOfABusyPort()
{
    // ser2net serves one client a port; a second is turned away with a word,
    // or, with kickolduser, takes the port and the first is cut off.
    QFETCH(bool, kickOldUser);
    SimProcess sim;
    Ser2netProcess server(sim.path(), kickOldUser ? QStringList{"kickolduser: true"} : QStringList{});
    QVERIFY2(server.isReady(), qPrintable(server.error()));
    Kx51ctl first, second;
    first.start({"read", "--no-phones", "--port", server.rfc2217Address()});
    QVERIFY(QTest::qWaitFor([&] { return sim.requests().size() >= 3; }, 10000));
    const CliResult late = second.run({"read", "--no-phones", "--port", server.rfc2217Address()});
    const CliResult early = first.wait();

    const CliResult &cut = kickOldUser ? early : late;
    const CliResult &whole = kickOldUser ? late : early;
    QCOMPARE(whole.exitCode, 0);
    QCOMPARE((diff(configOfState(whole.json()), configOfState(sim.state())) & FieldSet::settings()).size(), 0);
    QCOMPARE(cut.exitCode, 3);
    const QString told = kickOldUser ? QStringLiteral("与模块的网络连接已断开（服务器关闭了连接，可能有另一个客户端接管了这个端口）")
                                     : QStringLiteral("接受连接后随即关闭了它（服务器说：“Port already in use”）");
    QVERIFY2(cut.errText().contains(told), qPrintable(cut.errText()));
}

void CliNetworkTest::floodedLineGivesUpOnTime()
{
    // The server sets the line as it should, then sends Telnet commands
    // without end and never a frame: the module is silent, and said so in
    // the usual time, in little memory.
    HostileServer flood(HostileServer::Kind::TelnetFlood);
    Kx51ctl ctl;
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = childrenCpuSeconds();
    const CliResult r = ctl.run({"read", "--no-phones", "--port", flood.address("rfc2217")});
    const qint64 ms = clock.elapsed();
    qInfo("Telnet flood: gave up after %lld ms, peak memory %lld KiB, CPU %.2f s, %.0f MB of commands sent, %lld bytes answered",
          qlonglong(ms), qlonglong(r.peakKiB), childrenCpuSeconds() - cpuBefore, flood.ownBytesSent() / 1e6,
          qlonglong(flood.bytesReceived()));
    QCOMPARE(r.exitCode, 4);
    QVERIFY2(r.errText().contains("模块无应答"), qPrintable(r.errText()));
    QVERIFY(flood.ownBytesSent() > 1000000);
    QVERIFY2(ms < 10000, qPrintable(QString::number(ms)));
    QVERIFY2(r.peakKiB > 0 && r.peakKiB < 100 * 1024, qPrintable(QString::number(r.peakKiB)));
}

void CliNetworkTest::answersOutOfTurnAreCountedNotLogged()
{
    // Between the module's answers the server sends valid answers of its
    // own all the time: the module's still come through in time, the log
    // keeps to what was asked, and the user hears of the rest.
    SimProcess sim(QStringList{"--blank"} + Listen);
    HostileServer chatty(HostileServer::Kind::Chatty, sim.path().section(':', -1).toUShort());
    ModuleConfig wanted = factoryConfig();
    wanted.alarmInterval = 30;
    QTemporaryDir dir;
    QString error;
    QVERIFY(writeJsonFile(dir.filePath("file.json"), configToJson(wanted), error));
    Kx51ctl ctl;
    const CliResult r = ctl.run({"write", dir.filePath("file.json"), "--port", chatty.address("tcp")});
    qInfo("chatty server: %.1f MB of its own answers", chatty.ownBytesSent() / 1e6);
    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    QCOMPARE(configOfState(sim.state()), wanted);
    QVERIFY(chatty.ownBytesSent() > 100000);
    QVERIFY2(r.errText().contains("模块未经请求发来了"), qPrintable(r.errText()));
    const QStringList logs = ctl.filesIn("logs");
    QCOMPARE(logs.size(), 1);
    QFile log(logs.first());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    QVERIFY2(logged.size() < 64 * 1024, qPrintable(QString::number(logged.size())));
    QVERIFY(logged.contains("# 未经请求收到 "));
}

QTEST_GUILESS_MAIN(CliNetworkTest)
#include "test_cli_network.moc"
