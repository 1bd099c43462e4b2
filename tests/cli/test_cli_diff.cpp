// kx51ctl diff: reads only what the file gives, lists the differing fields
// in the sheet's words, and says by its exit status whether there are any.
#include "cli_process.h"
#include "core/config/config_json.h"
#include "core/exchange/plans.h"
#include "support/random_config.h"
#include "support/sim_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace kx51;
using namespace kx51::test;

// Each slot starts its own simulator and writes its file in a temporary folder; the simulator's
// list of requests shows which queries the diff sent.
class CliDiffTest : public QObject {
    Q_OBJECT
private slots:
    void exitStatusSaysWhetherTheyDiffer_data();
    void exitStatusSaysWhetherTheyDiffer();
    void differencesInTheSheetsWords();
};

void CliDiffTest::exitStatusSaysWhetherTheyDiffer_data()
{
    // Each row gives the file's bytes, the exit status kx51ctl must end with, and how many
    // requests the simulator must have seen.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("requests");
    // The demo module's alarm interval is 10 minutes, its window coefficient 1.0 V.
    QTest::newRow("same") << QByteArray(R"({"format": 2, "alarmInterval": 10})") << 0 << 1;
    // The coefficient 1 matches the module's 1.0 V, so only 11 against 10 differs; the two fields
    // take two queries.
    QTest::newRow("differs") << QByteArray(R"({"format": 2, "alarmInterval": 11, "windowCoefficient": 1})") << 1 << 2;
    // Fifteen repeats plus one closing number make sixteen phone numbers, one query each, so 16
    // requests.
    QTest::newRow("phone number differs") << QByteArray(R"({"format": 2, "phones": [)" + QByteArray(R"("13500000000",)").repeated(15) + R"("13500000000"]})") << 1 << 16;
    // A value of the wrong type ends with status 2 before any query is sent.
    QTest::newRow("not a configuration") << QByteArray(R"({"format": 2, "alarmCount": "three"})") << 2 << 0;
    QTest::newRow("not JSON") << QByteArray("alarmCount=3") << 2 << 0;
}

void CliDiffTest::exitStatusSaysWhetherTheyDiffer()
{
    QFETCH(QByteArray, file);
    QFETCH(int, exitCode);
    QFETCH(int, requests);
    SimProcess sim;
    QTemporaryDir dir;
    QFile f(dir.filePath("file.json"));
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(file) == file.size());
    f.close();
    Kx51ctl ctl;

    const CliResult r = ctl.run({"diff", f.fileName(), "--fast", "--port", sim.path()});

    QCOMPARE(r.exitCode, exitCode);
    // Only the queries of the fields the file gives.
    QCOMPARE(sim.requests().size(), requests);
    // A refused file is named first in the message, so the row's error message is checked along
    // with its status.
    if (exitCode == 2)
        QVERIFY2(r.errText().startsWith(f.fileName()), qPrintable(r.errText()));
}

void CliDiffTest::differencesInTheSheetsWords()
{
    SimProcess sim;
    // The file starts as the module's own configuration, so only the two fields changed below can
    // differ.
    ModuleConfig file = configOfState(sim.state());
    file.channels[1].text = QStringLiteral("后门");
    // The threshold is kept in tenths of a volt: 12 is shown as 1.2V against the module's 1.5V.
    file.channels[8].threshold = 12;
    QTemporaryDir dir;
    QString error;
    QVERIFY(writeJsonFile(dir.filePath("file.json"), configToJson(file), error));
    Kx51ctl ctl;

    const CliResult r = ctl.run({"diff", dir.filePath("file.json"), "--fast", "--json", "--port", sim.path()});

    QCOMPARE(r.exitCode, 1);
    const QJsonArray rows = r.json()["differences"].toArray();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].toObject(), (QJsonObject{{"channel", "DI2"}, {"field", "报警信息"}, {"key", "channels[1].text"},
                                              {"module", "2号门被打开"}, {"file", "后门"}}));
    QCOMPARE(rows[1].toObject(), (QJsonObject{{"channel", "AI1低"}, {"field", "报警电平"}, {"key", "channels[8].threshold"},
                                              {"module", "1.5V"}, {"file", "1.2V"}}));
}

QTEST_GUILESS_MAIN(CliDiffTest)
#include "test_cli_diff.moc"
