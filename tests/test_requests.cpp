// Every request the tool builds, byte for byte, from typed values.
#include "core/protocol/codec.h"

#include <QTest>
#include <functional>

using namespace kx51;

namespace {
using Build = std::function<std::optional<QByteArray>()>;

// Spaces are stripped so that rows can write their bytes in groups.
QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// The set request of `cmd` for values set up by `fill`.
Build set(Cmd cmd, const std::function<void(ModuleConfig &)> &fill, int selector = -1)
{
    // The frame is built only when the test calls the Build, each time from a fresh default
    // ModuleConfig filled by fill. Selector -1 stands for commands that carry none.
    return [=] {
        ModuleConfig v;
        fill(v);
        return codec::setFrame(cmd, v, selector);
    };
}

Build countAndInterval(int count, int interval)
{
    // Count and interval go out as uppercase hex digits in ASCII. For 10 and 60: 10 becomes 'A'
    // (41), and 60 = 0x3C becomes '3' and 'C' (33 43).
    return set(Cmd::Alarm, [=](ModuleConfig &v) {
        v.alarmCount = count;
        v.alarmInterval = interval;
    });
}

Build text(int channel, const QString &t)
{
    // The channel index is both the field filled and the selector sent.
    return set(Cmd::AlarmMsg, [=](ModuleConfig &v) { v.channels[channel].text = t; }, channel);
}

Build relayRow(int channel, quint16 numbers, int relay)
{
    return set(Cmd::MsgSend, [=](ModuleConfig &v) {
        v.channels[channel].numbers = numbers;
        v.channels[channel].relay = relay;
    }, channel);
}

// high covers channels 0 to 3; tenths are the thresholds of channels 4 to 11, in tenths of a volt.
Build levels(const std::array<bool, 4> &high, const std::array<int, 8> &tenths)
{
    return set(Cmd::MsgV, [=](ModuleConfig &v) {
        for (int k = 0; k < 4; ++k)
            v.channels[k].highLevel = high[k];
        for (int k = 0; k < 8; ++k)
            v.channels[4 + k].threshold = tenths[k];
    });
}

Build enables(quint16 mask)
{
    return set(Cmd::OpenChSend, [=](ModuleConfig &v) {
        // Bit i of mask enables channel i.
        for (int i = 0; i < ChannelCount; ++i)
            v.channels[i].enabled = mask >> i & 1;
    });
}

Build phone(int slot, const QString &digits)
{
    // Slots are numbered from 1 here; the phone array and the selector count from 0.
    return set(Cmd::TelNum, [=](ModuleConfig &v) { v.phones[slot - 1] = digits; }, slot - 1);
}

QByteArray wide(const QString &text)
{
    // Each UTF-16 unit becomes two bytes, high byte first, the order alarm texts and passwords are
    // expected in.
    QByteArray bytes;
    for (QChar c : text)
        bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    return bytes;
}
}  // namespace

// Needed so QTest::addColumn can hold a Build.
Q_DECLARE_METATYPE(Build)

class RequestsTest : public QObject {
    Q_OBJECT
private slots:
    void frames_data();
    void frames();
    void refusedArguments();
};

void RequestsTest::frames_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<QByteArray>("expected");
    const char *head = "1F2F3F4F5F6F7F8F";
    // Every expected frame is the same eight-byte head followed by the row's tail.
    auto row = [&](const char *name, Build b, const QByteArray &tail) {
        QTest::newRow(name) << b << hex(head) + hex(tail);
    };
    auto query = [](Cmd cmd, int selector = -1) { return Build([=] { return codec::queryFrame(cmd, selector); }); };
    row("probe / Alarm query", query(Cmd::Alarm), "03 03");
    row("PWS query", query(Cmd::PWS), "01 03");
    row("MsgV query", query(Cmd::MsgV), "06 03");
    row("OpenChSend query", query(Cmd::OpenChSend), "07 03");
    row("WndCft query", query(Cmd::WndCft), "0A 03");
    row("SoftVer query", query(Cmd::SoftVer), "0B 03");
    row("IORead query", query(Cmd::IORead), "0C 03");
    row("TimeDelayRead query", query(Cmd::TimeDelayRead), "0D 03");
    row("ADRead carries op 1", query(Cmd::ADRead), "09 01");
    // Eight head bytes plus one.
    row("FactoryReset is nine bytes", [] { return codec::factoryResetFrame(); }, "00");
    // Selector indices 0, 10 and 15 go out as the ASCII hex digits '0', 'A' and 'F' (30, 41, 46).
    row("TelNum query slot 1", query(Cmd::TelNum, 0), "02 03 30");
    row("TelNum query slot 11", query(Cmd::TelNum, 10), "02 03 41");
    row("TelNum query slot 16", query(Cmd::TelNum, 15), "02 03 46");
    row("AlarmMsg query C", query(Cmd::AlarmMsg, 11), "04 03 43");
    row("MsgSend query 1", query(Cmd::MsgSend, 0), "05 03 31");
    row("relay 2 off", [] { return codec::relayFrame(2, false); }, "08 32 51");
    row("relay 1 on", [] { return codec::relayFrame(1, true); }, "08 31 5F");
    // Each password character goes out as two bytes, as wide() lays them out.
    row("PWS set ASCII", [] { return codec::passwordSetFrame("ab"); }, "01 01 0061 0062");
    row("PWS set Chinese", [] { return codec::passwordSetFrame(QString::fromUtf8("高低")); }, "01 01 9AD8 4F4E");

    // The set requests carry their values as ASCII digits where the module
    // wants text: hex digits, upper case, always two for a byte.
    row("TelNum set slot 16", phone(16, "13500000000"), "02 01 46 3133353030303030303030");
    row("TelNum set slot 1", phone(1, "13500000000"), "02 01 30 3133353030303030303030");
    row("Alarm set 3/5", countAndInterval(3, 5), "03 01 33 30 35");
    row("Alarm set 15/255", countAndInterval(15, 255), "03 01 46 46 46");
    row("Alarm set 10/60", countAndInterval(10, 60), "03 01 41 33 43");
    row("Alarm set 3/60", countAndInterval(3, 60), "03 01 33 33 43");
    row("interval 0 is 00", countAndInterval(3, 0), "03 01 33 30 30");
    row("interval 9 is 09", countAndInterval(3, 9), "03 01 33 30 39");
    row("interval 10 is 0A", countAndInterval(3, 10), "03 01 33 30 41");
    row("interval 171 is AB", countAndInterval(3, 171), "03 01 33 41 42");
    // An empty text is padded with 20 two-byte spaces.
    row("AlarmMsg set C empty", text(11, ""), "04 01 43 14 " + QByteArray("0020").repeated(20));
    // Twenty-two characters go in. The two Chinese ones and A to R make twenty, so S to W are
    // dropped.
    row("AlarmMsg set keeps only 20 characters", text(0, QString::fromUtf8("报警ABCDEFGHIJKLMNOPQRSTUVW")),
        "04 01 31 14 62A58B66004100420043004400450046004700480049004A004B004C004D004E004F005000510052");
    row("AlarmMsg set C 温度高", text(11, QString::fromUtf8("温度高")),
        "04 01 43 14 " + wide(QString::fromUtf8("温度高")).toHex() + QByteArray("0020").repeated(17));
    // Numbers 0x8001 go out as two raw bytes, high first, then the relay byte. Channel 0's
    // selector is '1', channel 3's is '4' and channel 11's is 'C'.
    row("MsgSend set ch0 numbers 1+16 relay 2", relayRow(0, 0x8001, 2), "05 01 31 80 01 02");
    row("MsgSend set DI4 numbers 1+16 relay 2", relayRow(3, 0x8001, 2), "05 01 34 80 01 02");
    row("MsgSend set AI4低 numbers 1 to 8, no relay", relayRow(11, 0x00FF, 0), "05 01 43 00 FF 00");
    row("MsgV set DI1+DI3 high, AI1高 2.5 V", levels({true, false, true, false}, {25, 0, 0, 0, 0, 0, 0, 0}),
        "06 01 303532353030303030303030303030303030");
    row("MsgV set levels 5, thresholds in channel order",
        levels({true, false, true, false}, {35, 40, 5, 99, 0, 12, 20, 1}), "06 01" + QByteArray("053540059900122001").toHex());
    // 0x801 splits into low byte 01 and high byte 08, sent as '0' '1' '0' '8'.
    row("OpenChSend set mask 0x801, low byte first", enables(0x801), "07 01 30 31 30 38");
    row("OpenChSend set all twelve", enables(0xFFF), "07 01 46 46 30 46");
    row("OpenChSend set none", enables(0), "07 01 30 30 30 30");
    row("WndCft set 2.0 V", set(Cmd::WndCft, [](ModuleConfig &v) { v.windowCoefficient = 20; }), "0A 01 33");
    // The delay goes out as one raw byte, 30 = 0x1E, not as digits.
    row("TimeDelay set 30 s", set(Cmd::TimeDelayRead, [](ModuleConfig &v) { v.debounceDelay = 30; }), "0D 01 1E");
    // Values beyond what a set request carries go out as the nearest it can.
    row("count above 15 as 15", countAndInterval(16, 300), "03 01 46 46 46");
    row("threshold above 9.9 as 9.9", levels({}, {100, 0, 0, 0, 0, 0, 0, 0}), "06 01" + QByteArray("009900000000000000").toHex());
    row("relay above 3 as 3", relayRow(0, 0, 7), "05 01 31 00 00 03");
    row("delay above 255 as 255", set(Cmd::TimeDelayRead, [](ModuleConfig &v) { v.debounceDelay = 300; }), "0D 01 FF");
}

void RequestsTest::frames()
{
    QFETCH(Build, build);
    QFETCH(QByteArray, expected);
    const auto frame = build();
    QVERIFY(frame.has_value());
    // Comparing spaced hex makes a mismatch print readable bytes.
    QCOMPARE(frame->toHex(' '), expected.toHex(' '));
}

void RequestsTest::refusedArguments()
{
    // One and three characters are refused, while "ab" above is built.
    QVERIFY(!codec::passwordSetFrame("a"));
    QVERIFY(!codec::passwordSetFrame("abc"));
    // Eleven digits build a frame; ten digits or a non-digit give none.
    QVERIFY(!phone(1, "1350000000")());   // ten digits
    QVERIFY(!phone(1, "1350000000x")());  // not all digits
    // Commands without a set request of the settings.
    QVERIFY(!set(Cmd::SoftVer, [](ModuleConfig &) {})());
    QVERIFY(!set(Cmd::PWS, [](ModuleConfig &) {})());
}

QTEST_GUILESS_MAIN(RequestsTest)
#include "test_requests.moc"
