// Payload texts and bytes of the set requests.
#include "write/encoding.h"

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
    void thresholdTenths_data();
    void thresholdTenths();
    void openCh();
    void wndCft_data();
    void wndCft();
    void timeDelay_data();
    void timeDelay();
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
    QCOMPARE(CountIntervalText("3", "5"), std::optional<QString>("305"));
    QCOMPARE(CountIntervalText("15", "255"), std::optional<QString>("FFF"));
    QCOMPARE(CountIntervalText("10", "60"), std::optional<QString>("A3C"));
    QCOMPARE(CountIntervalText("3", "60"), std::optional<QString>("33C"));
    QVERIFY(!CountIntervalText("", "5"));
    QVERIFY(!CountIntervalText("3", "x"));
    QVERIFY(!CountIntervalText("3", "256"));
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
}

void EncodingTest::msgV()
{
    const std::array<QString, 8> t{"3.5", "4.0", "0.5", "9.9", "0.0", "1.2", "2.0", "0.1"};
    QCOMPARE(MsgVText(5, t), std::optional<QString>("053540059900122001"));
    std::array<QString, 8> bad = t;
    bad[4] = ".";
    QVERIFY(!MsgVText(5, bad));
}

void EncodingTest::thresholdTenths_data()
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
}

void EncodingTest::thresholdTenths()
{
    QFETCH(QString, volts);
    QFETCH(QString, tenths);
    const auto got = ThresholdTenths(volts);
    QCOMPARE(got.value_or(QString()), tenths);
}

void EncodingTest::openCh()
{
    QCOMPARE(OpenChText(2049), QString("0801"));
    QCOMPARE(OpenChText(4095), QString("0FFF"));
    QCOMPARE(OpenChText(0), QString("0000"));
}

void EncodingTest::wndCft_data()
{
    QTest::addColumn<QString>("volts");
    QTest::addColumn<int>("byte");  // -1: no value
    QTest::newRow("2.0") << "2.0" << 51;
    QTest::newRow("1.0 tie") << "1.0" << 26;
    QTest::newRow("0.5") << "0.5" << 13;
    QTest::newRow("0.1") << "0.1" << 3;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("two points") << ".." << -1;
}

void EncodingTest::wndCft()
{
    QFETCH(QString, volts);
    QFETCH(int, byte);
    const auto got = WndCftByte(volts);
    QCOMPARE(got ? int(*got) : -1, byte);
}

void EncodingTest::timeDelay_data()
{
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<int>("byte");
    QTest::newRow("30") << "30" << 30;
    QTest::newRow("2.5 to even") << "2.5" << 2;
    QTest::newRow("3.5 to even") << "3.5" << 4;
    QTest::newRow("255") << "255" << 255;
    QTest::newRow("lone point") << "." << -1;
}

void EncodingTest::timeDelay()
{
    QFETCH(QString, seconds);
    QFETCH(int, byte);
    const auto got = TimeDelayByte(seconds);
    QCOMPARE(got ? int(*got) : -1, byte);
}

void EncodingTest::texts()
{
    QCOMPARE(TelNumText(16, "13500000000"), QString("F13500000000"));
    QCOMPARE(TelNumText(1, "13500000000"), QString("013500000000"));
    QCOMPARE(AlarmMsgText(11, QString::fromUtf8("温度高")), QString::fromUtf8("C温度高"));
}

QTEST_GUILESS_MAIN(EncodingTest)
#include "test_encoding.moc"
