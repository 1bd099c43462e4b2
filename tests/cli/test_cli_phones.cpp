// kx51ctl phones: export writes the sixteen numbers as CSV; import checks
// every row before the port is touched, writes only the numbers that
// differ and reads them back.
#include "cli_process.h"
#include "core/exchange/plans.h"
#include "support/random_config.h"
#include "support/sim_process.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kx51;
using namespace kx51::test;

namespace {

// Every call writes the same phones.csv in dir. A failed write only warns and still returns the
// path, so the test fails on the command's result instead.
QString csvFile(const QTemporaryDir &dir, const QByteArray &text)
{
    QFile f(dir.filePath("phones.csv"));
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        qWarning("cannot write %s", qPrintable(f.fileName()));
    return f.fileName();
}

}  // namespace

class CliPhonesTest : public QObject {
    Q_OBJECT
private slots:
    void exportWritesTheSixteenNumbers();
    void importWritesTheDifferingNumbers();
    void badRowWritesNothing_data();
    void badRowWritesNothing();
};

// Export against the simulator's default module. Each CSV row is the 1-based slot and the module's
// number after a "slot,phone" header, with LF endings.
void CliPhonesTest::exportWritesTheSixteenNumbers()
{
    SimProcess sim;
    QTemporaryDir dir;
    Kx51ctl ctl;

    const CliResult r = ctl.run({"phones", "export", dir.filePath("out.csv"), "--fast", "--port", sim.path()});

    QCOMPARE(r.exitCode, 0);
    QFile f(dir.filePath("out.csv"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray expected = "slot,phone\n";
    const ModuleConfig module = configOfState(sim.state());
    for (int n = 0; n < PhoneCount; ++n)
        expected += QByteArray::number(n + 1) + ',' + module.phones[n].toLatin1() + '\n';
    QCOMPARE(f.readAll(), expected);
    // Phone numbers: the user's alone, as backups are.
    QCOMPARE(int(f.permissions() & 0x7077), int(QFile::ReadOwner | QFile::WriteOwner));  // owner, group, others
}

// The requests must be exactly three plans in turn: read back all the phones, write only slot 9,
// then read back only that slot. Slot 1 already matches, so it is not written.
void CliPhonesTest::importWritesTheDifferingNumbers()
{
    SimProcess sim;
    QTemporaryDir dir;
    Kx51ctl ctl;
    // Number 1 is the demo module's already; number 9 is new.
    const QString csv = csvFile(dir, "slot,phone\r\n1,13812345678\r\n9,15811112222\r\n");

    const CliResult r = ctl.run({"phones", "import", csv, "--fast", "--json", "--port", sim.path()});

    QCOMPARE(r.exitCode, 0);
    // Slot 9 in the CSV is index 8.
    const FieldSet changed{{FieldKind::Phone, 8}};
    // A default ModuleConfig is enough, because the write plan takes only the numbers named in
    // changed.
    ModuleConfig wanted;
    wanted.phones[8] = QStringLiteral("15811112222");
    QCOMPARE(sim.requests(), framesOf(exchange::readBackPlan(FieldSet::phones())) +
                                 framesOf(exchange::phoneWritePlan(wanted.phones, changed)) +
                                 framesOf(exchange::readBackPlan(changed)));
    QCOMPARE(configOfState(sim.state()).phones[8], QStringLiteral("15811112222"));
    QCOMPARE(r.json()["verified"].toInt(), 1);
    QCOMPARE(ctl.filesIn("backups").size(), 1);
}

void CliPhonesTest::badRowWritesNothing_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("named");
    QTest::newRow("prefix 12") << QByteArray("slot,phone\n1,13812345678\n2,12812345678\n") << QStringLiteral("第3行");
    QTest::newRow("ten digits") << QByteArray("1,1381234567\n") << QStringLiteral("第1行");
    QTest::newRow("letter") << QByteArray("slot,phone\n\n4,1381234567X\n") << QStringLiteral("第3行");
    QTest::newRow("slot 17") << QByteArray("slot,phone\n17,13812345678\n") << QStringLiteral("第2行");
    QTest::newRow("slot twice") << QByteArray("5,13812345678\n5,13912345678\n") << QStringLiteral("第2行：号码5 已在第1行给出");
    QTest::newRow("three columns") << QByteArray("5,138,12345678\n") << QStringLiteral("第1行");
    QTest::newRow("no rows") << QByteArray("slot,phone\n") << QStringLiteral("没有号码");
}

void CliPhonesTest::badRowWritesNothing()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, named);
    SimProcess sim;
    QTemporaryDir dir;
    Kx51ctl ctl;

    const CliResult r = ctl.run({"phones", "import", csvFile(dir, csv), "--port", sim.path()});

    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.errText().contains(named), qPrintable(r.errText()));
    // No request at all reaches the simulator: every row is checked before the port is used.
    QVERIFY(sim.requests().isEmpty());
}

QTEST_GUILESS_MAIN(CliPhonesTest)
#include "test_cli_phones.moc"
