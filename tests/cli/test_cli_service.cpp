// The service commands: each sends exactly its exchange and reports what
// the module answered; the password never appears in the log; the factory
// reset asks first.
#include "cli_process.h"
#include "core/exchange/plans.h"
#include "core/protocol/codec.h"
#include "support/random_config.h"
#include "support/sim_process.h"

#include <QJsonArray>
#include <QTest>

using namespace kx51;
using namespace kx51::test;

class CliServiceTest : public QObject {
    Q_OBJECT
private slots:
    void eachCommandIsItsExchange_data();
    void eachCommandIsItsExchange();
    void passwordStaysOutOfTheLog();
    void factoryResetAsksFirst();
};

void CliServiceTest::eachCommandIsItsExchange_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<QByteArray>>("requests");
    QTest::addColumn<QString>("stateKey");    // the state that must change, empty for none
    QTest::addColumn<QJsonValue>("stateValue");
    QTest::newRow("version") << QStringList{"version"} << QByteArray() << QList<QByteArray>{codec::queryFrame(Cmd::SoftVer)}
                             << QString() << QJsonValue();
    QTest::newRow("inputs") << QStringList{"inputs"} << QByteArray()
                            << QList<QByteArray>{codec::queryFrame(Cmd::IORead), codec::queryFrame(Cmd::ADRead)} << QString() << QJsonValue();
    QTest::newRow("relay 2 on") << QStringList{"relay", "2", "on"} << QByteArray()
                                << QList<QByteArray>{codec::relayFrame(2, true)} << "relayOutputs"
                                << QJsonValue(QJsonArray{false, true, false});
    QTest::newRow("password from stdin") << QStringList{"password", "set"} << QByteArray("安全\n")
                                         << QList<QByteArray>{SimProcess::asLogged(*codec::passwordSetFrame(QStringLiteral("安全")))} << "password"
                                         << QJsonValue(QStringLiteral("安全"));
    QTest::newRow("factory reset --yes") << QStringList{"factory-reset", "--yes"} << QByteArray()
                                         << QList<QByteArray>{codec::factoryResetFrame()} << "alarmInterval" << QJsonValue(5);
}

void CliServiceTest::eachCommandIsItsExchange()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QList<QByteArray>, requests);
    QFETCH(QString, stateKey);
    QFETCH(QJsonValue, stateValue);
    // A module whose inputs and firmware are not the factory's.
    const QJsonObject hardware{{"firmware", "V3.0.1"},
                               {"digitalInputs", QJsonArray{false, true, false, true}},
                               {"analogInputs", QJsonArray{2.5, 5, 1.2, 7.8}}};
    QTemporaryDir dir;
    QJsonObject state{{"format", 2}, {"hardware", hardware}, {"alarmInterval", 30}};
    QVERIFY(SimProcess::writeStateFile(dir.filePath("state.json"), state));
    SimProcess sim({}, dir.filePath("state.json"));
    Kx51ctl ctl;

    const CliResult r = ctl.run(args + QStringList{"--json", "--port", sim.path()}, input);

    QCOMPARE(r.exitCode, 0);
    QCOMPARE(sim.requests(), requests);
    // The module has applied it (its state file is saved after every change).
    auto stateValueNow = [&sim, &stateKey] {
        const QJsonObject state = sim.state();
        return state.contains(stateKey) ? state[stateKey] : state["hardware"][stateKey];
    };
    if (!stateKey.isEmpty())
        QTRY_COMPARE(stateValueNow(), stateValue);
    if (args.first() == "version")
        QCOMPARE(r.json()["firmware"].toString(), QStringLiteral("V3.0.1"));
    if (args.first() == "inputs") {
        QCOMPARE(r.json()["digital"].toArray(), hardware["digitalInputs"].toArray());
        QCOMPARE(r.json()["analog"].toArray(), hardware["analogInputs"].toArray());
    }
}

void CliServiceTest::passwordStaysOutOfTheLog()
{
    SimProcess sim;
    Kx51ctl ctl;

    const CliResult r = ctl.run({"password", "set", "--port", sim.path()}, "k9\n");

    QCOMPARE(r.exitCode, 0);
    QTRY_COMPARE(sim.state()["password"].toString(), QStringLiteral("k9"));
    const QStringList logs = ctl.filesIn("logs");
    QCOMPARE(logs.size(), 1);
    QFile log(logs.first());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // "k9" as wide characters: 00 6B 00 39.
    QVERIFY2(text.contains(" tx 1F 2F 3F 4F 5F 6F 7F 8F 01 01 ** ** ** **\n"), text.constData());
    QVERIFY(!text.contains("6B"));
    QVERIFY(!(r.out + r.err).contains("k9"));
}

void CliServiceTest::factoryResetAsksFirst()
{
    SimProcess sim;
    Kx51ctl ctl;

    const CliResult no = ctl.run({"factory-reset", "--port", sim.path()}, "n\n");
    QCOMPARE(no.exitCode, 2);
    QVERIFY(sim.requests().isEmpty());

    const CliResult yes = ctl.run({"factory-reset", "--port", sim.path()}, "y\n");
    QCOMPARE(yes.exitCode, 0);
    QCOMPARE(sim.requests(), QList<QByteArray>{codec::factoryResetFrame()});
    QVERIFY(yes.outText().contains(QStringLiteral("请重新给短信报警模块上电！")));
}

QTEST_GUILESS_MAIN(CliServiceTest)
#include "test_cli_service.moc"
