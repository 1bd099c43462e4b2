// Every request builder, byte for byte.
#include "core/protocol/requests.h"

#include <QTest>
#include <functional>

using namespace kx51;

namespace {
using Build = std::function<std::optional<QByteArray>()>;

QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }
}  // namespace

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
    auto row = [&](const char *name, Build b, const QByteArray &tail) {
        QTest::newRow(name) << b << hex(head) + hex(tail);
    };
    row("probe / Alarm query", [] { return req::Query(Cmd::Alarm); }, "03 03");
    row("PWS query", [] { return req::Query(Cmd::PWS); }, "01 03");
    row("MsgV query", [] { return req::Query(Cmd::MsgV); }, "06 03");
    row("OpenChSend query", [] { return req::Query(Cmd::OpenChSend); }, "07 03");
    row("WndCft query", [] { return req::Query(Cmd::WndCft); }, "0A 03");
    row("SoftVer query", [] { return req::Query(Cmd::SoftVer); }, "0B 03");
    row("IORead query", [] { return req::Query(Cmd::IORead); }, "0C 03");
    row("TimeDelayRead query", [] { return req::Query(Cmd::TimeDelayRead); }, "0D 03");
    row("ADRead carries op 1", [] { return req::ADRead(); }, "09 01");
    row("FactoryReset is nine bytes", [] { return req::FactoryReset(); }, "00");
    row("TelNum query slot 1", [] { return req::TelNumQuery("1"); }, "02 03 30");
    row("TelNum query slot 11", [] { return req::TelNumQuery("11"); }, "02 03 41");
    row("TelNum query slot 16", [] { return req::TelNumQuery("16"); }, "02 03 46");
    row("AlarmMsg query C", [] { return req::AlarmMsgQuery('C'); }, "04 03 43");
    row("MsgSend query 1", [] { return req::MsgSendQuery('1'); }, "05 03 31");
    row("relay 2 off", [] { return req::RelayCtrl("2Q"); }, "08 32 51");
    row("relay 1 on", [] { return req::RelayCtrl("1_"); }, "08 31 5F");
    row("PWS set ASCII", [] { return req::PwsSet("ab"); }, "01 01 0061 0062");
    row("PWS set Chinese", [] { return req::PwsSet(QString::fromUtf8("高低")); },
        "01 01 9AD8 4F4E");
    row("TelNum set slot 16", [] { return req::TelNumSet("F13500000000"); },
        "02 01 46 3133353030303030303030");
    row("Alarm set 3/5", [] { return req::AlarmSet("305"); }, "03 01 33 30 35");
    row("Alarm set 15/255", [] { return req::AlarmSet("FFF"); }, "03 01 46 46 46");
    row("AlarmMsg set C empty", [] { return req::AlarmMsgSet("C"); },
        "04 01 43 14 " + QByteArray("0020").repeated(20));
    row("AlarmMsg set keeps only 20 characters",
        [] { return req::AlarmMsgSet(QString::fromUtf8("1报警ABCDEFGHIJKLMNOPQRSTUVW")); },
        "04 01 31 14 62A58B66004100420043004400450046004700480049004A004B004C004D004E004F005000510052");
    row("MsgSend set ch0 numbers 1+16 relay 2", [] { return req::MsgSendSet("1800102"); },
        "05 01 31 80 01 02");
    row("MsgV set DI1+DI3 high, AI1高 2.5 V",
        [] { return req::MsgVSet("052500000000000000"); },
        "06 01 303532353030303030303030303030303030");
    row("OpenChSend set mask 0x801, low byte first", [] { return req::OpenChSet("0801"); },
        "07 01 30 31 30 38");
    row("WndCft set 2.0 V", [] { return req::WndCftSet(51); }, "0A 01 33");
    row("TimeDelay set 30 s", [] { return req::TimeDelaySet(30); }, "0D 01 1E");
}

void RequestsTest::frames()
{
    QFETCH(Build, build);
    QFETCH(QByteArray, expected);
    const auto frame = build();
    QVERIFY(frame.has_value());
    QCOMPARE(frame->toHex(' '), expected.toHex(' '));
}

void RequestsTest::refusedArguments()
{
    QVERIFY(!req::PwsSet("a"));
    QVERIFY(!req::PwsSet("abc"));
    QVERIFY(!req::TelNumSet("81350000000"));
    QVERIFY(!req::AlarmSet("35"));
}

QTEST_GUILESS_MAIN(RequestsTest)
#include "test_requests.moc"
