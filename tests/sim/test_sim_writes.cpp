// Set requests change the simulated module: every encoding round-trips
// through a set request and the matching query; relays switch; a factory
// reset restores the factory settings; the state survives a restart.
#include "line_client.h"
#include "protocol/codes.h"
#include "protocol/requests.h"
#include "support/sim_process.h"
#include "write/encoding.h"

#include <QDir>
#include <QJsonArray>
#include <QTest>
#include <memory>

using namespace kx51;
using namespace kx51::test;

namespace {

constexpr int NoAnswerWaitMs = 150;

QByteArray query(Cmd cmd)
{
    return request([cmd](FrameBuffer &tx) { return req::Query(tx, cmd); });
}

QByteArray telNumSet(int slot, const char *digits)
{
    return request([=](FrameBuffer &tx) { return *req::TelNumSet(tx, enc::TelNumText(slot, digits)); });
}

QByteArray telNumQuery(int slot)
{
    return request([slot](FrameBuffer &tx) { return req::TelNumQuery(tx, QString::number(slot)); });
}

QByteArray alarmMsgSet(int channel, const QString &text)
{
    return request([=](FrameBuffer &tx) { return req::AlarmMsgSet(tx, enc::AlarmMsgText(channel, text)); });
}

QByteArray alarmMsgQuery(int channel)
{
    return request([channel](FrameBuffer &tx) { return req::AlarmMsgQuery(tx, ChannelCode(channel)); });
}

QByteArray msgSendSet(int channel, std::initializer_list<int> numbers, quint8 relay)
{
    std::array<bool, PhoneCount> ticked{};
    for (int n : numbers)
        ticked[n - 1] = true;
    return request([=](FrameBuffer &tx) {
        return req::MsgSendSet(tx, enc::MsgSendText(channel, enc::CalcNumberMask(ticked), relay));
    });
}

QByteArray msgSendQuery(int channel)
{
    return request([channel](FrameBuffer &tx) { return req::MsgSendQuery(tx, ChannelCode(channel)); });
}

QByteArray relay(const char *relayAndAction)
{
    return request([=](FrameBuffer &tx) { return req::RelayCtrl(tx, relayAndAction); });
}

QJsonArray relayOutputs(const SimProcess &sim) { return sim.state()["relayOutputs"].toArray(); }

}  // namespace

class SimWritesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void setThenQuery_data();
    void setThenQuery();
    void relayCtrlSwitchesARelay();
    void factoryResetRestoresFactorySettings();
    void stateSurvivesARestart();

private:
    std::unique_ptr<SimProcess> sim;
};

void SimWritesTest::initTestCase()
{
    sim = std::make_unique<SimProcess>(QStringList{"--blank"});
    QVERIFY(!sim->path().isEmpty());
}

void SimWritesTest::setThenQuery_data()
{
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("expected");

    const auto pws = [](const QString &password) {
        return request([=](FrameBuffer &tx) { return *req::PwsSet(tx, password); });
    };
    QTest::newRow("password Chinese") << pws("密码") << query(Cmd::PWS) << answer(1, "5B C6 78 01");
    QTest::newRow("password ASCII") << pws("ab") << query(Cmd::PWS) << answer(1, "00 61 00 62");

    QTest::newRow("phone 11") << telNumSet(11, "18912345678") << telNumQuery(11) << answer(2, "41 01 89 12 34 56 78");
    QTest::newRow("phone 1 leading 0") << telNumSet(1, "01234567890") << telNumQuery(1) << answer(2, "30 00 12 34 56 78 90");
    QTest::newRow("phone 16") << telNumSet(16, "15999999999") << telNumQuery(16) << answer(2, "46 01 59 99 99 99 99");

    const auto alarmSet = [](const char *count, const char *interval) {
        return request([=](FrameBuffer &tx) { return *req::AlarmSet(tx, *enc::CountIntervalText(count, interval)); });
    };
    QTest::newRow("count 15 interval 255") << alarmSet("15", "255") << query(Cmd::Alarm) << answer(3, "0F FF");
    QTest::newRow("count 3 interval 5") << alarmSet("3", "5") << query(Cmd::Alarm) << answer(3, "03 05");

    QTest::newRow("text Chinese and ASCII")
        << alarmMsgSet(5, "温度过高 T>80") << alarmMsgQuery(5)
        << answer(4, "36 6E29 5EA6 8FC7 9AD8 0020 0054 003E 0038 0030"
                     " 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000");
    QTest::newRow("text of 20 characters")
        << alarmMsgSet(11, "ABCDEFGHIJKLMNOPQRST") << alarmMsgQuery(11)
        << answer(4, "43 0041 0042 0043 0044 0045 0046 0047 0048 0049 004A"
                     " 004B 004C 004D 004E 004F 0050 0051 0052 0053 0054 0000");
    QTest::newRow("text emptied")
        << alarmMsgSet(5, "") << alarmMsgQuery(5)
        << answer(4, "36 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000"
                     " 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000");

    QTest::newRow("numbers 1 and 16, relay 2") << msgSendSet(0, {1, 16}, 2) << msgSendQuery(0) << answer(5, "31 80 01 02");
    QTest::newRow("numbers 9 to 16, no relay")
        << msgSendSet(9, {9, 10, 11, 12, 13, 14, 15, 16}, 0) << msgSendQuery(9) << answer(5, "41 FF 00 00");

    const auto msgV = [](quint8 levels, std::array<QString, 8> volts) {
        return request([=](FrameBuffer &tx) { return req::MsgVSet(tx, *enc::MsgVText(levels, volts)); });
    };
    // Tenths become analog bytes round(t * 2.56): 25 -> 64, 99 -> 253, 23 -> 59, 10 -> 26, 7 -> 18, 1 -> 3.
    QTest::newRow("levels and thresholds")
        << msgV(0x0A, {"2.5", "0", "9.9", "2.3", "1.0", "0.7", "5", "0.1"}) << query(Cmd::MsgV)
        << answer(6, "0A 40 00 FD 3B 1A 12 80 03");

    const auto openCh = [](quint16 mask) {
        return request([=](FrameBuffer &tx) { return req::OpenChSet(tx, enc::OpenChText(mask)); });
    };
    QTest::newRow("enable DI1 and AI4 low") << openCh(0x801) << query(Cmd::OpenChSend)
                                            << answer(7, "01 00 00 00 00 00 00 00 00 00 00 01");
    QTest::newRow("enable all") << openCh(0xFFF) << query(Cmd::OpenChSend) << answer(7, "01 01 01 01 01 01 01 01 01 01 01 01");

    QTest::newRow("window coefficient 2.0 V")
        << request([](FrameBuffer &tx) { return req::WndCftSet(tx, *enc::WndCftByte("2.0")); }) << query(Cmd::WndCft)
        << answer(10, "33");
    QTest::newRow("debounce delay 200 s")
        << request([](FrameBuffer &tx) { return req::TimeDelaySet(tx, *enc::TimeDelayByte("200")); })
        << query(Cmd::TimeDelayRead) << answer(13, "C8");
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

void SimWritesTest::relayCtrlSwitchesARelay()
{
    LineClient line(sim->path());
    line.send(relay("1_") + relay("3_"));
    QVERIFY(line.receive(NoAnswerWaitMs).bytes.isEmpty());
    QTRY_COMPARE(relayOutputs(*sim), (QJsonArray{true, false, true}));
    line.send(relay("1Q"));
    QVERIFY(line.receive(NoAnswerWaitMs).bytes.isEmpty());
    QTRY_COMPARE(relayOutputs(*sim), (QJsonArray{false, false, true}));
}

void SimWritesTest::factoryResetRestoresFactorySettings()
{
    SimProcess demo;
    const QJsonObject before = demo.state();
    LineClient line(demo.path());
    line.send(relay("2_"));
    line.send(request(req::FactoryReset));
    QVERIFY(line.receive(NoAnswerWaitMs).bytes.isEmpty());
    QCOMPARE(line.ask(query(Cmd::Alarm)), answer(3, "03 05"));
    QCOMPARE(line.ask(telNumQuery(1)), answer(2, "30 01 35 00 00 00 00"));

    // Settings as from the factory; the firmware and the inputs are the module's own.
    QJsonObject expected = SimProcess({"--blank"}).state();
    for (const char *hardware : {"firmware", "digitalInputs", "analogInputs"})
        expected[hardware] = before[hardware];
    QCOMPARE(demo.state(), expected);
}

void SimWritesTest::stateSurvivesARestart()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("module.json");
    {
        SimProcess first({}, file);
        LineClient line(first.path());
        line.send(telNumSet(5, "13698765432"));
        line.send(alarmMsgSet(2, "仓库门 B"));
        line.send(msgSendSet(2, {3}, 1));
        // Answered after the set requests before it: they are applied and saved.
        QCOMPARE(line.ask(query(Cmd::Alarm)).size(), 12);
    }
    // Saved by rename: no temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"module.json"});

    SimProcess second({}, file);
    LineClient line(second.path());
    QCOMPARE(line.ask(telNumQuery(5)), answer(2, "34 01 36 98 76 54 32"));
    QCOMPARE(line.ask(alarmMsgQuery(2)).toHex(' '),
             answer(4, "33 4ED3 5E93 95E8 0020 0042 0000 0000 0000 0000 0000 0000"
                       " 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000")
                 .toHex(' '));
    QCOMPARE(line.ask(msgSendQuery(2)), answer(5, "33 00 04 01"));
}

QTEST_GUILESS_MAIN(SimWritesTest)
#include "test_sim_writes.moc"
