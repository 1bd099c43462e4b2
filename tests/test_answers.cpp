// Which frames are answers, and the answers read at their fixed offsets.
#include "core/protocol/answers.h"
#include "core/protocol/codec.h"
#include "core/protocol/codes.h"

#include <QTest>

using namespace kx51;

namespace {
// The eight head bytes every answer starts with; rows build on them so that each can change only
// the command, op code or payload.
const QByteArray Head = QByteArray::fromHex("1F2F3F4F5F6F7F8F");

// Spaces are removed before decoding, so rows can group bytes as they like.
QByteArray bytes(const QByteArray &hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

// A whole answer: head, command, op 3, the payload given, zeros to its length.
QByteArray answer(quint8 cmd, const QByteArray &payloadHex)
{
    QByteArray frame = Head + char(cmd) + char(3) + bytes(payloadHex);
    // Pads only when rsp::answerLength knows the command and the frame is shorter. A longer frame
    // stays as built, and a command with no length gets no padding. For example, answer(4, "31")
    // is 11 bytes and grows to 53.
    if (const auto length = rsp::answerLength(cmd); length && frame.size() < *length)
        frame.append(*length - frame.size(), '\0');
    return frame;
}
codec::Answer read(const QByteArray &frame)
{
    const auto a = codec::readAnswer(frame);
    // qFatal ends the whole test run, so a frame the codec refuses stops every later test instead
    // of failing one row.
    if (!a)
        qFatal("not an answer: %s", frame.toHex(' ').constData());
    return *a;
}
}  // namespace

// QTest runs these slots, and each *_data slot feeds the slot of the same name, row by row.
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
    // What hasAnswerHead must return. The rows show it true for the head, any command byte and op
    // 3, even when the frame is too short to accept. It is false for op 1, a wrong or displaced
    // head, or the head alone.
    QTest::addColumn<bool>("probeAnswer");
    QTest::newRow("alarm, whole") << Head + bytes("03 03 03 05") << 3 << true;
    QTest::newRow("probe answer without payload") << Head + bytes("03 03") << -1 << true;
    QTest::newRow("alarm text, 53 bytes") << answer(4, "31") << 4 << true;
    // At 52 bytes the frame is one short of the command's fixed length, and it is refused even
    // though every byte before the cut is right.
    QTest::newRow("alarm text cut to 52") << answer(4, "31").chopped(1) << -1 << true;
    QTest::newRow("relays cut after the channel") << Head + bytes("05 03 31") << -1 << true;
    // Bytes after a whole answer don't stop it being accepted; the first answer, command 10, is
    // the one reported.
    QTest::newRow("two answers in one burst") << answer(10, "33") + answer(13, "1E") << 10 << true;
    QTest::newRow("op code 1") << Head + bytes("0A 01 33") << -1 << false;
    QTest::newRow("head wrong") << bytes("1F2F3F4F5F6F7F7F 0A 03 33") << -1 << false;
    // One leading byte moves the head off offset 0, and neither check finds it there.
    QTest::newRow("noise before the head") << bytes("00") + answer(10, "33") << -1 << false;
    // Commands 0, 8 and 14 are not accepted as answers even with op 3 and payload bytes, yet the
    // head check still passes.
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
    // -1 stands for "no command", so one int column covers both outcomes.
    QCOMPARE(cmd ? int(*cmd) : -1, command);
    QCOMPARE(rsp::hasAnswerHead(frame), probeAnswer);
}

void ResponsesTest::analogText_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("text");
    // The rows pin the text for chosen bytes at one decimal: 51 and 52 both give 2.0, while 53
    // already gives 2.1.
    QTest::newRow("0") << 0 << "0.0";
    QTest::newRow("51") << 51 << "2.0";
    QTest::newRow("52") << 52 << "2.0";
    QTest::newRow("53") << 53 << "2.1";
    QTest::newRow("64") << 64 << "2.5";
    QTest::newRow("tie 32 = 1.25 rounds up") << 32 << "1.3";
    QTest::newRow("254") << 254 << "9.9";
    // 255 is the only byte here whose text needs four characters; 254 still gives 9.9.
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
    // Each payload is a slot code followed by six digit bytes, and each expected text has eleven
    // digits. 'F' is SlotCode(16), whose phone is read at index 15, the answer's selector.
    QTest::newRow("slot F") << QByteArray("46 01 35 00 00 00 00") << "13500000000";
    // The first digit byte 0x13 gives only the digit 1; the other five bytes give two digits each,
    // high nibble first.
    QTest::newRow("high nibble first digit") << QByteArray("30 13 81 23 45 67 89") << "18123456789";
    QTest::newRow("zero first digit") << QByteArray("30 00 35 07 00 00 00") << "03507000000";
}

void ResponsesTest::telNumDigits()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, digits);
    // The phone is looked up by the answer's selector, so a wrongly read selector compares another
    // slot's phone.
    const codec::Answer a = read(answer(2, payload));
    QCOMPARE(a.values.phones[a.selector], digits);
}

void ResponsesTest::layouts()
{
    // Each password character is a two-byte unit, high byte first: 0x0061 0x0062 gives "ab", and
    // the second row shows that units above 0xFF come through as well.
    QCOMPARE(read(answer(1, "0061 0062")).password, QString("ab"));
    QCOMPARE(read(answer(1, "9AD8 4F4E")).password, QString::fromUtf8("高低"));

    // Count, then interval, one byte each: 0x03 is 3 and 0x3C is 60.
    auto a = read(answer(3, "03 3C"));
    QCOMPARE(a.values.alarmCount, 3);
    QCOMPARE(a.values.alarmInterval, 60);

    // Selector 0x31 is ChannelCode(0). The next two bytes form the numbers mask, high byte first
    // (0x8001), and the last byte is the relay.
    a = read(answer(5, "31 80 01 02"));
    QCOMPARE(a.selector, 0);
    QCOMPARE(a.values.channels[0].numbers, quint16(0x8001));
    QCOMPARE(a.values.channels[0].relay, 2);
    // Only the selected channel's relay and numbers are marked as carried.
    QCOMPARE(a.fields, FieldSet({{FieldKind::Relay, 0}, {FieldKind::Numbers, 0}}));
    // A relay byte above 3 is carried as it came: it names no list entry.
    QCOMPARE(read(answer(5, "31 80 01 07")).values.channels[0].relay, 7);
    QVERIFY(read(answer(5, "44 80 01 02")).fields.isEmpty());  // "D" names no channel

    // A level mask byte comes first, then eight threshold bytes for channels 4 to 11 in order;
    // thresholds are in tenths of a volt.
    a = read(answer(6, "0A 33 40 00 FF 01 02 03 04"));
    QCOMPARE(levelMask(a.values), quint8(0x0A));
    QCOMPARE(a.values.channels[4].threshold, 20);   // 0x33
    QCOMPARE(a.values.channels[6].threshold, 0);
    QCOMPARE(a.values.channels[7].threshold, 100);  // 0xFF shows 10.0
    QCOMPARE(a.values.channels[11].threshold, 2);   // 0x04

    // Enable bytes as they came: 2 is the greyed third state.
    a = read(answer(7, "01 00 02 01 00 00 00 00 00 00 00 01"));
    QCOMPARE(a.enableBytes[0], quint8(1));
    QCOMPARE(a.enableBytes[2], quint8(2));
    QCOMPARE(a.enableBytes[3], quint8(1));
    QCOMPARE(a.enableBytes[11], quint8(1));
    QCOMPARE(a.enableBytes[1], quint8(0));
    // The mask counts both 1 and 2 as set. Bytes 0, 2, 3 and 11 give 0x001 + 0x004 + 0x008 + 0x800
    // = 0x80D.
    QCOMPARE(enableMask(a.values), quint16(0x80D));

    QCOMPARE(read(answer(11, "56 31 2E 32 2E 30")).facts.firmware, QString("V1.2.0"));
    // Any nonzero input byte reads as true, 0xFF included.
    QCOMPARE(read(answer(12, "00 01 FF 00")).facts.digitalInputs, (std::array<bool, 4>{false, true, true, false}));
    // Analog inputs use the same tenths as thresholds: 0x33 is 20, 0x40 is 25 and 0xFF is 100.
    QCOMPARE(read(answer(9, "00 33 40 FF")).facts.analogInputs, (std::array<int, 4>{0, 20, 25, 100}));
    // 0x34 (52) gives 20, the same 2.0 V that analogText shows for 52.
    QCOMPARE(read(answer(10, "34")).values.windowCoefficient, 20);
    // The delay byte is kept as it is: 0x1E is 30.
    QCOMPARE(read(answer(13, "1E")).values.debounceDelay, 30);
}

void ResponsesTest::alarmTextStopsAtFirstCodeZero()
{
    // Twenty spaces and a code 0: the box shows the twenty spaces; the
    // configuration keeps no trailing space.
    QByteArray payload = "43";
    for (int i = 0; i < 20; ++i)
        payload += " 0020";
    payload += " 0000";
    auto a = read(answer(4, payload));
    QCOMPARE(a.selector, 11);
    // a.text holds all 21 units read from the frame, the code 0 included.
    QCOMPARE(a.text.size(), 21);
    QCOMPARE(a.shownText(), QString(20, ' '));
    QCOMPARE(a.values.channels[11].text, QString());

    // Units after the first code 0 (here 0x0041) reach neither the shown text nor the
    // configuration; answer() fills the rest of the 21 units with zeros.
    a = read(answer(4, "31 62A5 8B66 0000 0041"));
    QCOMPARE(a.shownText(), QString::fromUtf8("报警"));
    QCOMPARE(a.values.channels[0].text, QString::fromUtf8("报警"));
}

void ResponsesTest::selectors()
{
    // Channel codes run '1' to '9', then 'A' to 'C', for indices 0 to 11. Slot codes start at '0'
    // for slot 1 and run to 'F' for slot 16.
    QCOMPARE(ChannelCode(0), QChar('1'));
    QCOMPARE(ChannelCode(8), QChar('9'));
    QCOMPARE(ChannelCode(9), QChar('A'));
    QCOMPARE(ChannelCode(11), QChar('C'));
    QCOMPARE(SlotCode(1), QChar('0'));
    QCOMPARE(SlotCode(10), QChar('9'));
    QCOMPARE(SlotCode(11), QChar('A'));
    QCOMPARE(SlotCode(16), QChar('F'));
    // Every valid code maps back to the index or slot it came from.
    for (int ch = 0; ch < 12; ++ch)
        QCOMPARE(channelFromCode(quint8(ChannelCode(ch).unicode())), std::optional<int>(ch));
    for (int slot = 1; slot <= 16; ++slot)
        QCOMPARE(slotFromCode(quint8(SlotCode(slot).unicode())), std::optional<int>(slot));
    // Codes outside each range give no value, and so do lower-case letters for slots.
    QVERIFY(!channelFromCode('D'));
    QVERIFY(!channelFromCode('0'));
    QVERIFY(!slotFromCode('a'));
    QVERIFY(!slotFromCode('G'));
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(ResponsesTest)
#include "test_answers.moc"
