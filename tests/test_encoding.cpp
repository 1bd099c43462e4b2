// The value encodings on the wire (analog bytes, the window coefficient's
// byte), and the sheet's texts read as values. The set requests' payloads
// are checked byte for byte in test_requests.
#include "core/model/module_config.h"
#include "core/model/text_values.h"
#include "core/protocol/codes.h"

#include <QTest>

using namespace kx51;

// Checks the value conversions used for sending and reading a configuration: volt texts to tenths,
// tenths to and from analog bytes, tenths to the window coefficient's byte, texts to whole values,
// and ticked number boxes to a bit mask. Each data function feeds rows to the test function of the
// same name.
class EncodingTest : public QObject {
    Q_OBJECT
private slots:
    void tenthsOfTexts_data();
    void tenthsOfTexts();
    void analogBytesAndTenths();
    void wndCft_data();
    void wndCft();
    void wholeValues_data();
    void wholeValues();
    void numberMaskFromBoxes();
};

void EncodingTest::tenthsOfTexts_data()
{
    QTest::addColumn<QString>("volts");
    QTest::addColumn<QString>("tenths");  // empty: no value
    QTest::newRow("no decimal") << "5" << "50";
    QTest::newRow("below one") << "0.7" << "07";
    // 2.3 times ten in binary floating point falls just below 23, so truncating would give 22; the
    // row expects 23.
    QTest::newRow("2.3 rounds, never truncates") << "2.3" << "23";
    QTest::newRow("all the decimals that fit") << "9.9" << "99";
    QTest::newRow("trailing point") << "4." << "40";
    QTest::newRow("lone point") << "." << "";
    QTest::newRow("two points") << "1.." << "";
    QTest::newRow("empty") << "" << "";
    // Only ASCII digits count, so the full-width five gives no value.
    QTest::newRow("full-width digit") << QString::fromUtf8("５") << "";
    QTest::newRow("above 9.9") << "10" << "";
    // A text far beyond the range gives no value rather than a wrapped or clamped number.
    QTest::newRow("nineteen digits") << "1234567890123456789" << "";
}

void EncodingTest::tenthsOfTexts()
{
    QFETCH(QString, volts);
    QFETCH(QString, tenths);
    const auto got = tenthsValue(volts, 0, 99);
    // An empty expected text stands for no value, and padding to two digits lets 7 compare as
    // "07".
    QCOMPARE(got ? QString::number(*got).rightJustified(2, '0') : QString(), tenths);
}

void EncodingTest::analogBytesAndTenths()
{
    // A threshold set in tenths is kept as a byte and reads back the same.
    for (int t = 0; t <= 99; ++t)
        QCOMPARE(tenthsFromAnalogByte(analogByteFromTenths(t)), t);
    QCOMPARE(int(analogByteFromTenths(100)), 255);
    QCOMPARE(tenthsFromAnalogByte(255), 100);  // shows 10.0
    // 64 × 100 / 255 ≈ 25.1, which gives 25.
    QCOMPARE(tenthsFromAnalogByte(64), 25);
    QCOMPARE(tenthsFromAnalogByte(32), 13);  // 1.25 rounds up, as "0.0" shows it
    QCOMPARE(analogText(32), QString("1.3"));
}

void EncodingTest::wndCft_data()
{
    QTest::addColumn<int>("tenths");
    QTest::addColumn<int>("byte");
    QTest::newRow("2.0") << 20 << 51;
    // Every row fits tenths × 2.55 rounded to the nearest whole number, with ties going up: 10 ×
    // 2.55 = 25.5 gives 26, and 15 × 2.55 = 38.25 gives 38.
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
    // Unlike the coefficient's byte, whole values round a tie to the even number: 2.5 gives 2 and
    // 3.5 gives 4.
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

void EncodingTest::numberMaskFromBoxes()
{
    std::array<bool, 16> ticked{};
    ticked[0] = ticked[15] = true;  // numbers 1 and 16
    // Number n sets bit n − 1, so numbers 1 and 16 give 0x0001 | 0x8000.
    QCOMPARE(numberMask(ticked), quint16(0x8001));
    std::array<bool, 16> firstEight{};
    for (int n = 0; n < 8; ++n)
        firstEight[n] = true;
    QCOMPARE(numberMask(firstEight), quint16(0x00FF));
}

QTEST_GUILESS_MAIN(EncodingTest)
#include "test_encoding.moc"
