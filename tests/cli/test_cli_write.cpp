// kx51ctl write against the simulator: after reading the module it sends
// exactly the set frames of the differing fields, in the write plans' order,
// reads those fields back and reports each; a module that acknowledges
// writes changes nothing; a value that does not survive the trip is a
// mismatch; --dry-run sends no set frame; Ctrl+C leaves the unsent fields
// reported as unsent; what it keeps in the data folder is the user's alone,
// and it writes nowhere the user does not own; the backup it names exists.
#include "cli_process.h"
#include "core/config/config_json.h"
#include "core/exchange/plans.h"
#include "core/protocol/frame_text.h"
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
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace kx51;
using namespace kx51::test;

namespace {

// The demo module with a text, a threshold, the alarm count and one phone
// number changed.
ModuleConfig changedDemo(const ModuleConfig &demo)
{
    ModuleConfig c = demo;
    c.channels[0].text = QStringLiteral("新的报警");
    c.channels[5].threshold = 33;
    c.alarmCount = 5;
    c.phones[7] = QStringLiteral("18612345678");
    return c;
}

QString writeFile(const QTemporaryDir &dir, const QJsonObject &json)
{
    const QString path = dir.filePath("file.json");
    QString error;
    if (!writeJsonFile(path, json, error))
        qWarning("%s", qPrintable(error));
    return path;
}

QMap<QString, QString> statusByKey(const QJsonObject &report)
{
    QMap<QString, QString> status;
    for (const QJsonValue &f : report["fields"].toArray())
        status[f["key"].toString()] = f["status"].toString();
    return status;
}

QList<QByteArray> setFrames(const QList<QByteArray> &requests)
{
    QList<QByteArray> sets;
    for (const QByteArray &r : requests) {
        if (decodeSetFrame(r))
            sets << r;
    }
    return sets;
}

int modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QString printedBackup(const CliResult &r)
{
    return QRegularExpression("写入前的配置已备份到 (.+)\n").match(r.outText()).captured(1);
}

}  // namespace

class CliWriteTest : public QObject {
    Q_OBJECT
private slots:
    void writesExactlyTheDifferencesAndVerifies_data();
    void writesExactlyTheDifferencesAndVerifies();
    void valueThatDoesNotSurviveIsAMismatch();
    void dataFolderIsTheUsersAlone();
    void dataFolderThatIsNotAFolderOfTheUsers_data();
    void dataFolderThatIsNotAFolderOfTheUsers();
    void backupBesideOnesDatedInTheFutureIsKept();
    void dryRunWritesNothing();
    void textTooLongIsCountedAsTheUserSeesIt();
    void interruptLeavesUnsentFieldsUnsent();
};

void CliWriteTest::writesExactlyTheDifferencesAndVerifies_data()
{
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("default pace") << QStringList{} << QStringList{};
    QTest::newRow("module acknowledges writes") << QStringList{"--ack-writes"} << QStringList{};
    QTest::newRow("module acknowledges writes, --fast") << QStringList{"--ack-writes"} << QStringList{"--fast"};
}

void CliWriteTest::writesExactlyTheDifferencesAndVerifies()
{
    QFETCH(QStringList, simOptions);
    QFETCH(QStringList, options);
    SimProcess sim(simOptions);
    const ModuleConfig before = configOfState(sim.state());
    const ModuleConfig wanted = changedDemo(before);
    QTemporaryDir dir;
    Kx51ctl ctl;

    const CliResult r = ctl.run(QStringList{"write", writeFile(dir, configToJson(wanted)), "--json", "--port", sim.path()} + options);

    QCOMPARE(r.exitCode, 0);
    const FieldSet changed = diff(before, wanted);
    QCOMPARE(changed.size(), 4);
    const QList<QByteArray> expected = framesOf(exchange::readBackPlan(FieldSet::all())) +
                                       framesOf(exchange::writePlan(wanted, changed & FieldSet::settings())) +
                                       framesOf(exchange::phoneWritePlan(wanted.phones, changed & FieldSet::phones())) +
                                       framesOf(exchange::readBackPlan(changed));
    QCOMPARE(sim.requests(), expected);
    QCOMPARE(configOfState(sim.state()), wanted);
    const QJsonObject report = r.json();
    QCOMPARE(report["written"].toInt(), 4);
    QCOMPARE(report["verified"].toInt(), 4);
    QCOMPARE(statusByKey(report).values(), QStringList(4, "verified"));
    // The backup is the module as it was before the write.
    QCOMPARE(ctl.filesIn("backups"), QStringList{report["backup"].toString()});
    QString error;
    const auto backup = readJsonFile(report["backup"].toString(), error);
    QVERIFY2(backup, qPrintable(error));
    QCOMPARE(configOfState(*backup), before);
}

void CliWriteTest::valueThatDoesNotSurviveIsAMismatch()
{
    // A module that loses the text's write: it is sent, and reads back as it was.
    SimProcess sim({"--ignore-set", "channels[0].text"});
    const ModuleConfig before = configOfState(sim.state());
    QTemporaryDir dir;
    QJsonArray channels;
    channels.append(QJsonObject{{"text", QStringLiteral("新的报警")}});
    for (int i = 1; i < ChannelCount; ++i)
        channels.append(QJsonObject{});
    const QString file = writeFile(dir, {{"format", 2}, {"channels", channels}, {"alarmCount", 7}});
    Kx51ctl ctl;

    const CliResult r = ctl.run({"write", file, "--json", "--fast", "--port", sim.path()});

    QCOMPARE(r.exitCode, 5);
    const QJsonObject report = r.json();
    const QJsonObject field = report["fields"].toArray().first().toObject();
    QCOMPARE(field["key"].toString(), QStringLiteral("channels[0].text"));
    QCOMPARE(field["status"].toString(), QStringLiteral("mismatch"));
    QCOMPARE(field["readBack"].toString(), before.channels[0].text);
    QCOMPARE(report["written"].toInt(), 2);
    QCOMPARE(report["verified"].toInt(), 1);
    QCOMPARE(report["mismatched"].toInt(), 1);
    QCOMPARE(report["unsent"].toInt(), 0);

    // The same in words: every count, the mismatch among them.
    const CliResult text = ctl.run({"write", file, "--fast", "--port", sim.path()});
    QCOMPARE(text.exitCode, 5);
    QVERIFY2(text.outText().contains(QStringLiteral("共 1 项不同：写入 1 项，校验通过 0 项，校验不符 1 项，未写入 0 项。")),
             qPrintable(text.outText()));
}

// Backups and logs hold phone numbers, alarm texts and traffic: the data
// folder, its folders and its files are the user's alone, also those an
// older version left readable by others.
void CliWriteTest::dataFolderIsTheUsersAlone()
{
    SimProcess sim;
    QTemporaryDir dir;
    Kx51ctl ctl;
    const QString backups = ctl.dataFolder() + "/backups";
    QVERIFY(QDir().mkpath(backups));
    QFile old(backups + "/pts-0-20250101-000000-000.kx51.json");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    // A file the tool did not make is not its to change.
    QFile unrelated(backups + "/notes.txt");
    QVERIFY(unrelated.open(QIODevice::WriteOnly));
    unrelated.close();
    for (const QString &path : {ctl.dataFolder(), backups, old.fileName(), unrelated.fileName()})
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), path.endsWith("json") || path.endsWith("txt") ? 0644 : 0755), 0);

    const CliResult r = ctl.run({"write", writeFile(dir, configToJson(changedDemo(configOfState(sim.state())))), "--json",
                                 "--fast", "--port", sim.path()});

    QCOMPARE(r.exitCode, 0);
    const auto mode = [](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    for (const QString &folder : {ctl.dataFolder(), backups, ctl.dataFolder() + "/logs"})
        QCOMPARE(mode(folder), 0700);
    QStringList files = ctl.filesIn("backups") + ctl.filesIn("logs");
    QVERIFY(files.removeOne(unrelated.fileName()));
    QCOMPARE(files.size(), 3);  // the old backup, the new one and the log
    for (const QString &file : files)
        QVERIFY2(mode(file) == 0600, qPrintable(file));
    QCOMPARE(mode(unrelated.fileName()), 0644);
}

// The data folder may lead elsewhere through a symbolic link to a folder
// of the user's; then the tool writes there and changes nothing else in it.
// Anything else is refused before a frame is sent: its backup could not be
// made where nobody else can change it.
void CliWriteTest::dataFolderThatIsNotAFolderOfTheUsers_data()
{
    QTest::addColumn<QString>("kind");  // what ~/.local/share/kx51 is
    QTest::addColumn<QString>("says");  // the refusal (DATA: that path, ELSEWHERE: where it leads); empty: used
    const QString link = "DATA 是指向 ELSEWHERE 的符号链接，而 ELSEWHERE 不是本用户自己的文件夹";
    QTest::newRow("a link to a folder of the user's") << "link" << "";
    QTest::newRow("a link to another user's folder") << "link to another's" << link;
    QTest::newRow("a link to nothing") << "link to nothing" << link;
    QTest::newRow("a link to a file") << "link to a file" << link;
    QTest::newRow("a file") << "file" << "DATA 不是文件夹";
    QTest::newRow("another user's folder") << "another's" << "文件夹 DATA 属于其他用户";
}

void CliWriteTest::dataFolderThatIsNotAFolderOfTheUsers()
{
    QFETCH(QString, kind);
    QFETCH(QString, says);
    if (kind.contains("another's") && ::geteuid() != 0)
        QSKIP("giving a folder to another user needs root");
    SimProcess sim;
    const ModuleConfig before = configOfState(sim.state());
    QTemporaryDir dir, shared;
    Kx51ctl ctl;
    const QString data = ctl.dataFolder();
    // A shared folder with a file of someone else's in it.
    QString elsewhere = shared.path();
    QFile notes(elsewhere + "/notes.txt");
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.close();
    QCOMPARE(::chmod(QFile::encodeName(elsewhere).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(notes.fileName()).constData(), 0644), 0);
    const auto giveAway = [](const QString &path) { return ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0; };
    if (kind == "link to nothing")
        elsewhere += "/missing";
    else if (kind == "link to a file")
        elsewhere = notes.fileName();
    else if (kind == "link to another's")
        QVERIFY(giveAway(elsewhere));
    if (kind.startsWith("link"))
        QVERIFY(QFile::link(elsewhere, data));
    if (kind == "file") {
        QFile file(data);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    if (kind == "another's")
        QVERIFY(QDir().mkdir(data) && giveAway(data));

    const CliResult r = ctl.run({"write", writeFile(dir, configToJson(changedDemo(before))), "--fast", "--port", sim.path()});

    if (says.isEmpty()) {
        QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
        QVERIFY2(printedBackup(r).startsWith(data + "/backups/"), qPrintable(r.outText()));
        QCOMPARE(QDir(elsewhere + "/backups").entryList(QDir::Files).size(), 1);
        QCOMPARE(QDir(elsewhere + "/logs").entryList(QDir::Files).size(), 1);
        QCOMPARE(modeOf(elsewhere + "/backups"), 0700);
    } else {
        QCOMPARE(r.exitCode, 2);
        const QString refusal = QString(says).replace("DATA", data).replace("ELSEWHERE", elsewhere);
        QVERIFY2(r.errText().contains(QStringLiteral("无法保存备份到 %1/backups：%2。没有写入任何参数。").arg(data, refusal)),
                 qPrintable(r.errText()));
        QVERIFY2(r.errText().contains(QStringLiteral("无法写通信日志 %1/logs：%2").arg(data, refusal)), qPrintable(r.errText()));
        QCOMPARE(setFrames(sim.requests()), QList<QByteArray>{});
        QVERIFY(!QFileInfo::exists(shared.path() + "/backups"));
    }
    // What the link leads to is not the tool's: as it was.
    QCOMPARE(modeOf(shared.path()), 0755);
    QCOMPARE(modeOf(notes.fileName()), 0644);
    QCOMPARE(QDir(shared.path()).entryList(QDir::Files), QStringList{"notes.txt"});
}

// Backups a wrong clock once dated in the future are newer by their names
// than the one this write makes; it is kept all the same.
void CliWriteTest::backupBesideOnesDatedInTheFutureIsKept()
{
    SimProcess sim;
    QTemporaryDir dir;
    Kx51ctl ctl;
    const QString backups = ctl.dataFolder() + "/backups";
    QVERIFY(QDir().mkpath(backups));
    const QDateTime future = QDateTime::currentDateTime().addYears(3);
    for (int k = 0; k < KeptBackups; ++k) {
        QFile file(backups + '/' + portFileName(sim.path()) + future.addSecs(k).toString("-yyyyMMdd-HHmmss-zzz") +
                   BackupSuffix);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("{\"format\": 2}") > 0);
    }

    const CliResult r = ctl.run(
        {"write", writeFile(dir, configToJson(changedDemo(configOfState(sim.state())))), "--fast", "--port", sim.path()});

    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    QVERIFY2(QFile::exists(printedBackup(r)), qPrintable(r.outText()));
    QCOMPARE(ctl.filesIn("backups").size(), KeptBackups + 1);
}

void CliWriteTest::dryRunWritesNothing()
{
    SimProcess sim;
    const ModuleConfig before = configOfState(sim.state());
    QTemporaryDir dir;
    Kx51ctl ctl;

    const CliResult r = ctl.run({"write", writeFile(dir, configToJson(changedDemo(before))), "--dry-run", "--fast",
                                 "--port", sim.path()});

    QCOMPARE(r.exitCode, 0);
    QCOMPARE(sim.requests(), framesOf(exchange::readBackPlan(FieldSet::all())));
    QVERIFY(ctl.filesIn("backups").isEmpty());
    // Each frame it would send, decoded in the sheet's words.
    QVERIFY2(r.outText().contains(QStringLiteral("DI1 报警信息 = 新的报警（原为 1号门被打开）")), qPrintable(r.outText()));
    QVERIFY(r.outText().contains(QStringLiteral("号码8 = 18612345678（原为 13500000000）")));
    QCOMPARE(r.outText().count(QStringLiteral("1F 2F 3F 4F 5F 6F 7F 8F")), 4);
}

// 21 letters pass the file's check (a module may report 21) and are
// refused before anything is written, with the limit eleven emoji are
// refused with when the file is read: both say 20.
void CliWriteTest::textTooLongIsCountedAsTheUserSeesIt()
{
    SimProcess sim;
    const ModuleConfig before = configOfState(sim.state());
    ModuleConfig wanted = before;
    wanted.channels[0].text = QString(21, 'A');
    QTemporaryDir dir;
    Kx51ctl ctl;

    const CliResult r = ctl.run({"write", writeFile(dir, configToJson(wanted)), "--fast", "--port", sim.path()});

    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.errText().contains(QStringLiteral("DI1 报警信息（channels[0].text）：报警信息最多20个字符（现有21个）")),
             qPrintable(r.errText()));
    QCOMPARE(setFrames(sim.requests()), QList<QByteArray>());
    QCOMPARE(configOfState(sim.state()), before);
}

void CliWriteTest::interruptLeavesUnsentFieldsUnsent()
{
    // A blank module and the demo configuration: all 29 write steps send.
    SimProcess demo;
    const ModuleConfig wanted = configOfState(demo.state());
    demo.stop();
    SimProcess sim({"--blank"});
    const FieldSet changed = diff(factoryConfig(), wanted) & FieldSet::settings();
    const exchange::Plan plan = exchange::writePlan(wanted, changed);
    QTemporaryDir dir;
    Kx51ctl ctl;
    ctl.start({"write", writeFile(dir, configToJson(wanted)), "--json", "--no-phones", "--port", sim.path()});
    // Stopped part-way through the write, after a few set frames have left.
    QTRY_VERIFY_WITH_TIMEOUT(setFrames(sim.requests()).size() >= 4, 60000);
    ctl.signal(SIGINT);
    const CliResult r = ctl.wait();

    QCOMPARE(r.exitCode, 130);
    const QJsonObject report = r.json();
    QCOMPARE(report["status"].toString(), QStringLiteral("interrupted"));
    const QMap<QString, QString> status = statusByKey(report);
    FieldSet written;
    for (FieldId f : changed.list()) {
        const QString s = status.value(jsonPath(f));
        QVERIFY2(s == "written" || s == "unsent", qPrintable(fieldName(f) + ": " + s));
        if (s == "written")
            written.insert(f);
    }
    QCOMPARE(report["written"].toInt(), written.size());
    // The frames the module received are exactly those of the fields
    // reported written: the first steps of the plan, and nothing after.
    QList<QByteArray> sent;
    for (const exchange::Step &step : plan.steps) {
        if (!step.request.isEmpty() && written.intersects(step.fields))
            sent << step.request.bytes;
    }
    QVERIFY(!sent.isEmpty() && sent.size() < framesOf(plan).size());
    QCOMPARE(sent, framesOf(plan).mid(0, sent.size()));
    QTRY_COMPARE(setFrames(sim.requests()), sent);
    // What is reported unsent did not change in the module.
    QTRY_COMPARE(diff(configOfState(sim.state()), wanted) & changed, changed - written);
}

QTEST_GUILESS_MAIN(CliWriteTest)
#include "test_cli_write.moc"
