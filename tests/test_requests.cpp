// Every request builder, byte for byte, with its last index.
#include "protocol/requests.h"

#include <QTest>
#include <functional>

using namespace kx51;

namespace {
using Build = std::function<std::optional<quint8>(FrameBuffer &)>;

QByteArray sent(const FrameBuffer &tx, quint8 last)
{
    return QByteArray(reinterpret_cast<const char *>(tx.data()), last + 1);
}

QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }
}  // namespace

Q_DECLARE_METATYPE(Build)

class RequestsTest : public QObject {
    Q_OBJECT
private slots:
    void frames_data();
    void frames();
    void refusedArguments();
    void staleBytesAboveTheLastIndexStay();
};

void RequestsTest::frames_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<QByteArray>("expected");
    const char *head = "1F2F3F4F5F6F7F8F";
    auto row = [&](const char *name, Build b, const QByteArray &tail) {
        QTest::newRow(name) << b << hex(head) + hex(tail);
    };
    row("probe / Alarm query", [](FrameBuffer &t) { return req::Query(t, Cmd::Alarm); }, "03 03");
    row("PWS query", [](FrameBuffer &t) { return req::Query(t, Cmd::PWS); }, "01 03");
    row("MsgV query", [](FrameBuffer &t) { return req::Query(t, Cmd::MsgV); }, "06 03");
    row("OpenChSend query", [](FrameBuffer &t) { return req::Query(t, Cmd::OpenChSend); }, "07 03");
    row("WndCft query", [](FrameBuffer &t) { return req::Query(t, Cmd::WndCft); }, "0A 03");
    row("SoftVer query", [](FrameBuffer &t) { return req::Query(t, Cmd::SoftVer); }, "0B 03");
    row("IORead query", [](FrameBuffer &t) { return req::Query(t, Cmd::IORead); }, "0C 03");
    row("TimeDelayRead query", [](FrameBuffer &t) { return req::Query(t, Cmd::TimeDelayRead); }, "0D 03");
    row("ADRead carries op 1", [](FrameBuffer &t) { return req::ADRead(t); }, "09 01");
    row("FactoryReset is nine bytes", [](FrameBuffer &t) { return req::FactoryReset(t); }, "00");
    row("TelNum query slot 1", [](FrameBuffer &t) { return req::TelNumQuery(t, "1"); }, "02 03 30");
    row("TelNum query slot 11", [](FrameBuffer &t) { return req::TelNumQuery(t, "11"); }, "02 03 41");
    row("TelNum query slot 16", [](FrameBuffer &t) { return req::TelNumQuery(t, "16"); }, "02 03 46");
    row("AlarmMsg query C", [](FrameBuffer &t) { return req::AlarmMsgQuery(t, 'C'); }, "04 03 43");
    row("MsgSend query 1", [](FrameBuffer &t) { return req::MsgSendQuery(t, '1'); }, "05 03 31");
    row("relay 2 off", [](FrameBuffer &t) { return req::RelayCtrl(t, "2Q"); }, "08 32 51");
    row("relay 1 on", [](FrameBuffer &t) { return req::RelayCtrl(t, "1_"); }, "08 31 5F");
    row("PWS set ASCII", [](FrameBuffer &t) { return req::PwsSet(t, "ab"); }, "01 01 0061 0062");
    row("PWS set Chinese", [](FrameBuffer &t) { return req::PwsSet(t, QString::fromUtf8("高低")); },
        "01 01 9AD8 4F4E");
    row("TelNum set slot 16", [](FrameBuffer &t) { return req::TelNumSet(t, "F13500000000"); },
        "02 01 46 3133353030303030303030");
    row("Alarm set 3/5", [](FrameBuffer &t) { return req::AlarmSet(t, "305"); }, "03 01 33 30 35");
    row("Alarm set 15/255", [](FrameBuffer &t) { return req::AlarmSet(t, "FFF"); }, "03 01 46 46 46");
    row("AlarmMsg set C empty", [](FrameBuffer &t) { return req::AlarmMsgSet(t, "C"); },
        "04 01 43 14 " + QByteArray("0020").repeated(20));
    row("AlarmMsg set keeps only 20 characters",
        [](FrameBuffer &t) { return req::AlarmMsgSet(t, QString::fromUtf8("1报警ABCDEFGHIJKLMNOPQRSTUVW")); },
        "04 01 31 14 62A58B66004100420043004400450046004700480049004A004B004C004D004E004F005000510052");
    row("MsgSend set ch0 numbers 1+16 relay 2", [](FrameBuffer &t) { return req::MsgSendSet(t, "1800102"); },
        "05 01 31 80 01 02");
    row("MsgV set DI1+DI3 high, AI1高 2.5 V",
        [](FrameBuffer &t) { return req::MsgVSet(t, "052500000000000000"); },
        "06 01 303532353030303030303030303030303030");
    row("OpenChSend set mask 0x801, low byte first", [](FrameBuffer &t) { return req::OpenChSet(t, "0801"); },
        "07 01 30 31 30 38");
    row("WndCft set 2.0 V", [](FrameBuffer &t) { return req::WndCftSet(t, 51); }, "0A 01 33");
    row("TimeDelay set 30 s", [](FrameBuffer &t) { return req::TimeDelaySet(t, 30); }, "0D 01 1E");
}

void RequestsTest::frames()
{
    QFETCH(Build, build);
    QFETCH(QByteArray, expected);
    FrameBuffer tx{};
    req::InitFrameHead(tx);
    const auto last = build(tx);
    QVERIFY(last.has_value());
    QCOMPARE(int(*last), expected.size() - 1);
    QCOMPARE(sent(tx, *last).toHex(' '), expected.toHex(' '));
}

void RequestsTest::refusedArguments()
{
    FrameBuffer tx{};
    req::InitFrameHead(tx);
    const FrameBuffer before = tx;
    QVERIFY(!req::PwsSet(tx, "a"));
    QVERIFY(!req::PwsSet(tx, "abc"));
    QVERIFY(!req::TelNumSet(tx, "81350000000"));
    QVERIFY(!req::AlarmSet(tx, "35"));
    QVERIFY(tx == before);
}

void RequestsTest::staleBytesAboveTheLastIndexStay()
{
    FrameBuffer tx{};
    req::InitFrameHead(tx);
    req::AlarmMsgSet(tx, "1abc");
    const quint8 last = req::Query(tx, Cmd::Alarm);
    QCOMPARE(int(last), 9);
    QCOMPARE(int(tx[10]), int('1'));  // left over from the longer request
    QCOMPARE(int(tx[11]), 20);
}

QTEST_GUILESS_MAIN(RequestsTest)
#include "test_requests.moc"
