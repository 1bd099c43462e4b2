// Set requests change the simulated module: every encoding round-trips
// through a set request and the matching query and is kept in the sheet's
// units; relays switch; a factory reset restores the factory settings; the
// state survives a restart.
#include "core/protocol/codec.h"
#include "support/set_frames.h"
#include "line_client.h"
#include "support/sim_process.h"

#include <QDir>
#include <QJsonArray>
#include <QTest>
#include <memory>

using namespace kx51;
using namespace kx51::test;

namespace {

// How long a set request is given to produce an answer it must not give; an empty receive after
// this wait counts as silence.
constexpr int NoAnswerWaitMs = 150;

QByteArray telNumSet(int slot, const char *digits) { return phoneSet(slot, digits); }
// Phone slots here count from 1, and the query takes them zero-based.
QByteArray telNumQuery(int slot) { return codec::queryFrame(Cmd::TelNum, slot - 1); }
QByteArray alarmMsgSet(int channel, const QString &text) { return textSet(channel, text); }
QByteArray alarmMsgQuery(int channel) { return codec::queryFrame(Cmd::AlarmMsg, channel); }
QByteArray msgSendQuery(int channel) { return codec::queryFrame(Cmd::MsgSend, channel); }

QByteArray msgSendSet(int channel, quint16 numbers, quint8 relay) { return relaySet(channel, numbers, relay); }

QByteArray msgVSet(quint8 levels, const std::array<int, 8> &tenths) { return levelsSet(levels, tenths); }

// The relay outputs in the simulator's current state, one entry per relay starting at relay 1.
QJsonArray relayOutputs(const SimProcess &sim) { return sim.state()["hardware"].toObject()["relayOutputs"].toArray(); }

QJsonObject channel(const QJsonObject &state, int i) { return state["channels"].toArray()[i].toObject(); }

}  // namespace

class SimWritesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void setThenQuery_data();
    void setThenQuery();
    void keptInTheSheetsUnits();
    void relayCtrlSwitchesARelay();
    void factoryResetRestoresFactorySettings();
    void stateSurvivesARestart();

private:
    std::unique_ptr<SimProcess> sim;
};

void SimWritesTest::initTestCase()
{
    // Blank settings; all setThenQuery rows share this one simulator, so state builds up from row
    // to row, and later rows such as "text emptied" overwrite earlier ones.
    sim = std::make_unique<SimProcess>(QStringList{"--blank"});
    QVERIFY(!sim->path().isEmpty());
}

void SimWritesTest::setThenQuery_data()
{
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("expected");

    // Each character comes back as its 16-bit code, high byte first, as the ASCII row shows with
    // 00 61 00 62.
    QTest::newRow("password Chinese") << *codec::passwordSetFrame("密码") << codec::queryFrame(Cmd::PWS) << answer(1, "5B C6 78 01");
    QTest::newRow("password ASCII") << *codec::passwordSetFrame("ab") << codec::queryFrame(Cmd::PWS) << answer(1, "00 61 00 62");

    // Slot 11 is answered as ASCII 'A' (0x41), slot 1 as '0' and slot 16 as 'F'; the eleven digits
    // follow two to a byte after a leading 0 nibble.
    QTest::newRow("phone 11") << telNumSet(11, "18912345678") << telNumQuery(11) << answer(2, "41 01 89 12 34 56 78");
    QTest::newRow("phone 1 leading 0") << telNumSet(1, "01234567890") << telNumQuery(1) << answer(2, "30 00 12 34 56 78 90");
    QTest::newRow("phone 16") << telNumSet(16, "15999999999") << telNumQuery(16) << answer(2, "46 01 59 99 99 99 99");

    // Count and interval each come back as one byte: 15 as 0F, 255 as FF.
    QTest::newRow("count 15 interval 255") << alarmSet(15, 255) << codec::queryFrame(Cmd::Alarm) << answer(3, "0F FF");
    QTest::newRow("count 3 interval 5") << alarmSet(3, 5) << codec::queryFrame(Cmd::Alarm) << answer(3, "03 05");

    // Channel index 5 is answered as '6' (0x36); the text is 9 wide characters, then zero words up
    // to 20 and the final zero word.
    QTest::newRow("text Chinese and ASCII")
        << alarmMsgSet(5, "温度过高 T>80") << alarmMsgQuery(5)
        << answer(4, "36 6E29 5EA6 8FC7 9AD8 0020 0054 003E 0038 0030"
                     " 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000");
    // Exactly 20 characters fill every character slot, and the 21st word is still 0000.
    QTest::newRow("text of 20 characters")
        << alarmMsgSet(11, "ABCDEFGHIJKLMNOPQRST") << alarmMsgQuery(11)
        << answer(4, "43 0041 0042 0043 0044 0045 0046 0047 0048 0049 004A"
                     " 004B 004C 004D 004E 004F 0050 0051 0052 0053 0054 0000");
    QTest::newRow("text emptied")
        << alarmMsgSet(5, "") << alarmMsgQuery(5)
        << answer(4, "36 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000"
                     " 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000");

    // Mask high byte first, then the relay; in the next row relay 0 means none.
    QTest::newRow("numbers 1 and 16, relay 2") << msgSendSet(0, 0x8001, 2) << msgSendQuery(0) << answer(5, "31 80 01 02");
    QTest::newRow("numbers 9 to 16, no relay") << msgSendSet(9, 0xFF00, 0) << msgSendQuery(9) << answer(5, "41 FF 00 00");

    // Tenths answered as analog bytes round(t * 2.56): 25 -> 64, 99 -> 253, 23 -> 59, 10 -> 26, 7 -> 18, 1 -> 3.
    QTest::newRow("levels and thresholds") << msgVSet(0x0A, {25, 0, 99, 23, 10, 7, 50, 1}) << codec::queryFrame(Cmd::MsgV)
                                           << answer(6, "0A 40 00 FD 3B 1A 12 80 03");

    // Bits 0 and 11 of the mask are channels 0 and 11, answered as 01 in the first and last byte.
    QTest::newRow("enable DI1 and AI4 low") << enablesSet(0x801) << codec::queryFrame(Cmd::OpenChSend)
                                            << answer(7, "01 00 00 00 00 00 00 00 00 00 00 01");
    QTest::newRow("enable all") << enablesSet(0xFFF) << codec::queryFrame(Cmd::OpenChSend)
                                << answer(7, "01 01 01 01 01 01 01 01 01 01 01 01");

    // The coefficient is kept as the tenths its byte shows as, and answered
    // as those tenths' analog byte.
    QTest::newRow("window coefficient 2.0 V") << coefficientSet(20) << codec::queryFrame(Cmd::WndCft)
                                              << answer(10, "33");
    // Byte 27 is 27/2.56, about 10.55 tenths, kept as 11 tenths (1.1 V) and answered as round(11 *
    // 2.56) = 28, 0x1C; the 20 tenths of the row above give 51.2, so 0x33.
    QTest::newRow("window coefficient byte 27 kept as 1.1 V") << rawSet(Cmd::WndCft, "\x1B") << codec::queryFrame(Cmd::WndCft)
                                                               << answer(10, "1C");
    // 255/2.56 is about 99.6, kept as 100 tenths (10.0 V), and its byte of 256 is capped back to
    // FF.
    QTest::newRow("window coefficient byte FF kept as 10.0 V") << rawSet(Cmd::WndCft, "\xFF") << codec::queryFrame(Cmd::WndCft)
                                                                << answer(10, "FF");
    QTest::newRow("debounce delay 200 s") << delaySet(200)
                                          << codec::queryFrame(Cmd::TimeDelayRead) << answer(13, "C8");
}

void SimWritesTest::setThenQuery()
{
    QFETCH(QByteArray, set);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, expected);
    LineClient line(sim->path());
    line.send(set);
    QVERIFY2(line.receive(NoAnswerWaitMs).bytes.isEmpty(), "a set request is not answered");
    QCOMPARE(line.ask(query).toHex(' '), expected.toHex(' '));
}

void SimWritesTest::keptInTheSheetsUnits()
{
    // A simulator of its own, so these sets do not reach the shared one, and its saved state can
    // be read right after.
    SimProcess blank({"--blank", "--no-pacing"});
    LineClient line(blank.path());
    line.send(msgVSet(0x05, {25, 0, 99, 23, 10, 7, 50, 1}));
    line.send(rawSet(Cmd::WndCft, "\x1B"));
    line.send(alarmMsgSet(4, "Door   "));
    QCOMPARE(line.ask(codec::queryFrame(Cmd::Alarm)).size(), 12);  // after the sets: applied and saved

    const QJsonObject saved = blank.state();
    // The saved state declares format 2, and the fields below are kept in volts and words, not in
    // protocol bytes.
    QCOMPARE(saved["format"].toInt(), 2);
    QStringList levels;
    for (int i = 0; i < 4; ++i)
        levels.append(channel(saved, i)["level"].toString());
    // Levels byte 0x05 has bits 0 and 2 set, so digital channels 0 and 2 are high.
    QCOMPARE(levels, (QStringList{"high", "low", "high", "low"}));
    // Channel 4 holds the first threshold: 25 tenths is 2.5 V; likewise 99 on channel 6 is 9.9 V
    // and 1 on channel 11 is 0.1 V.
    QCOMPARE(channel(saved, 4)["threshold"].toDouble(), 2.5);
    QCOMPARE(channel(saved, 6)["threshold"].toDouble(), 9.9);
    QCOMPARE(channel(saved, 11)["threshold"].toDouble(), 0.1);
    // Byte 27 is kept as 11 tenths, as in the set-then-query row.
    QCOMPARE(saved["windowCoefficient"].toDouble(), 1.1);
    // Trailing spaces of the text are not saved.
    QCOMPARE(channel(saved, 4)["text"].toString(), "Door");
}

void SimWritesTest::relayCtrlSwitchesARelay()
{
    LineClient line(sim->path());
    // Both relay frames go out in one write, and neither may be answered.
    line.send(codec::relayFrame(1, true) + codec::relayFrame(3, true));
    QVERIFY(line.receive(NoAnswerWaitMs).bytes.isEmpty());
    // QTRY_COMPARE retries until the simulator's state shows relays 1 and 3 on, or times out.
    QTRY_COMPARE(relayOutputs(*sim), (QJsonArray{true, false, true}));
    line.send(codec::relayFrame(1, false));
    QVERIFY(line.receive(NoAnswerWaitMs).bytes.isEmpty());
    QTRY_COMPARE(relayOutputs(*sim), (QJsonArray{false, false, true}));
}

void SimWritesTest::factoryResetRestoresFactorySettings()
{
    SimProcess demo;
    const QJsonObject before = demo.state();
    LineClient line(demo.path());
    line.send(codec::relayFrame(2, true));
    line.send(codec::factoryResetFrame());
    QVERIFY(line.receive(NoAnswerWaitMs).bytes.isEmpty());
    // Count 3 and interval 5 are back, and phone slot 1 is back to the factory number, the same
    // bytes the queries test expects of slot 2.
    QCOMPARE(line.ask(codec::queryFrame(Cmd::Alarm)), answer(3, "03 05"));
    QCOMPARE(line.ask(telNumQuery(1)), answer(2, "30 01 35 00 00 00 00"));

    // Settings as from the factory; the firmware and the inputs are the
    // module's own, and the relay switched on is released again.
    QJsonObject expected = SimProcess({"--blank"}).state();
    // Hardware comes from before relay 2 was switched on, so the reset must have switched it off
    // again.
    expected["hardware"] = before["hardware"];
    QCOMPARE(demo.state(), expected);
}

void SimWritesTest::stateSurvivesARestart()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("module.json");
    {
        // The scope ends this simulator before the second one starts on the same file.
        SimProcess first({}, file);
        LineClient line(first.path());
        line.send(telNumSet(5, "13698765432"));
        line.send(alarmMsgSet(2, "仓库门 B"));
        line.send(msgSendSet(2, 0x0004, 1));
        // Answered after the set requests before it: they are applied and saved.
        QCOMPARE(line.ask(codec::queryFrame(Cmd::Alarm)).size(), 12);
    }
    // Saved by rename: no temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"module.json"});

    // A new process that has only the file, so every answer below comes from what was saved.
    SimProcess second({}, file);
    LineClient line(second.path());
    // Slot 5 is zero-based 4, answered as 0x34.
    QCOMPARE(line.ask(telNumQuery(5)), answer(2, "34 01 36 98 76 54 32"));
    // Channel index 2 is answered as '3'; the text is 5 wide characters followed by zero words.
    QCOMPARE(line.ask(alarmMsgQuery(2)).toHex(' '),
             answer(4, "33 4ED3 5E93 95E8 0020 0042 0000 0000 0000 0000 0000 0000"
                       " 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000")
                 .toHex(' '));
    // Channel '3' with mask 0x0004 and relay 1.
    QCOMPARE(line.ask(msgSendQuery(2)), answer(5, "33 00 04 01"));
}

QTEST_GUILESS_MAIN(SimWritesTest)
#include "test_sim_writes.moc"
