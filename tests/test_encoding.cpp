// Payload texts and bytes of the set requests, and the sheet's texts read
// as values.
#include "core/protocol/codes.h"
#include "core/protocol/encoding.h"

#include <QTest>

using namespace kx51;
using namespace kx51::enc;

class EncodingTest : public QObject {
    Q_OBJECT
private slots:
    void hex2();
    void countInterval();
    void numberMaskAndMsgSend();
    void msgV();
    void tenthsOfTexts_data();
    void tenthsOfTexts();
    void analogBytesAndTenths();
    void openCh();
    void wndCft_data();
    void wndCft();
    void wholeValues_data();
    void wholeValues();
    void texts();
};

void EncodingTest::hex2()
{
    QCOMPARE(Hex2(0), QString("00"));
    QCOMPARE(Hex2(9), QString("09"));
    QCOMPARE(Hex2(10), QString("0A"));
    QCOMPARE(Hex2(60), QString("3C"));
    QCOMPARE(Hex2(171), QString("AB"));
    QCOMPARE(Hex2(255), QString("FF"));
}

void EncodingTest::countInterval()
{
    QCOMPARE(CountIntervalText(3, 5), QString("305"));
    QCOMPARE(CountIntervalText(15, 255), QString("FFF"));
    QCOMPARE(CountIntervalText(10, 60), QString("A3C"));
    QCOMPARE(CountIntervalText(3, 60), QString("33C"));
}

void EncodingTest::numberMaskAndMsgSend()
{
    std::array<bool, 16> ticked{};
    ticked[0] = ticked[15] = true;  // numbers 1 and 16
    const NumberMask m = CalcNumberMask(ticked);
    QCOMPARE(int(m.hi), 128);
    QCOMPARE(int(m.lo), 1);
    QCOMPARE(MsgSendText(3, m, 2), QString("4800102"));

    std::array<bool, 16> firstEight{};
    for (int n = 0; n < 8; ++n)
        firstEight[n] = true;
    QCOMPARE(MsgSendText(11, CalcNumberMask(firstEight), 0), QString("C00FF00"));
    QCOMPARE(splitNumberMask(0x8001).hi, quint8(128));
    QCOMPARE(splitNumberMask(0x8001).lo, quint8(1));
}

void EncodingTest::msgV()
{
    const std::array<int, 8> t{35, 40, 5, 99, 0, 12, 20, 1};
    QCOMPARE(MsgVText(5, t), QString("053540059900122001"));
}

void EncodingTest::tenthsOfTexts_data()
{
    QTest::addColumn<QString>("volts");
    QTest::addColumn<QString>("tenths");  // empty: no value
    QTest::newRow("no decimal") << "5" << "50";
    QTest::newRow("below one") << "0.7" << "07";
    QTest::newRow("2.3 rounds, never truncates") << "2.3" << "23";
    QTest::newRow("all the decimals that fit") << "9.9" << "99";
    QTest::newRow("trailing point") << "4." << "40";
    QTest::newRow("lone point") << "." << "";
    QTest::newRow("two points") << "1.." << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("full-width digit") << QString::fromUtf8("５") << "";
    QTest::newRow("above 9.9") << "10" << "";
    QTest::newRow("nineteen digits") << "1234567890123456789" << "";
}

void EncodingTest::tenthsOfTexts()
{
    QFETCH(QString, volts);
    QFETCH(QString, tenths);
    const auto got = tenthsValue(volts, 0, 99);
    QCOMPARE(got ? QString::number(*got).rightJustified(2, '0') : QString(), tenths);
}

void EncodingTest::analogBytesAndTenths()
{
    // A threshold set in tenths is kept as a byte and reads back the same.
    for (int t = 0; t <= 99; ++t)
        QCOMPARE(tenthsFromAnalogByte(analogByteFromTenths(t)), t);
    QCOMPARE(int(analogByteFromTenths(100)), 255);
    QCOMPARE(tenthsFromAnalogByte(255), 100);  // shows 10.0
    QCOMPARE(tenthsFromAnalogByte(64), 25);
    QCOMPARE(tenthsFromAnalogByte(32), 13);  // 1.25 rounds up, as "0.0" shows it
    QCOMPARE(analogText(32), QString("1.3"));
}

void EncodingTest::openCh()
{
    QCOMPARE(OpenChText(2049), QString("0801"));
    QCOMPARE(OpenChText(4095), QString("0FFF"));
    QCOMPARE(OpenChText(0), QString("0000"));
}

void EncodingTest::wndCft_data()
{
    QTest::addColumn<int>("tenths");
    QTest::addColumn<int>("byte");
    QTest::newRow("2.0") << 20 << 51;
    QTest::newRow("1.0 tie") << 10 << 26;
    QTest::newRow("0.5") << 5 << 13;
    QTest::newRow("0.1") << 1 << 3;
    QTest::newRow("1.5") << 15 << 38;
    QTest::newRow("0") << 0 << 0;
}

void EncodingTest::wndCft()
{
    QFETCH(int, tenths);
    QFETCH(int, byte);
    QCOMPARE(int(WndCftByte(tenths)), byte);
}

void EncodingTest::wholeValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");  // -1: no value
    QTest::newRow("30") << "30" << 30;
    QTest::newRow("2.5 to even") << "2.5" << 2;
    QTest::newRow("3.5 to even") << "3.5" << 4;
    QTest::newRow("255") << "255" << 255;
    QTest::newRow("256 is out of range") << "256" << -1;
    QTest::newRow("lone point") << "." << -1;
    QTest::newRow("letters") << "x" << -1;
    QTest::newRow("twenty digits") << "12345678901234567890" << -1;
}

void EncodingTest::wholeValues()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(wholeValue(text, 0, 255).value_or(-1), value);
}

void EncodingTest::texts()
{
    QCOMPARE(TelNumText(16, "13500000000"), QString("F13500000000"));
    QCOMPARE(TelNumText(1, "13500000000"), QString("013500000000"));
    QCOMPARE(AlarmMsgText(11, QString::fromUtf8("温度高")), QString::fromUtf8("C温度高"));
}

QTEST_GUILESS_MAIN(EncodingTest)
#include "test_encoding.moc"
