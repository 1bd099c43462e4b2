// kx51ctl read against the simulator: the configuration it prints is the
// module's, asked with exactly the read-back queries, byte for byte the
// same on stdout and in a file; the table speaks the sheet's words, in the
// sheet's order.
#include "cli_process.h"
#include "core/config/config_json.h"
#include "core/exchange/plans.h"
#include "support/random_config.h"
#include "support/sim_process.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kx51;
using namespace kx51::test;

class CliReadTest : public QObject {
    Q_OBJECT
private slots:
    void readEqualsTheModule_data();
    void readEqualsTheModule();
    void fileAndStdoutAreTheSameBytes();
    void tableSpeaksTheSheetsWords();
};

void CliReadTest::readEqualsTheModule_data()
{
    QTest::addColumn<int>("seed");  // 0: the demo module, else a random configuration
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("phones");
    QTest::newRow("demo module, default pace") << 0 << QStringList{} << true;
    QTest::newRow("demo module, --fast") << 0 << QStringList{"--fast"} << true;
    QTest::newRow("random configuration, --fast") << 7 << QStringList{"--fast"} << true;
    QTest::newRow("--no-phones") << 0 << QStringList{"--no-phones", "--fast"} << false;
}

void CliReadTest::readEqualsTheModule()
{
    QFETCH(int, seed);
    QFETCH(QStringList, options);
    QFETCH(bool, phones);
    QTemporaryDir dir;
    const QString stateFile = dir.filePath("state.json");
    if (seed)
        QVERIFY(SimProcess::writeStateFile(stateFile, configToJson(randomConfig(quint32(seed)))));
    SimProcess sim({}, stateFile);
    Kx51ctl ctl;

    const CliResult r = ctl.run(QStringList{"read", "--port", sim.path()} + options);

    QCOMPARE(r.exitCode, 0);
    const QJsonObject printed = r.json();
    const FieldSet read = phones ? FieldSet::all() : FieldSet::settings();
    QCOMPARE(printed.contains("phones"), phones);
    const FieldSet differing = diff(configOfState(printed), configOfState(sim.state())) & read;
    QVERIFY2(differing.isEmpty(), qPrintable(fieldName(differing.list().value(0))));
    QCOMPARE(sim.requests(), framesOf(exchange::readBackPlan(read)));
}

void CliReadTest::fileAndStdoutAreTheSameBytes()
{
    SimProcess sim;
    Kx51ctl ctl;
    QTemporaryDir dir;
    const QString file = dir.filePath("module.json");

    const CliResult toStdout = ctl.run({"read", "--fast", "--port", sim.path()});
    const CliResult toFile = ctl.run({"read", "--fast", "--port", sim.path(), "-o", file});

    QCOMPARE(toFile.exitCode, 0);
    QVERIFY(toFile.out.isEmpty());
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), toStdout.out);
    // Phone numbers and alarm texts: the user's alone, as backups are.
    QCOMPARE(int(saved.permissions() & 0x7077), int(QFile::ReadOwner | QFile::WriteOwner));  // owner, group, others
}

void CliReadTest::tableSpeaksTheSheetsWords()
{
    SimProcess sim;
    Kx51ctl ctl;

    const CliResult r = ctl.run({"read", "--fast", "--no-phones", "--format", "table", "--port", sim.path()});

    QCOMPARE(r.exitCode, 0);
    QStringList ai1High, interval, channels;
    for (const QString &line : r.outText().split('\n')) {
        const QStringList cells = line.split(QRegularExpression("\\s{2,}"));
        if (cells.first() == QStringLiteral("AI1高"))
            ai1High = cells;
        if (cells.first() == QStringLiteral("报警时间间隔"))
            interval = cells;
        if (cells.first().startsWith("DI") || cells.first().startsWith("AI"))
            channels << cells.first();
    }
    // The rows of the sheet: each input's high alarm above its low one.
    QCOMPARE(channels, (QStringList{"DI1", "DI2", "DI3", "DI4", "AI1高", "AI1低", "AI2高", "AI2低", "AI3高", "AI3低",
                                    "AI4高", "AI4低"}));
    // The demo module's AI1高 and alarm interval, as the sheet shows them.
    QCOMPARE(ai1High, (QStringList{"AI1高", "是", "8.0V", "继电器3", "2、3", "1号水位过高"}));
    QCOMPARE(interval, (QStringList{"报警时间间隔", "10min"}));
}

QTEST_GUILESS_MAIN(CliReadTest)
#include "test_cli_read.moc"
