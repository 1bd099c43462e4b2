// Several modules at once: each port runs its own line, one silent module
// does not stop the others, and the summary says what each did.
#include "cli_process.h"
#include "core/config/config_json.h"
#include "support/random_config.h"
#include "support/sim_process.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kx51;
using namespace kx51::test;

class CliFleetTest : public QObject {
    Q_OBJECT
private slots:
    void oneSilentModuleAmongThree();
};

void CliFleetTest::oneSilentModuleAmongThree()
{
    SimProcess first({"--blank"}), silent({"--blank", "--silent"}), third({"--blank"});
    ModuleConfig wanted = factoryConfig();
    wanted.alarmInterval = 30;
    wanted.channels[3].text = QStringLiteral("水浸");
    QTemporaryDir dir;
    QString error;
    QVERIFY(writeJsonFile(dir.filePath("file.json"), configToJson(wanted), error));
    Kx51ctl ctl;
    const QStringList ports{"--port", first.path(), "--port", silent.path(), "--port", third.path()};

    const CliResult table = ctl.run(QStringList{"write", dir.filePath("file.json"), "--fast"} + ports);

    QCOMPARE(table.exitCode, 6);
    QStringList summary = table.outText().split('\n');
    summary = summary.mid(
        summary.indexOf(QRegularExpression("^串口\\s+结果\\s+写入\\s+校验\\s+校验不符\\s+未写入\\s+用时$")) + 2, 3);
    const QRegularExpression row("^(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+\\d+\\.\\d s$");
    QStringList seen;
    for (const QString &line : summary) {
        const QRegularExpressionMatch m = row.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        seen << m.capturedTexts().mid(1, 6).join('|');
    }
    QCOMPARE(seen, (QStringList{first.path() + QStringLiteral("|成功|2|2|0|0"),
                                silent.path() + QStringLiteral("|模块无应答|-|-|-|-"),
                                third.path() + QStringLiteral("|成功|2|2|0|0")}));
    QVERIFY2(table.errText().contains(QStringLiteral("模块无应答（%1）").arg(silent.path())), qPrintable(table.errText()));
    QCOMPARE(configOfState(first.state()), wanted);
    QCOMPARE(configOfState(third.state()), wanted);
    QCOMPARE(ctl.filesIn("logs").size(), 3);

    // The same as JSON, after the write: two modules have nothing left to write.
    const CliResult json = ctl.run(QStringList{"write", dir.filePath("file.json"), "--fast", "--json"} + ports);
    QCOMPARE(json.exitCode, 6);
    QStringList statuses;
    for (const QJsonValue &m : json.json()["modules"].toArray())
        statuses << m["port"].toString() + ' ' + m["status"].toString() + ' ' + QString::number(m["written"].toInt(-1));
    QCOMPARE(statuses, (QStringList{first.path() + " ok 0", silent.path() + " silent -1", third.path() + " ok 0"}));
    QCOMPARE(json.json()["exitCode"].toInt(), 6);
}

QTEST_GUILESS_MAIN(CliFleetTest)
#include "test_cli_fleet.moc"
