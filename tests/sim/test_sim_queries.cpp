// The simulator answers every query with the module's answer layout, byte
// for byte, from a known state; and the tool's own frame link takes the
// answers.
#include "line_client.h"
#include "link/frame_link.h"
#include "protocol/codes.h"
#include "protocol/requests.h"
#include "protocol/responses.h"
#include "support/sim_process.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <memory>

using namespace kx51;
using namespace kx51::test;

namespace {

QJsonObject knownState()
{
    QJsonArray channels;
    for (int i = 0; i < ChannelCount; ++i)
        channels.append(QJsonObject{});
    channels[0] = QJsonObject{{"enabled", true}, {"relay", 1}, {"numbers", QJsonArray{1, 16}}, {"text", "1号门 open"}};
    channels[11] = QJsonObject{{"enabled", true}, {"relay", 3}, {"numbers", QJsonArray{8, 9}}, {"text", ""}};
    QJsonArray phones;
    for (int i = 0; i < PhoneCount; ++i)
        phones.append("13500000000");
    phones[0] = "13912345678";
    phones[10] = "18800001111";
    phones[15] = "01234567890";
    return QJsonObject{
        {"channels", channels},
        {"alarmCount", 7},
        {"alarmInterval", 200},
        {"levelMask", 0x0A},
        {"thresholds", QJsonArray{64, 0, 255, 1, 2, 3, 4, 253}},
        {"windowCoefficient", 51},
        {"debounceDelay", 9},
        {"phones", phones},
        {"password", "密A"},
        {"firmware", "V1.0.9"},
        {"digitalInputs", QJsonArray{0, 1, 255, 0}},
        {"analogInputs", QJsonArray{0, 51, 64, 255}},
    };
}

QByteArray query(Cmd cmd)
{
    return request([cmd](FrameBuffer &tx) { return req::Query(tx, cmd); });
}

QByteArray alarmMsgQuery(int channel)
{
    return request([channel](FrameBuffer &tx) { return req::AlarmMsgQuery(tx, ChannelCode(channel)); });
}

const char *const NoText = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                           "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";

}  // namespace

class SimQueriesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void answeredByteExact_data();
    void answeredByteExact();
    void textFilledWithSpaces();
    void defaultStateLooksInstalled();
    void frameLinkTakesTheAnswers();

private:
    QTemporaryDir dir;
    std::unique_ptr<SimProcess> sim;
};

void SimQueriesTest::initTestCase()
{
    const QString file = dir.filePath("known.json");
    QVERIFY(SimProcess::writeStateFile(file, knownState()));
    sim = std::make_unique<SimProcess>(QStringList{}, file);
    QVERIFY(!sim->path().isEmpty());
}

void SimQueriesTest::answeredByteExact_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("expected");
    const auto telNum = [](const char *slot) {
        return request([slot](FrameBuffer &tx) { return req::TelNumQuery(tx, slot); });
    };
    const auto msgSend = [](int channel) {
        return request([channel](FrameBuffer &tx) { return req::MsgSendQuery(tx, ChannelCode(channel)); });
    };
    QTest::newRow("PWS") << query(Cmd::PWS) << answer(1, "5B C6 00 41");
    QTest::newRow("TelNum 1") << telNum("1") << answer(2, "30 01 39 12 34 56 78");
    QTest::newRow("TelNum 2 factory") << telNum("2") << answer(2, "31 01 35 00 00 00 00");
    QTest::newRow("TelNum 11") << telNum("11") << answer(2, "41 01 88 00 00 11 11");
    QTest::newRow("TelNum 16 leading 0") << telNum("16") << answer(2, "46 00 12 34 56 78 90");
    QTest::newRow("Alarm") << query(Cmd::Alarm) << answer(3, "07 C8");
    QTest::newRow("AlarmMsg 1") << alarmMsgQuery(0)
                                << answer(4, "31 0031 53F7 95E8 0020 006F 0070 0065 006E"
                                             " 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000");
    QTest::newRow("AlarmMsg C empty") << alarmMsgQuery(11) << answer(4, QByteArray("43 ").append(NoText));
    QTest::newRow("MsgSend 1") << msgSend(0) << answer(5, "31 80 01 01");
    QTest::newRow("MsgSend C") << msgSend(11) << answer(5, "43 01 80 03");
    QTest::newRow("MsgSend 2 factory") << msgSend(1) << answer(5, "32 00 00 00");
    QTest::newRow("MsgV") << query(Cmd::MsgV) << answer(6, "0A 40 00 FF 01 02 03 04 FD");
    QTest::newRow("OpenChSend") << query(Cmd::OpenChSend) << answer(7, "01 00 00 00 00 00 00 00 00 00 00 01");
    QTest::newRow("ADRead") << request(req::ADRead) << answer(9, "00 33 40 FF");
    QTest::newRow("WndCft") << query(Cmd::WndCft) << answer(10, "33");
    QTest::newRow("SoftVer") << query(Cmd::SoftVer) << answer(11, "56 31 2E 30 2E 39");
    QTest::newRow("IORead") << query(Cmd::IORead) << answer(12, "00 01 FF 00");
    QTest::newRow("TimeDelayRead") << query(Cmd::TimeDelayRead) << answer(13, "09");
}

void SimQueriesTest::answeredByteExact()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, expected);
    LineClient line(sim->path());
    QCOMPARE(line.ask(request).toHex(' '), expected.toHex(' '));
}

void SimQueriesTest::textFilledWithSpaces()
{
    SimProcess spaced({"--text-fill", "space"}, sim->stateFile());
    LineClient line(spaced.path());
    QCOMPARE(line.ask(alarmMsgQuery(0)).toHex(' '),
             answer(4, "31 0031 53F7 95E8 0020 006F 0070 0065 006E"
                       " 0020 0020 0020 0020 0020 0020 0020 0020 0020 0020 0020 0020 0000")
                 .toHex(' '));
    QCOMPARE(line.ask(alarmMsgQuery(11)).toHex(' '),
             answer(4, "43 0020 0020 0020 0020 0020 0020 0020 0020 0020 0020"
                       " 0020 0020 0020 0020 0020 0020 0020 0020 0020 0020 0000")
                 .toHex(' '));
}

// What ./run.sh shows: a full sheet of plausible values.
void SimQueriesTest::defaultStateLooksInstalled()
{
    SimProcess demo({"--no-pacing"});
    LineClient line(demo.path());
    const auto rx = [](const QByteArray &a) { return rsp::Rx(reinterpret_cast<const quint8 *>(a.constData()), a.size()); };
    const auto at = [](const QByteArray &a, int i) { return a.size() > i ? quint8(a[i]) : 0; };

    const QByteArray alarm = line.ask(query(Cmd::Alarm));
    QVERIFY(at(alarm, 10) >= 1 && at(alarm, 10) <= 15);
    QVERIFY(at(alarm, 11) >= 1);
    const QByteArray wnd = line.ask(query(Cmd::WndCft));
    QVERIFY(wnd.size() == 11 && at(wnd, 10) <= 51);
    QCOMPARE(line.ask(query(Cmd::SoftVer)).size(), 16);

    int chinese = 0, ascii = 0, enabled = 0;
    QSet<quint16> masks;
    for (int c = 0; c < ChannelCount; ++c) {
        const QByteArray text = line.ask(alarmMsgQuery(c));
        QCOMPARE(text.size(), 53);
        const QString shown = rsp::shownText(rsp::alarmMsg(rx(text)).text);
        chinese += shown.contains(QRegularExpression("[\\x{4E00}-\\x{9FFF}]"));
        ascii += !shown.isEmpty() && shown.contains(QRegularExpression("^[ -~]+$"));
        const QByteArray send = line.ask(request([c](FrameBuffer &tx) { return req::MsgSendQuery(tx, ChannelCode(c)); }));
        masks.insert(quint16(at(send, 11) << 8 | at(send, 12)));
    }
    const QByteArray open = line.ask(query(Cmd::OpenChSend));
    for (int c = 0; c < ChannelCount; ++c)
        enabled += at(open, 10 + c);
    QSet<QString> numbers;
    for (int slot = 1; slot <= PhoneCount; ++slot) {
        const QByteArray slotText = QByteArray::number(slot);
        numbers.insert(rsp::telNumDigits(rx(line.ask(request([&](FrameBuffer &tx) { return req::TelNumQuery(tx, slotText); })))));
    }
    QVERIFY2(chinese >= 3 && ascii >= 2, qPrintable(QString("chinese %1, ascii %2").arg(chinese).arg(ascii)));
    QVERIFY(masks.size() >= 5);
    QVERIFY(enabled >= 3 && enabled < ChannelCount);
    QVERIFY(numbers.size() >= 4);
}

// The tool's link gathers by 100 ms of quiet and checks head and op code:
// a paced answer must come through it whole.
void SimQueriesTest::frameLinkTakesTheAnswers()
{
    FrameLink link;
    link.InitFrameHead();
    QVERIFY(link.port()->open(sim->path()).ok());
    bool connected = false;
    link.setHandshakeHook([&] { connected = true; });
    rsp::MsgV msgV{};
    link.setHandler(Cmd::MsgV, [&] {
        msgV = rsp::msgV(link.rxFrame());
        return true;
    });
    link.SendFrame(req::Query(link.TxBuf, Cmd::Alarm));
    QTRY_VERIFY_WITH_TIMEOUT(connected, 3000);
    link.SendFrame(req::Query(link.TxBuf, Cmd::MsgV));
    QTRY_COMPARE_WITH_TIMEOUT(msgV.levels, quint8(0x0A), 3000);
    QCOMPARE(msgV.thresholds[7], quint8(253));
}

QTEST_GUILESS_MAIN(SimQueriesTest)
#include "test_sim_queries.moc"
