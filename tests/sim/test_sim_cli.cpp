// The simulator as a program: its first line, --link, the stop signals,
// the state file that cannot be used, the state file of older simulators,
// --print-state, --help and bad options, and a --log that hides the
// password and is its owner's alone.
#include "core/config/config_json.h"
#include "core/protocol/codec.h"
#include "kx51_version.h"
#include "support/set_frames.h"
#include "differing_fields.h"
#include "line_client.h"
#include "sim/state_file.h"
#include "support/sim_process.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/stat.h>

using namespace kx51;
using namespace kx51::test;

namespace {

// Outcome of one run of the simulator program; exitCode is -1 whenever Qt reports the exit as not
// normal, such as a crash.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run runSim(const QStringList &args)
{
    QProcess p;
    p.start(SimProcess::executable(), args);
    // The outputs are read only after the wait, so everything the process wrote before it ended is
    // captured.
    p.waitForFinished(20000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

QJsonObject printedState(const QStringList &args)
{
    // --print-state goes last, after every other option. Output that is not a JSON object yields
    // an empty object.
    return QJsonDocument::fromJson(runSim(args + QStringList{"--print-state"}).out).object();
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty instead of failing here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The configuration of a state as the tool's own reader takes it.
ModuleConfig configOf(const QJsonObject &state)
{
    // Module range with the password and the simulator's extra "hardware" key accepted, so a full
    // printed state parses. Anything else becomes a default config plus a warning.
    ConfigReadOptions options;
    options.range = Range::Module;
    options.passwordAllowed = true;
    options.extraKeys = {"hardware"};
    QString error;
    const auto document = configFromJson(state, options, error);
    if (!document)
        qWarning("not a configuration: %s", qPrintable(error));
    return document ? document->config : ModuleConfig{};
}

// Twelve channel objects, the one at `at` holding `channel`.
QJsonArray channelsWith(int at, const QJsonObject &channel)
{
    QJsonArray channels;
    // Only the slot at `at` has content, so one bad value sits in an otherwise empty list and the
    // error must name channels[at].
    for (int i = 0; i < ChannelCount; ++i)
        channels.append(i == at ? channel : QJsonObject{});
    return channels;
}

QByteArray json(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

}  // namespace

class SimCliTest : public QObject {
    Q_OBJECT
private slots:
    void servesUntilStopSignal_data();
    void servesUntilStopSignal();
    void unusableStateFileStopsIt_data();
    void unusableStateFileStopsIt();
    void format1FileIsReadAndSavedInTheNewFormat();
    void printStateShowsWhatWouldBeServed();
    void helpDescribesEveryOption();
    void badOptionValueIsRefused_data();
    void badOptionValueIsRefused();
    void logHidesThePasswordAndIsPrivate();
    void unsyncedSaveNarrowsATemporaryFileLeftBehind();
};

void SimCliTest::servesUntilStopSignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
}

void SimCliTest::servesUntilStopSignal()
{
    QFETCH(int, signal);
    QTemporaryDir dir;
    const QString link = dir.filePath("module-port");
    QProcess sim;
    // --no-pacing, so the answer is written without the paced line timing.
    sim.start(SimProcess::executable(), {"--link", link, "--no-pacing"});
    QVERIFY(sim.waitForReadyRead(20000));
    QTRY_VERIFY(sim.canReadLine());
    // The device path is the last word of the first line printed. It must be a real /dev node, and
    // the --link symlink must point at it.
    const QString path = QString::fromLocal8Bit(sim.readLine()).trimmed().split(' ').last();
    QVERIFY2(QFileInfo(path).exists() && path.startsWith("/dev/"), qPrintable(path));
    QCOMPARE(QFileInfo(link).symLinkTarget(), path);

    LineClient line(link);
    // Only the first ten bytes are compared, so the payload values served do not matter here.
    QCOMPARE(line.ask(codec::queryFrame(Cmd::Alarm)).left(10),
             QByteArray::fromHex("1F2F3F4F5F6F7F8F0303"));

    // The signal goes straight to the process. A clean stop means a normal exit with code 0 and
    // the --link symlink removed.
    QCOMPARE(::kill(pid_t(sim.processId()), signal), 0);
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
    QVERIFY(!QFileInfo(link).isSymLink());
}

void SimCliTest::unusableStateFileStopsIt_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("folder");  // the path names a folder; a FIFO when the content is "FIFO"
    // The fault is named by the key path of the value, or by the file's own fault.
    QTest::newRow("not JSON") << QByteArray("{\"format\": 2,") << "JSON" << false;
    QTest::newRow("empty") << QByteArray() << "JSON" << false;
    QTest::newRow("a list") << QByteArray("[1, 2]") << "JSON" << false;
    QTest::newRow("unknown format") << json({{"format", 3}}) << "format" << false;
    QTest::newRow("wrong type") << json({{"format", 2}, {"alarmCount", "three"}}) << "alarmCount" << false;
    QTest::newRow("threshold above 10.0 V") << json({{"format", 2}, {"channels", channelsWith(4, {{"threshold", 10.1}})}})
                                            << "channels[4].threshold" << false;
    QTest::newRow("relay beyond a byte") << json({{"format", 2}, {"channels", channelsWith(0, {{"relay", 256}})}})
                                         << "channels[0].relay" << false;
    QTest::newRow("unknown key") << json({{"format", 2}, {"colour", 1}}) << "colour" << false;
    QTest::newRow("three-character password") << json({{"format", 2}, {"password", "abc"}}) << "password" << false;
    QTest::newRow("hardware not an object") << json({{"format", 2}, {"hardware", 1}}) << "hardware" << false;
    QTest::newRow("unknown hardware key") << json({{"format", 2}, {"hardware", QJsonObject{{"colour", 1}}}})
                                          << "hardware.colour" << false;
    QTest::newRow("firmware of seven characters")
        << json({{"format", 2}, {"hardware", QJsonObject{{"firmware", "V2.1.34"}}}}) << "hardware.firmware" << false;
    QTest::newRow("input level as a number")
        << json({{"format", 2}, {"hardware", QJsonObject{{"digitalInputs", QJsonArray{0, 1, 0, 0}}}}})
        << "hardware.digitalInputs[0]" << false;
    QTest::newRow("input above 10.0 V")
        << json({{"format", 2}, {"hardware", QJsonObject{{"analogInputs", QJsonArray{0, 0, 0, 10.1}}}}})
        << "hardware.analogInputs[3]" << false;
    QTest::newRow("input of two decimals")
        << json({{"format", 2}, {"hardware", QJsonObject{{"analogInputs", QJsonArray{2.55, 0, 0, 0}}}}})
        << "hardware.analogInputs[0]" << false;
    QTest::newRow("three relays wanted")
        << json({{"format", 2}, {"hardware", QJsonObject{{"relayOutputs", QJsonArray{true}}}}}) << "hardware.relayOutputs"
        << false;
    QTest::newRow("format 1: byte out of range") << json({{"format", 1}, {"windowCoefficient", 256}})
                                                 << "windowCoefficient" << false;
    QTest::newRow("format 1: short list") << json({{"format", 1}, {"thresholds", QJsonArray{1, 2}}}) << "thresholds" << false;
    QTest::newRow("format 1: unknown key") << json({{"format", 1}, {"hardware", QJsonObject{}}}) << "hardware" << false;
    // A file without a format key is read as format 1, where "hardware" is unknown, so the error
    // must say format 1.
    QTest::newRow("no format is format 1") << json({{"hardware", QJsonObject{}}}) << "format 1" << false;
    // Empty fault string: only the file's path must appear in the error.
    QTest::newRow("a folder") << QByteArray() << "" << true;
    QTest::newRow("a FIFO, which would block") << QByteArray("FIFO") << "FIFO" << true;
}

void SimCliTest::unusableStateFileStopsIt()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, fault);
    QFETCH(bool, folder);
    QTemporaryDir dir;
    const QString file = dir.filePath("state.json");
    // The FIFO case is tested first because its row also sets folder.
    if (folder && content == "FIFO") {
        // Opening this pipe for reading would wait for a writer; the simulator must refuse it
        // instead of hanging.
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (folder) {
        QVERIFY(QDir(dir.path()).mkdir("state.json"));
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Taken before the run to show that the simulator leaves an unusable file untouched.
    const QDateTime modified = QFileInfo(file).lastModified();

    const Run run = runSim({"--state", file});
    QVERIFY(run.exitCode != 0);
    // The error must name both the file and the faulty key path or fault, and nothing may go to
    // stdout.
    QVERIFY2(run.err.contains(file.toLocal8Bit()) && run.err.contains(fault.toLocal8Bit()), run.err.constData());
    QVERIFY(run.out.isEmpty());
    QCOMPARE(QFileInfo(file).lastModified(), modified);
    // A folder cannot be read back, and reading a FIFO would block, so only regular files are
    // compared byte for byte.
    if (!folder) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }
    // QDir::System lists the FIFO too. No other entry, such as a temporary save file, may appear
    // beside the state file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList{"state.json"});
}

void SimCliTest::printStateShowsWhatWouldBeServed()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("state.json");
    // --blank prints the factory state. With --state on a missing file it prints the same state
    // and creates no file.
    const QJsonObject factory = printedState({"--blank"});
    QCOMPARE(printedState({"--state", file, "--blank"}), factory);
    QVERIFY2(!QFileInfo::exists(file), "printing does not save");
    // Without --blank the default state is the demo module, which differs from the factory's.
    QVERIFY(printedState({}) != factory);

    // Keys left out keep the factory's values, in the hardware as well.
    QVERIFY(SimProcess::writeStateFile(
        file, {{"format", 2}, {"alarmCount", 0}, {"hardware", QJsonObject{{"relayOutputs", QJsonArray{false, true, false}}}}}));
    // Expected state: the factory's, with only the keys written in the file replaced, down to a
    // single list inside hardware.
    QJsonObject expected = factory;
    expected["alarmCount"] = 0;
    QJsonObject hardware = expected["hardware"].toObject();
    hardware["relayOutputs"] = QJsonArray{false, true, false};
    expected["hardware"] = hardware;
    QCOMPARE(printedState({"--state", file}), expected);

    // A file that names no format is one of the older format.
    QVERIFY(SimProcess::writeStateFile(file, {{"levelMask", 1}, {"windowCoefficient", 26}}));
    // levelMask 1 raises channel 0's level, and the file's byte 26 for the window coefficient
    // reads as 10 in the sheet's units.
    ModuleConfig older = configOf(factory);
    older.channels[0].highLevel = true;
    older.windowCoefficient = 10;
    const QJsonObject printed = printedState({"--state", file});
    // On a mismatch the message lists the names of the differing fields.
    QVERIFY2(configOf(printed) == older, qPrintable(differingFields(configOf(printed), older)));
}

// A state kept by an older simulator (run.sh keeps one for every user):
// the demo module after a few changes made over the line. It is read in
// the sheet's units, served as it was, and saved in the current format at
// the first change.
void SimCliTest::format1FileIsReadAndSavedInTheNewFormat()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("simulator-state.json");
    QVERIFY(QFile::copy(QFINDTESTDATA("fixtures/format1-state.json"), file));
    // Kept to prove the older file is not rewritten merely by being read and served.
    const QByteArray old = contents(file);
    QVERIFY(old.contains("\"format\": 1"));

    // The fixture is the demo module after changes, so expected starts from the demo state and
    // applies only those changes.
    ModuleConfig expected = configOf(printedState({}));  // the demo module
    expected.channels[1].highLevel = true;  // level mask 3 for the demo's 5
    expected.channels[2].highLevel = false;
    expected.channels[4].threshold = 75;  // byte 192
    expected.channels[5].text = "Temp 高温";
    expected.alarmCount = 5;
    expected.alarmInterval = 30;
    expected.windowCoefficient = 20;  // byte 51
    expected.debounceDelay = 4;
    expected.phones[6] = "13611112222";
    const QJsonObject printed = printedState({"--state", file});
    // Printed in the current format even though the file on disk still says format 1.
    QCOMPARE(printed["format"].toInt(), 2);
    QVERIFY2(configOf(printed) == expected, qPrintable(differingFields(configOf(printed), expected)));
    QCOMPARE(printed["password"].toString(), "ab");
    const QJsonObject hardware{{"firmware", "V2.1.3"},
                               {"digitalInputs", QJsonArray{false, true, false, false}},
                               {"analogInputs", QJsonArray{2.5, 5.0, 1.2, 7.8}},
                               {"relayOutputs", QJsonArray{false, true, false}}};
    QCOMPARE(printed["hardware"].toObject(), hardware);

    SimProcess sim({"--no-pacing"}, file);
    LineClient line(sim.path());
    // The analog bytes the older file held are the ones answered.
    QCOMPARE(line.ask(codec::queryFrame(Cmd::MsgV)).toHex(' '), answer(6, "03 C0 B3 E6 80 26 33 1A 0D").toHex(' '));
    // Serving queries alone leaves the file exactly as it was.
    QCOMPARE(contents(file), old);

    // A set request is the first change; QTRY waits until the saved state shows format 2.
    line.send(delaySet(7));
    QTRY_COMPARE(sim.state()["format"].toInt(), 2);
    // It holds the password: saved for the owner alone, also over a file others could read.
    QCOMPARE(QFileInfo(file).permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    // After the change only the debounce delay differs, and the hardware values survive the
    // rewrite.
    expected.debounceDelay = 7;
    QVERIFY2(configOf(sim.state()) == expected, qPrintable(differingFields(configOf(sim.state()), expected)));
    QCOMPARE(sim.state()["hardware"].toObject(), hardware);
}

void SimCliTest::helpDescribesEveryOption()
{
    const Run run = runSim({"--help"});
    QCOMPARE(run.exitCode, 0);
    // Each option must appear somewhere in the help text; a missing one is named in the failure
    // message.
    for (const char *option : {"--link", "--state", "--blank", "--print-state", "--log", "--no-pacing", "--reply-delay",
                               "--text-fill", "--ack-writes", "--silent", "--drop", "--split", "--garbage",
                               "--truncate", "--seed", "--ignore-set", "--version"})
        QVERIFY2(run.out.contains(option), option);
    // --version prints exactly the program name, the version and a newline.
    QCOMPARE(runSim({"--version"}).out, QStringLiteral("kx51-sim %1\n").arg(Version).toUtf8());
}

void SimCliTest::badOptionValueIsRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("share above 1") << QStringList{"--drop", "1.5"};
    QTest::newRow("share not a number") << QStringList{"--garbage", "some"};
    QTest::newRow("negative split") << QStringList{"--split", "-3"};
    QTest::newRow("delay not a number") << QStringList{"--reply-delay", "soon"};
    QTest::newRow("unknown fill") << QStringList{"--text-fill", "dots"};
    QTest::newRow("seed not a number") << QStringList{"--seed", "x"};
    // channels[12] lies past the twelve channels, so the option names a field that cannot exist.
    QTest::newRow("field that is not in the file") << QStringList{"--ignore-set", "channels[12].text"};
    QTest::newRow("unknown option") << QStringList{"--frobnicate"};
}

void SimCliTest::badOptionValueIsRefused()
{
    QFETCH(QStringList, args);
    const Run run = runSim(args);
    QVERIFY(run.exitCode != 0);
    // mid(2) drops the leading "--", so for --drop 1.5 the error must contain "drop".
    QVERIFY2(run.err.contains(args.first().mid(2).toLocal8Bit()), run.err.constData());
    QVERIFY(run.out.isEmpty());
}


void SimCliTest::logHidesThePasswordAndIsPrivate()
{
    // Named over a file others could read.
    QTemporaryDir dir;
    const QString path = dir.filePath("frames.log");
    {
        // An older log that group and others can read, to check that the simulator narrows an
        // existing file.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old\n");
        QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    SimProcess sim({"--no-pacing", "--log", path});
    LineClient line(sim.path());
    line.send(*codec::passwordSetFrame("zz"));
    QTRY_COMPARE(sim.state()["password"].toString(), "zz");
    // The answer to the password query carries the hex of "zz", which must not reach the log.
    QCOMPARE(line.ask(codec::queryFrame(Cmd::PWS)), answer(1, "00 7A 00 7A"));
    // The answer may be logged after it is received, so QTRY waits for the tx entry.
    QTRY_VERIFY(contents(path).contains(" tx "));

    const QByteArray logged = contents(path);
    // Password frames are logged in both directions with every payload byte shown as **.
    QVERIFY2(logged.contains(" rx 1F 2F 3F 4F 5F 6F 7F 8F 01 01 ** ** ** **\n"), logged.constData());
    QVERIFY2(logged.contains(" tx 1F 2F 3F 4F 5F 6F 7F 8F 01 03 ** ** ** **\n"), logged.constData());
    // The hex of 'z' must not appear anywhere in the log, in any frame.
    QVERIFY2(!logged.contains("7A"), logged.constData());
    // ReadUser and WriteUser repeat the owner's bits for the current user and are masked off, so
    // the file must have exactly owner read and write.
    QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
}

// The states of many modules are saved without a sync: a temporary file a
// crash left behind, readable by others, must not carry the password out.
void SimCliTest::unsyncedSaveNarrowsATemporaryFileLeftBehind()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("state.json");
    {
        // A half-written temporary file that group and others can read, like one left behind by a
        // crash.
        QFile left(path + ".new");
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write("half a state");
        QVERIFY(left.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    sim::ModuleState state = sim::demoState();
    state.password = "zz";
    QString error;
    // Saving must both narrow the permissions and leave no ".new" file beside the state.
    QVERIFY2(sim::saveStateFileUnsynced(path, state, error), qPrintable(error));
    QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(!QFile::exists(path + ".new"));
    // The saved state reads back equal to the one saved, password included.
    const sim::StateLoad load = sim::loadStateFile(path);
    QCOMPARE(load.status, sim::StateLoad::Loaded);
    QVERIFY(load.state == state);
}

QTEST_GUILESS_MAIN(SimCliTest)
#include "test_sim_cli.moc"
