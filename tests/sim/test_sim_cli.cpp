// The simulator as a program: its first line, --link, the stop signals,
// the state file that cannot be used, --print-state, --help and bad options.
#include "line_client.h"
#include "protocol/requests.h"
#include "support/sim_process.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>
#include <csignal>

using namespace kx51;
using namespace kx51::test;

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run runSim(const QStringList &args)
{
    QProcess p;
    p.start(SimProcess::executable(), args);
    p.waitForFinished(20000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

QJsonObject printedState(const QStringList &args)
{
    return QJsonDocument::fromJson(runSim(args + QStringList{"--print-state"}).out).object();
}

}  // namespace

class SimCliTest : public QObject {
    Q_OBJECT
private slots:
    void servesUntilStopSignal_data();
    void servesUntilStopSignal();
    void unusableStateFileStopsIt_data();
    void unusableStateFileStopsIt();
    void printStateShowsWhatWouldBeServed();
    void helpDescribesEveryOption();
    void badOptionValueIsRefused_data();
    void badOptionValueIsRefused();
};

void SimCliTest::servesUntilStopSignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
}

void SimCliTest::servesUntilStopSignal()
{
    QFETCH(int, signal);
    QTemporaryDir dir;
    const QString link = dir.filePath("module-port");
    QProcess sim;
    sim.start(SimProcess::executable(), {"--link", link, "--no-pacing"});
    QVERIFY(sim.waitForReadyRead(20000));
    QTRY_VERIFY(sim.canReadLine());
    const QString path = QString::fromLocal8Bit(sim.readLine()).trimmed().split(' ').last();
    QVERIFY2(QFileInfo(path).exists() && path.startsWith("/dev/"), qPrintable(path));
    QCOMPARE(QFileInfo(link).symLinkTarget(), path);

    LineClient line(link);
    QCOMPARE(line.ask(request([](FrameBuffer &tx) { return req::Query(tx, Cmd::Alarm); })).left(10),
             QByteArray::fromHex("1F2F3F4F5F6F7F8F0303"));

    QCOMPARE(::kill(pid_t(sim.processId()), signal), 0);
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
    QVERIFY(!QFileInfo(link).isSymLink());
}

void SimCliTest::unusableStateFileStopsIt_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("fault");
    QTest::newRow("not JSON") << QByteArray("{\"alarmCount\": 3,") << "not valid JSON";
    QTest::newRow("empty") << QByteArray() << "not valid JSON";
    QTest::newRow("a list") << QByteArray("[1, 2]") << "JSON object";
    QTest::newRow("wrong type") << QByteArray("{\"alarmCount\": \"three\"}") << "alarmCount";
    QTest::newRow("byte out of range") << QByteArray("{\"windowCoefficient\": 256}") << "windowCoefficient";
    QTest::newRow("short list") << QByteArray("{\"thresholds\": [1, 2]}") << "thresholds";
    QTest::newRow("unknown key") << QByteArray("{\"colour\": 1}") << "colour";
    QTest::newRow("three-character password") << QByteArray("{\"password\": \"abc\"}") << "password";
    QTest::newRow("relay 4") << QByteArray("{\"channels\": [{\"relay\": 4},{},{},{},{},{},{},{},{},{},{},{}]}")
                             << "channels[0].relay";
    QTest::newRow("a folder") << QByteArray() << "directory";
}

void SimCliTest::unusableStateFileStopsIt()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, fault);
    QTemporaryDir dir;
    const QString file = dir.filePath("state.json");
    if (fault == "directory") {
        QVERIFY(QDir(dir.path()).mkdir("state.json"));
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const QDateTime modified = QFileInfo(file).lastModified();

    const Run run = runSim({"--state", file});
    QVERIFY(run.exitCode != 0);
    QVERIFY2(run.err.contains(file.toLocal8Bit()) && run.err.contains(fault.toLocal8Bit()), run.err.constData());
    QVERIFY(run.out.isEmpty());
    QCOMPARE(QFileInfo(file).lastModified(), modified);
    if (fault != "directory") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"state.json"});
}

void SimCliTest::printStateShowsWhatWouldBeServed()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("state.json");
    const QJsonObject factory = printedState({"--blank"});
    QCOMPARE(printedState({"--state", file, "--blank"}), factory);
    QVERIFY2(!QFileInfo::exists(file), "printing does not save");
    QVERIFY(printedState({}) != factory);

    QVERIFY(SimProcess::writeStateFile(file, {{"alarmCount", 9}}));
    QJsonObject expected = factory;
    expected["alarmCount"] = 9;
    QCOMPARE(printedState({"--state", file}), expected);
}

void SimCliTest::helpDescribesEveryOption()
{
    const Run run = runSim({"--help"});
    QCOMPARE(run.exitCode, 0);
    for (const char *option : {"--link", "--state", "--blank", "--print-state", "--log", "--no-pacing", "--reply-delay",
                               "--text-fill", "--ack-writes", "--silent", "--drop", "--split", "--garbage",
                               "--truncate", "--seed"})
        QVERIFY2(run.out.contains(option), option);
}

void SimCliTest::badOptionValueIsRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("share above 1") << QStringList{"--drop", "1.5"};
    QTest::newRow("share not a number") << QStringList{"--garbage", "some"};
    QTest::newRow("negative split") << QStringList{"--split", "-3"};
    QTest::newRow("delay not a number") << QStringList{"--reply-delay", "soon"};
    QTest::newRow("unknown fill") << QStringList{"--text-fill", "dots"};
    QTest::newRow("seed not a number") << QStringList{"--seed", "x"};
    QTest::newRow("unknown option") << QStringList{"--frobnicate"};
}

void SimCliTest::badOptionValueIsRefused()
{
    QFETCH(QStringList, args);
    const Run run = runSim(args);
    QVERIFY(run.exitCode != 0);
    QVERIFY2(run.err.contains(args.first().mid(2).toLocal8Bit()), run.err.constData());
    QVERIFY(run.out.isEmpty());
}

QTEST_GUILESS_MAIN(SimCliTest)
#include "test_sim_cli.moc"
