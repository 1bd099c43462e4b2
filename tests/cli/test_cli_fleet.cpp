// Several modules at once: each port runs its own line, one silent module
// does not stop the others, and the summary says what each did; every
// module keeps its own files, and every backup the output names exists.
#include "cli_process.h"
#include "core/config/config_json.h"
#include "core/store/backups.h"
#include "core/store/file_names.h"
#include "support/random_config.h"
#include "support/sim_process.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

using namespace kx51;
using namespace kx51::test;

class CliFleetTest : public QObject {
    Q_OBJECT
private slots:
    void oneSilentModuleAmongThree();
    void everyPrintedBackupExists();
    void collidingNamesGetTheirOwnFiles();
};

namespace {

const QStringList Listen{"--listen", "tcp://127.0.0.1:0"};

QString writeText(const QTemporaryDir &dir, const QString &name, const QString &text)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        qWarning("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

}  // namespace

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

// More modules than the backups kept of one: each module's backup is its
// own, and is there when the command has ended.
void CliFleetTest::everyPrintedBackupExists()
{
    constexpr int Modules = KeptBackups + 5;
    std::vector<std::unique_ptr<SimProcess>> sims;
    QString ports;
    for (int k = 0; k < Modules; ++k) {
        sims.push_back(std::make_unique<SimProcess>(QStringList{"--blank"} + Listen));
        QVERIFY(!sims.back()->path().isEmpty());
        ports += sims.back()->path() + '\n';
    }
    ModuleConfig wanted = factoryConfig();
    wanted.alarmInterval = 30;
    QTemporaryDir dir;
    QString error;
    QVERIFY(writeJsonFile(dir.filePath("file.json"), configToJson(wanted, FieldSet::settings()), error));
    Kx51ctl ctl;

    const CliResult r = ctl.run(
        {"write", dir.filePath("file.json"), "--fast", "--no-phones", "--ports-from", writeText(dir, "ports.txt", ports)});

    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    QStringList printed;
    QRegularExpressionMatchIterator it =
        QRegularExpression("^写入前的配置已备份到 (.+)$", QRegularExpression::MultilineOption).globalMatch(r.outText());
    while (it.hasNext())
        printed << it.next().captured(1);
    QCOMPARE(printed.size(), Modules);
    for (const QString &path : printed)
        QVERIFY2(QFile::exists(path), qPrintable(path));
    QCOMPARE(ctl.filesIn("backups").size(), Modules);
    for (const auto &sim : sims)
        QCOMPARE(configOfState(sim->state()).alarmInterval, 30);
}

// Names that one cleaning would make alike ("泵站-1") still name four
// modules: four files of a fleet's read, each with its own module's
// configuration, four logs and four backups.
void CliFleetTest::collidingNamesGetTheirOwnFiles()
{
    const QStringList names{"泵站/1", "泵站:1", "泵站-1", "泵站 1"};
    QTemporaryDir dir;
    std::vector<std::unique_ptr<SimProcess>> sims;
    QString ports;
    for (int k = 0; k < names.size(); ++k) {
        ModuleConfig own = factoryConfig();
        own.alarmInterval = 20 + k;
        const QString state = dir.filePath(QStringLiteral("state%1.json").arg(k));
        QVERIFY(SimProcess::writeStateFile(state, configToJson(own)));
        sims.push_back(std::make_unique<SimProcess>(Listen, state));
        QVERIFY(!sims.back()->path().isEmpty());
        ports += names[k] + ' ' + sims.back()->path() + '\n';
    }
    const QString list = writeText(dir, "ports.txt", ports);
    Kx51ctl ctl;

    const CliResult r = ctl.run({"read", "--fast", "--no-phones", "--ports-from", list, "-o", dir.filePath("read")});

    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    const QStringList files = QDir(dir.filePath("read")).entryList(QDir::Files);
    QCOMPARE(files.size(), names.size());
    for (int k = 0; k < names.size(); ++k) {
        // Named so that the windows' open filter (*.kx51.json) shows it.
        const QString file = dir.filePath("read/" + portFileName(names[k]) + ".kx51.json");
        QVERIFY2(files.contains(QFileInfo(file).fileName()), qPrintable(files.join(' ')));
        QString error;
        const auto json = readJsonFile(file, error);
        QVERIFY2(json, qPrintable(error));
        QCOMPARE((*json)["alarmInterval"].toInt(), 20 + k);
    }
    QCOMPARE(ctl.filesIn("logs").size(), names.size());

    // A write of each backs up each.
    ModuleConfig wanted = factoryConfig();
    wanted.alarmInterval = 60;
    QString error;
    QVERIFY(writeJsonFile(dir.filePath("file.json"), configToJson(wanted, FieldSet::settings()), error));
    const CliResult written = ctl.run({"write", dir.filePath("file.json"), "--fast", "--no-phones", "--ports-from", list});
    QVERIFY2(written.exitCode == 0, qPrintable(written.errText()));
    const QStringList backups = ctl.filesIn("backups");
    QCOMPARE(backups.size(), names.size());
    for (int k = 0; k < names.size(); ++k) {
        const QString prefix = portFileName(names[k]) + '-';
        const auto backup = std::find_if(backups.cbegin(), backups.cend(),
                                         [&](const QString &path) { return QFileInfo(path).fileName().startsWith(prefix); });
        QVERIFY2(backup != backups.cend(), qPrintable(prefix));
        const auto json = readJsonFile(*backup, error);
        QVERIFY2(json, qPrintable(error));
        QCOMPARE((*json)["alarmInterval"].toInt(), 20 + k);
    }
}

QTEST_GUILESS_MAIN(CliFleetTest)
#include "test_cli_fleet.moc"
