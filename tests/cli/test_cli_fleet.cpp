// Several modules at once: each port runs its own line, one silent module
// does not stop the others, and the summary says what each did; every
// module keeps its own files, and every backup the output names exists.
// One simulator serves many modules, each its own; a fleet beyond the
// open-file limit is refused before anything is opened.
#include "cli_process.h"
#include "core/config/config_json.h"
#include "core/store/backups.h"
#include "core/store/file_names.h"
#include "support/random_config.h"
#include "support/sim_fleet.h"
#include "support/sim_process.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTcpServer>
#include <memory>
#include <sys/resource.h>
#include <vector>

using namespace kx51;
using namespace kx51::test;

// Within a slot, every run of one Kx51ctl shares its data folder, so filesIn counts what all of
// that slot's runs left; each slot starts its own simulators.
class CliFleetTest : public QObject {
    Q_OBJECT
private slots:
    void oneSilentModuleAmongThree();
    void everyPrintedBackupExists();
    void collidingNamesGetTheirOwnFiles();
    void oneSimulatorServesSeveral_data();
    void oneSimulatorServesSeveral();
    void openFileLimit_data();
    void openFileLimit();
};

namespace {

// Extra simulator arguments that serve a module over TCP on the loopback address; port 0 lets the
// system choose a free port.
const QStringList Listen{"--listen", "tcp://127.0.0.1:0"};

// Writes the text as UTF-8 into the folder and returns the file's path; a failure only warns, so
// the command that reads the file fails instead.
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
    // Three blank modules, and only the middle one never answers.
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

    // With one silent module and two that took the write, the run ends with status 6.
    QCOMPARE(table.exitCode, 6);
    QStringList summary = table.outText().split('\n');
    // Keeps the three rows after the header, skipping the header and the one line below it; a
    // missing header gives -1 + 2 = 1, so no row matches and the test fails.
    summary = summary.mid(
        summary.indexOf(QRegularExpression("^串口\\s+结果\\s+写入\\s+校验\\s+校验不符\\s+未写入\\s+用时$")) + 2, 3);
    // Six columns without spaces, then the time with one decimal and "s", e.g. "12.3 s".
    const QRegularExpression row("^(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+\\d+\\.\\d s$");
    QStringList seen;
    for (const QString &line : summary) {
        const QRegularExpressionMatch m = row.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        // Columns 1 to 6 joined with '|', e.g. "<port>|成功|2|2|0|0".
        seen << m.capturedTexts().mid(1, 6).join('|');
    }
    // Each module that answered wrote two fields and checked two, with none mismatched or left
    // unwritten; the silent one has a dash in every column.
    QCOMPARE(seen, (QStringList{first.path() + QStringLiteral("|成功|2|2|0|0"),
                                silent.path() + QStringLiteral("|模块无应答|-|-|-|-"),
                                third.path() + QStringLiteral("|成功|2|2|0|0")}));
    QVERIFY2(table.errText().contains(QStringLiteral("模块无应答（%1）").arg(silent.path())), qPrintable(table.errText()));
    QCOMPARE(configOfState(first.state()), wanted);
    QCOMPARE(configOfState(third.state()), wanted);
    // Three logs: one per module, the silent one included.
    QCOMPARE(ctl.filesIn("logs").size(), 3);

    // The same as JSON, after the write: two modules have nothing left to write.
    const CliResult json = ctl.run(QStringList{"write", dir.filePath("file.json"), "--fast", "--json"} + ports);
    QCOMPARE(json.exitCode, 6);
    QStringList statuses;
    for (const QJsonValue &m : json.json()["modules"].toArray())
        statuses << m["port"].toString() + ' ' + m["status"].toString() + ' ' + QString::number(m["written"].toInt(-1));
    // The answering modules already hold the file's values, so this second write writes 0 fields.
    QCOMPARE(statuses, (QStringList{first.path() + " ok 0", silent.path() + " silent -1", third.path() + " ok 0"}));
    QCOMPARE(json.json()["exitCode"].toInt(), 6);
}

// More modules than the backups kept of one: each module's backup is its
// own, and is there when the command has ended.
void CliFleetTest::everyPrintedBackupExists()
{
    // Five more modules than KeptBackups, so the check needs more backups than are kept for one
    // module.
    constexpr int Modules = KeptBackups + 5;
    SimFleet sims(Modules, QStringList{"--blank"} + Listen);
    QCOMPARE(sims.paths().size(), Modules);
    // One port per line, as --ports-from reads them.
    const QString ports = sims.paths().join('\n');
    ModuleConfig wanted = factoryConfig();
    wanted.alarmInterval = 30;
    QTemporaryDir dir;
    QString error;
    // Only the settings go into the file, and --no-phones keeps the phone numbers out of the
    // write.
    QVERIFY(writeJsonFile(dir.filePath("file.json"), configToJson(wanted, FieldSet::settings()), error));
    Kx51ctl ctl;

    const CliResult r = ctl.run(
        {"write", dir.filePath("file.json"), "--fast", "--no-phones", "--ports-from", writeText(dir, "ports.txt", ports)});

    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    QStringList printed;
    // MultilineOption lets ^ and $ match at each line, collecting one backup path from each
    // module's line.
    QRegularExpressionMatchIterator it =
        QRegularExpression("^写入前的配置已备份到 (.+)$", QRegularExpression::MultilineOption).globalMatch(r.outText());
    while (it.hasNext())
        printed << it.next().captured(1);
    QCOMPARE(printed.size(), Modules);
    for (const QString &path : printed)
        QVERIFY2(QFile::exists(path), qPrintable(path));
    // One backup per module stays in the data folder once the command has ended.
    QCOMPARE(ctl.filesIn("backups").size(), Modules);
    for (int k = 0; k < Modules; ++k)
        QCOMPARE(configOfState(sims.state(k)).alarmInterval, 30);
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
        // Intervals of 20 + k (20 to 23) show whose configuration a file holds.
        own.alarmInterval = 20 + k;
        const QString state = dir.filePath(QStringLiteral("state%1.json").arg(k));
        QVERIFY(SimProcess::writeStateFile(state, configToJson(own)));
        sims.push_back(std::make_unique<SimProcess>(Listen, state));
        QVERIFY(!sims.back()->path().isEmpty());
        // Each line of the ports file holds a name, a space, then the simulator's path.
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
        // The file is looked up by its name alone among the files in the output folder.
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
        // Each backup's name starts with the module's port file name and '-', so the prefix finds
        // that module's backup.
        const QString prefix = portFileName(names[k]) + '-';
        const auto backup = std::find_if(backups.cbegin(), backups.cend(),
                                         [&](const QString &path) { return QFileInfo(path).fileName().startsWith(prefix); });
        QVERIFY2(backup != backups.cend(), qPrintable(prefix));
        const auto json = readJsonFile(*backup, error);
        QVERIFY2(json, qPrintable(error));
        // The backup holds the configuration from before the write, 20 + k, not 60.
        QCOMPARE((*json)["alarmInterval"].toInt(), 20 + k);
    }
}

void CliFleetTest::oneSimulatorServesSeveral_data()
{
    QTest::addColumn<QStringList>("line");
    // No extra arguments: the simulator serves terminals.
    QTest::newRow("terminals") << QStringList{};
    QTest::newRow("TCP ports") << Listen;
}

// Three modules of one simulator process, each from its own state: a read
// of all three gives what reads of each give, and a write to one changes
// that one alone.
void CliFleetTest::oneSimulatorServesSeveral()
{
    QFETCH(QStringList, line);
    constexpr int Modules = 3;
    QTemporaryDir states;
    for (int k = 0; k < Modules; ++k) {
        ModuleConfig own = factoryConfig();
        own.alarmInterval = 20 + k;
        own.channels[k].text = QStringLiteral("模块%1").arg(k + 1);
        // The state files are named 1.json to 3.json in one folder, and that folder is given to
        // SimFleet.
        QVERIFY(SimProcess::writeStateFile(states.filePath(QStringLiteral("%1.json").arg(k + 1)), configToJson(own)));
    }
    SimFleet sims(Modules, line, states.path());
    QCOMPARE(sims.paths().size(), Modules);
    // Three distinct paths, so no two modules share a port.
    QCOMPARE(QSet<QString>(sims.paths().cbegin(), sims.paths().cend()).size(), Modules);
    Kx51ctl ctl;
    const QStringList read{"read", "--fast", "--no-phones", "--json"};

    QStringList ports;
    for (const QString &path : sims.paths())
        ports << "--port" << path;
    const CliResult all = ctl.run(read + ports);

    QVERIFY2(all.exitCode == 0, qPrintable(all.errText()));
    const QJsonArray modules = all.json()["modules"].toArray();
    QCOMPARE(modules.size(), Modules);
    for (int k = 0; k < Modules; ++k) {
        const CliResult alone = ctl.run(read + QStringList{"--port", sims.paths()[k]});
        QVERIFY2(alone.exitCode == 0, qPrintable(alone.errText()));
        // Module k of the fleet read equals a read of its port alone, so the modules come out in
        // the order their --port options were given.
        QCOMPARE(modules[k]["config"].toObject(), alone.json());
        QCOMPARE(alone.json()["alarmInterval"].toInt(), 20 + k);
    }

    ModuleConfig wanted = factoryConfig();
    wanted.alarmInterval = 60;
    QTemporaryDir dir;
    QString error;
    // The file gives the alarm interval alone, so the write changes no other field.
    QVERIFY(writeJsonFile(dir.filePath("file.json"), configToJson(wanted, {FieldId{FieldKind::AlarmInterval}}), error));
    const CliResult written = ctl.run({"write", dir.filePath("file.json"), "--fast", "--no-phones", "--port", sims.paths()[1]});
    QVERIFY2(written.exitCode == 0, qPrintable(written.errText()));
    // Modules 0 and 2 keep 20 and 22; only module 1, the one written, has 60.
    QCOMPARE(configOfState(sims.state(0)).alarmInterval, 20);
    QCOMPARE(configOfState(sims.state(1)).alarmInterval, 60);
    QCOMPARE(configOfState(sims.state(2)).alarmInterval, 22);
}

void CliFleetTest::openFileLimit_data()
{
    QTest::addColumn<int>("soft");
    QTest::addColumn<int>("hard");
    QTest::addColumn<bool>("refused");
    // 40 modules need about 40 × 2 + 32 descriptors.
    QTest::newRow("beyond the hard limit") << 64 << 64 << true;
    // A hard limit of 1024 lets the soft limit of 64 be raised above the 112 needed.
    QTest::newRow("the soft limit raised") << 64 << 1024 << false;
}

// A fleet that needs more open files than the system allows is refused,
// with the numbers and what to do, before any line or log is opened; one
// that fits once the soft limit is raised runs.
void CliFleetTest::openFileLimit()
{
    QFETCH(int, soft);
    QFETCH(int, hard);
    QFETCH(bool, refused);
    constexpr int Modules = 40;
    // Listening ports that count who connects, in place of modules.
    std::vector<std::unique_ptr<QTcpServer>> servers;
    // When the fleet is to be refused, plain listening servers stand in for the modules; otherwise
    // real blank simulators run with --no-pacing.
    std::unique_ptr<SimFleet> sims;
    if (!refused)
        sims = std::make_unique<SimFleet>(Modules, QStringList{"--blank", "--no-pacing"} + Listen);
    QStringList ports;
    for (int k = 0; k < Modules; ++k) {
        if (sims) {
            // value(k) gives an empty path if the fleet started fewer than Modules simulators.
            ports << "--port" << sims->paths().value(k);
            continue;
        }
        servers.push_back(std::make_unique<QTcpServer>());
        QVERIFY(servers.back()->listen(QHostAddress::LocalHost));
        ports << "--port" << QStringLiteral("tcp://127.0.0.1:%1").arg(servers.back()->serverPort());
    }
    Kx51ctl ctl;
    // The modifier runs in the child before kx51ctl starts, so only the child gets the limits and
    // the test keeps its own.
    ctl.setChildProcessModifier([soft, hard] {
        const rlimit limit{rlim_t(soft), rlim_t(hard)};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });

    const CliResult r = ctl.run(QStringList{"read", "--fast", "--no-phones"} + ports);

    if (!refused) {
        QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
        return;
    }
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QByteArray());
    const QString text = r.errText();
    // The message gives the descriptors needed (40 × 2 + 32 = 112), the 64 allowed, states that no
    // port was opened, and advises batches of at most 16 modules.
    for (const QString &part : {QStringLiteral("40 个模块同时进行需要约 112 个文件描述符"),
                                QStringLiteral("而系统只允许本程序打开 64 个"), QStringLiteral("没有打开任何串口或连接"),
                                QStringLiteral("每批不超过 16 个模块")})
        QVERIFY2(text.contains(part), qPrintable(text));
    QVERIFY(ctl.filesIn("logs").isEmpty());
    // No server has a connection waiting, so not one module was connected before the refusal.
    for (const auto &server : servers)
        QVERIFY(!server->waitForNewConnection(0));
}

QTEST_GUILESS_MAIN(CliFleetTest)
#include "test_cli_fleet.moc"
