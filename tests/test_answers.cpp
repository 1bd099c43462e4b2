// Which frames are answers, and the answer decoders at their fixed offsets.
#include "core/protocol/answers.h"
#include "core/protocol/codes.h"

#include <QTest>

using namespace kx51;

namespace {
const QByteArray Head = QByteArray::fromHex("1F2F3F4F5F6F7F8F");

QByteArray bytes(const QByteArray &hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

// A whole answer: head, command, op 3, the payload given, zeros to its length.
QByteArray answer(quint8 cmd, const QByteArray &payloadHex)
{
    QByteArray frame = Head + char(cmd) + char(3) + bytes(payloadHex);
    if (const auto length = rsp::answerLength(cmd); length && frame.size() < *length)
        frame.append(*length - frame.size(), '\0');
    return frame;
}
rsp::Rx view(const QByteArray &frame) { return rsp::Rx(frame); }
}  // namespace

class ResponsesTest : public QObject {
    Q_OBJECT
private slots:
    void acceptance_data();
    void acceptance();
    void analogText_data();
    void analogText();
    void telNumDigits_data();
    void telNumDigits();
    void layouts();
    void alarmTextStopsAtFirstCodeZero();
    void selectors();
};

void ResponsesTest::acceptance_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("command");  // -1: not an answer
    QTest::addColumn<bool>("probeAnswer");
    QTest::newRow("alarm, whole") << Head + bytes("03 03 03 05") << 3 << true;
    QTest::newRow("probe answer without payload") << Head + bytes("03 03") << -1 << true;
    QTest::newRow("alarm text, 53 bytes") << answer(4, "31") << 4 << true;
    QTest::newRow("alarm text cut to 52") << answer(4, "31").chopped(1) << -1 << true;
    QTest::newRow("relays cut after the channel") << Head + bytes("05 03 31") << -1 << true;
    QTest::newRow("two answers in one burst") << answer(10, "33") + answer(13, "1E") << 10 << true;
    QTest::newRow("op code 1") << Head + bytes("0A 01 33") << -1 << false;
    QTest::newRow("head wrong") << bytes("1F2F3F4F5F6F7F7F 0A 03 33") << -1 << false;
    QTest::newRow("noise before the head") << bytes("00") + answer(10, "33") << -1 << false;
    QTest::newRow("command 0") << Head + bytes("00 03 00 00 00 00") << -1 << true;
    QTest::newRow("command 8") << Head + bytes("08 03 31 5F 00 00") << -1 << true;
    QTest::newRow("command 14") << Head + bytes("0E 03 00 00 00 00") << -1 << true;
    QTest::newRow("head only") << Head << -1 << false;
}

void ResponsesTest::acceptance()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, command);
    QFETCH(bool, probeAnswer);
    const auto cmd = rsp::acceptedAnswer(frame);
    QCOMPARE(cmd ? int(*cmd) : -1, command);
    QCOMPARE(rsp::hasAnswerHead(frame), probeAnswer);
}

void ResponsesTest::analogText_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "0.0";
    QTest::newRow("51") << 51 << "2.0";
    QTest::newRow("52") << 52 << "2.0";
    QTest::newRow("53") << 53 << "2.1";
    QTest::newRow("64") << 64 << "2.5";
    QTest::newRow("tie 32 = 1.25 rounds up") << 32 << "1.3";
    QTest::newRow("254") << 254 << "9.9";
    QTest::newRow("255 is four characters") << 255 << "10.0";
}

void ResponsesTest::analogText()
{
    QFETCH(int, byte);
    QFETCH(QString, text);
    QCOMPARE(kx51::analogText(quint8(byte)), text);
}

void ResponsesTest::telNumDigits_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("digits");
    QTest::newRow("slot F") << QByteArray("46 01 35 00 00 00 00") << "13500000000";
    QTest::newRow("high nibble first digit") << QByteArray("30 13 81 23 45 67 89") << "18123456789";
    QTest::newRow("zero first digit") << QByteArray("30 00 35 07 00 00 00") << "03507000000";
}

void ResponsesTest::telNumDigits()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, digits);
    const auto rx = answer(2, payload);
    QCOMPARE(rsp::telNum(view(rx)).digits, digits);
}

void ResponsesTest::layouts()
{
    auto rx = answer(1, "0061 0062");
    QCOMPARE(rsp::Pws(view(rx)), QString("ab"));
    rx = answer(1, "9AD8 4F4E");
    QCOMPARE(rsp::Pws(view(rx)), QString::fromUtf8("高低"));

    rx = answer(3, "03 3C");
    QCOMPARE(int(rsp::alarm(view(rx)).count), 3);
    QCOMPARE(int(rsp::alarm(view(rx)).interval), 60);

    rx = answer(5, "31 80 01 02");
    const auto ms = rsp::msgSend(view(rx));
    QCOMPARE(int(ms.channelByte), '1');
    QCOMPARE(int(ms.maskHi), 0x80);
    QCOMPARE(int(ms.maskLo), 0x01);
    QCOMPARE(int(ms.relay), 2);

    rx = answer(6, "0A 33 40 00 FF 01 02 03 04");
    const auto mv = rsp::msgV(view(rx));
    QCOMPARE(int(mv.levels), 0x0A);
    QCOMPARE(int(mv.thresholds[0]), 0x33);
    QCOMPARE(int(mv.thresholds[7]), 0x04);

    rx = answer(7, "01 00 00 01 00 00 00 00 00 00 00 01");
    const auto on = rsp::openCh(view(rx));
    QCOMPARE(int(on[0]), 1);
    QCOMPARE(int(on[3]), 1);
    QCOMPARE(int(on[11]), 1);
    QCOMPARE(int(on[1]), 0);

    rx = answer(11, "56 31 2E 32 2E 30");
    QCOMPARE(rsp::softVer(view(rx)), QString("V1.2.0"));

    rx = answer(12, "00 01 FF 00");
    QCOMPARE(rsp::ioRead(view(rx))[2], quint8(0xFF));

    rx = answer(13, "1E");
    QCOMPARE(int(rsp::timeDelay(view(rx))), 30);
}

void ResponsesTest::alarmTextStopsAtFirstCodeZero()
{
    // Twenty spaces and a code 0: the box shows the twenty spaces.
    QByteArray payload = "43";
    for (int i = 0; i < 20; ++i)
        payload += " 0020";
    payload += " 0000";
    auto rx = answer(4, payload);
    const auto msg = rsp::alarmMsg(view(rx));
    QCOMPARE(int(msg.channelByte), 'C');
    QCOMPARE(msg.text.size(), 21);
    QCOMPARE(rsp::shownText(msg.text), QString(20, ' '));

    rx = answer(4, "31 62A5 8B66 0000 0041");
    QCOMPARE(rsp::shownText(rsp::alarmMsg(view(rx)).text), QString::fromUtf8("报警"));
}

void ResponsesTest::selectors()
{
    QCOMPARE(ChannelCode(0), QChar('1'));
    QCOMPARE(ChannelCode(8), QChar('9'));
    QCOMPARE(ChannelCode(9), QChar('A'));
    QCOMPARE(ChannelCode(11), QChar('C'));
    QCOMPARE(SlotCode(1), QChar('0'));
    QCOMPARE(SlotCode(10), QChar('9'));
    QCOMPARE(SlotCode(11), QChar('A'));
    QCOMPARE(SlotCode(16), QChar('F'));
    for (int ch = 0; ch < 12; ++ch)
        QCOMPARE(channelFromCode(quint8(ChannelCode(ch).unicode())), std::optional<int>(ch));
    for (int slot = 1; slot <= 16; ++slot)
        QCOMPARE(slotFromCode(quint8(SlotCode(slot).unicode())), std::optional<int>(slot));
    QVERIFY(!channelFromCode('D'));
    QVERIFY(!channelFromCode('0'));
    QVERIFY(!slotFromCode('a'));
    QVERIFY(!slotFromCode('G'));
}

QTEST_GUILESS_MAIN(ResponsesTest)
#include "test_answers.moc"
