// The service commands: each sends exactly its exchange and reports what
// the module answered; the password never appears in the log; the factory
// reset asks first; what the module says cannot steer the terminal.
#include "cli_process.h"
#include "core/exchange/plans.h"
#include "core/protocol/codec.h"
#include "kx51_version.h"
#include "support/random_config.h"
#include "support/sim_process.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace kx51;
using namespace kx51::test;

// Each *_data slot fills the table of rows that its namesake slot fetches. Qt Test then runs the
// namesake once per row.
class CliServiceTest : public QObject {
    Q_OBJECT
private slots:
    void eachCommandIsItsExchange_data();
    void eachCommandIsItsExchange();
    void passwordStaysOutOfTheLog();
    void factoryResetAsksFirst();
    void programVersionIsNotTheModules();
    void textFromTheModuleIsPrintedEscaped_data();
    void textFromTheModuleIsPrintedEscaped();
};

void CliServiceTest::eachCommandIsItsExchange_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<QByteArray>>("requests");
    // An empty stateKey skips the state check. In that case stateValue is never read.
    QTest::addColumn<QString>("stateKey");    // the state that must change, empty for none
    QTest::addColumn<QJsonValue>("stateValue");
    QTest::newRow("version") << QStringList{"version"} << QByteArray() << QList<QByteArray>{codec::queryFrame(Cmd::SoftVer)}
                             << QString() << QJsonValue();
    // "inputs" must send the digital query and then the analog one. The list comparison below
    // checks order as well as content.
    QTest::newRow("inputs") << QStringList{"inputs"} << QByteArray()
                            << QList<QByteArray>{codec::queryFrame(Cmd::IORead), codec::queryFrame(Cmd::ADRead)} << QString() << QJsonValue();
    // Only the second of the three expected entries is true, so the relay argument 2 is counted
    // from 1 here.
    QTest::newRow("relay 2 on") << QStringList{"relay", "2", "on"} << QByteArray()
                                << QList<QByteArray>{codec::relayFrame(2, true)} << "relayOutputs"
                                << QJsonValue(QJsonArray{false, true, false});
    // The password comes from stdin, not the arguments. The expected frame goes through
    // SimProcess::asLogged so that it has the same form sim.requests() reports.
    QTest::newRow("password from stdin") << QStringList{"password", "set"} << QByteArray("安全\n")
                                         << QList<QByteArray>{SimProcess::asLogged(*codec::passwordSetFrame(QStringLiteral("安全")))} << "password"
                                         << QJsonValue(QStringLiteral("安全"));
    // The starting state below sets alarmInterval to 30. The reset has to bring it to 5, so an
    // unchanged module fails the row.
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
    // Starting at 30 rather than the reset value keeps the factory-reset row's state check
    // meaningful.
    QJsonObject state{{"format", 2}, {"hardware", hardware}, {"alarmInterval", 30}};
    QVERIFY(SimProcess::writeStateFile(dir.filePath("state.json"), state));
    // The simulator has to start from the saved file, so the file is written before the SimProcess
    // is constructed.
    SimProcess sim({}, dir.filePath("state.json"));
    Kx51ctl ctl;

    // Every row adds --json so that r.json() can parse stdout. The given input is passed as stdin.
    const CliResult r = ctl.run(args + QStringList{"--json", "--port", sim.path()}, input);

    QCOMPARE(r.exitCode, 0);
    // The whole list is compared, so any extra query or set frame fails the row.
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
        // These values come from the non-default hardware above, so they cannot match by
        // coincidence with a factory module.
        QCOMPARE(r.json()["digital"].toArray(), hardware["digitalInputs"].toArray());
        QCOMPARE(r.json()["analog"].toArray(), hardware["analogInputs"].toArray());
    }
}

void CliServiceTest::passwordStaysOutOfTheLog()
{
    SimProcess sim;
    Kx51ctl ctl;

    // The command runs without --json, so the plain-text output is checked for the password as
    // well.
    const CliResult r = ctl.run({"password", "set", "--port", sim.path()}, "k9\n");

    QCOMPARE(r.exitCode, 0);
    QTRY_COMPARE(sim.state()["password"].toString(), QStringLiteral("k9"));
    const QStringList logs = ctl.filesIn("logs");
    // Exactly one log file exists, so the file checked below is the one this run wrote.
    QCOMPARE(logs.size(), 1);
    QFile log(logs.first());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // "k9" as wide characters: 00 6B 00 39.
    QVERIFY2(text.contains(" tx 1F 2F 3F 4F 5F 6F 7F 8F 01 01 ** ** ** **\n"), text.constData());
    // Leaving out the hex of 'k' rules out the password bytes appearing anywhere in the log, not
    // only on the masked tx line.
    QVERIFY(!text.contains("6B"));
    // Neither stdout nor stderr may echo the password.
    QVERIFY(!(r.out + r.err).contains("k9"));
}

void CliServiceTest::factoryResetAsksFirst()
{
    SimProcess sim;
    Kx51ctl ctl;

    const CliResult no = ctl.run({"factory-reset", "--port", sim.path()}, "n\n");
    // Answering "n" ends with exit code 2 before any frame is sent, not even a query.
    QCOMPARE(no.exitCode, 2);
    QVERIFY(sim.requests().isEmpty());

    // The same simulator is reused. Its request list is still empty from the refused run, so it
    // must now hold exactly the reset frame.
    const CliResult yes = ctl.run({"factory-reset", "--port", sim.path()}, "y\n");
    QCOMPARE(yes.exitCode, 0);
    QCOMPARE(sim.requests(), QList<QByteArray>{codec::factoryResetFrame()});
    QVERIFY(yes.outText().contains(QStringLiteral("请重新给短信报警模块上电！")));
}

// --version is kx51ctl's own, the project's version; the command
// "version" asks the module.
void CliServiceTest::programVersionIsNotTheModules()
{
    Kx51ctl ctl;
    // No --port is given, so this works without any simulator.
    const CliResult r = ctl.run({"--version"});
    QCOMPARE(r.exitCode, 0);
    // Version comes from kx51_version.h. It is the program's own version, not the V3.0.1 a module
    // might report.
    QCOMPARE(r.outText(), QStringLiteral("kx51ctl %1\n").arg(Version));
    QVERIFY(r.err.isEmpty());
}

// A firmware version that clears and resets the terminal, alarm texts that
// reverse what follows or break the line: printed escaped in words and in
// tables; JSON stays JSON with the module's very values.
void CliServiceTest::textFromTheModuleIsPrintedEscaped_data()
{
    QTest::addColumn<QStringList>("args");  // FILE stands for a file that differs in DI1's text
    QTest::addColumn<QString>("shown");     // on stdout; for --json the value at `key`
    QTest::addColumn<QString>("key");       // for --json: "firmware" or "channels" (DI1 and DI2's texts)
    QTest::newRow("version") << QStringList{"version"} << R"(版本号：\u001b[2J\u001bc)" << "";
    // With --json the firmware value must come back with its real ESC characters, decoded by the
    // JSON parser.
    QTest::newRow("version --json") << QStringList{"version", "--json"} << QStringLiteral("\x1b[2J\x1b" "c") << "firmware";
    QTest::newRow("table") << QStringList{"read", "--format", "table", "--no-phones"} << R"(门\u202e开)" << "";
    QTest::newRow("table, separator") << QStringList{"read", "--format", "table", "--no-phones"} << R"(水\u2028位)" << "";
    // The row expects DI1's differing texts escaped in the diff's table line. The file holds 门 and
    // the module holds 门 followed by U+202E and 开.
    QTest::newRow("diff") << QStringList{"diff", "FILE"} << R"(DI1   报警信息  门\u202e开  门)" << "";
    // The two channel texts are joined by '|' in the same way the comparison at the end does.
    QTest::newRow("read as JSON") << QStringList{"read", "--no-phones"} << QStringLiteral("门\u202E开|水\u2028位") << "channels";
}

void CliServiceTest::textFromTheModuleIsPrintedEscaped()
{
    QFETCH(QStringList, args);
    QFETCH(QString, shown);
    QFETCH(QString, key);
    QTemporaryDir dir;
    QJsonArray channels{QJsonObject{{"text", QStringLiteral("门\u202E开")}}, QJsonObject{{"text", QStringLiteral("水\u2028位")}}};
    // Two channels with text plus ten empty ones make twelve, the channel count the file below
    // also lists.
    for (int k = 2; k < 12; ++k)
        channels.append(QJsonObject{});
    const QJsonObject state{{"format", 2},
                            {"hardware", QJsonObject{{"firmware", QStringLiteral("\x1b[2J\x1b" "c")}}},
                            {"channels", channels}};
    QVERIFY(SimProcess::writeStateFile(dir.filePath("state.json"), state));
    QFile file(dir.filePath("file.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file gives only DI1's text, so the diff row compares that one field.
    file.write(QStringLiteral(R"({"format": 2, "channels": [{"text": "门"},{},{},{},{},{},{},{},{},{},{},{}]})").toUtf8());
    file.close();
    SimProcess sim({}, dir.filePath("state.json"));
    Kx51ctl ctl;

    // replaceInStrings changes args in place. args.first() is unaffected because only the "diff"
    // row holds FILE, and that is its second argument.
    const CliResult r = ctl.run(args.replaceInStrings("FILE", file.fileName()) + QStringList{"--port", sim.path()});

    // diff may end with exit code 1 because the file and the module differ. Every other command
    // must succeed.
    QVERIFY2(r.exitCode == 0 || (args.first() == "diff" && r.exitCode == 1), qPrintable(r.errText()));
    // None of ESC, U+202E or U+2028 may reach either stream in raw form, whichever format was
    // asked for.
    for (const QString &raw : {QStringLiteral("\x1b"), QStringLiteral("\u202E"), QStringLiteral("\u2028")})
        QVERIFY2(!r.outText().contains(raw) && !r.errText().contains(raw), qPrintable(r.outText()));
    if (key.isEmpty()) {
        QVERIFY2(r.outText().contains(shown), qPrintable(r.outText()));
    } else if (key == "firmware") {
        QCOMPARE(r.json()["firmware"].toString(), shown);
    } else {
        const QJsonArray read = r.json()["channels"].toArray();
        // The channels come back in order, so entry 0 is DI1's text and entry 1 is DI2's.
        QCOMPARE(read[0]["text"].toString() + '|' + read[1]["text"].toString(), shown);
    }
}

QTEST_GUILESS_MAIN(CliServiceTest)
#include "test_cli_service.moc"
