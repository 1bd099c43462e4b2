// kx51ctl write against the simulator: after reading the module it sends
// exactly the set frames of the differing fields, in the write plans' order,
// reads those fields back and reports each; a module that acknowledges
// writes changes nothing; a value that does not survive the trip is a
// mismatch; --dry-run sends no set frame; Ctrl+C leaves the unsent fields
// reported as unsent; what it keeps in the data folder is the user's alone.
#include "cli_process.h"
#include "core/config/config_json.h"
#include "core/exchange/plans.h"
#include "core/protocol/frame_text.h"
#include "support/random_config.h"
#include "support/sim_process.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/stat.h>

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

}  // namespace

class CliWriteTest : public QObject {
    Q_OBJECT
private slots:
    void writesExactlyTheDifferencesAndVerifies_data();
    void writesExactlyTheDifferencesAndVerifies();
    void valueThatDoesNotSurviveIsAMismatch();
    void dataFolderIsTheUsersAlone();
    void dryRunWritesNothing();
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
    for (const QString &path : {ctl.dataFolder(), backups, old.fileName()})
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), path == old.fileName() ? 0644 : 0755), 0);

    const CliResult r = ctl.run({"write", writeFile(dir, configToJson(changedDemo(configOfState(sim.state())))), "--json",
                                 "--fast", "--port", sim.path()});

    QCOMPARE(r.exitCode, 0);
    const auto mode = [](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    for (const QString &folder : {ctl.dataFolder(), backups, ctl.dataFolder() + "/logs"})
        QCOMPARE(mode(folder), 0700);
    const QStringList files = ctl.filesIn("backups") + ctl.filesIn("logs");
    QCOMPARE(files.size(), 3);  // the old backup, the new one and the log
    for (const QString &file : files)
        QVERIFY2(mode(file) == 0600, qPrintable(file));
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
