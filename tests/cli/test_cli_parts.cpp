// The parts of kx51ctl that need no module: the dry run's decoder reads the
// write plans' frames back to their values, the log hides a password, the
// table lines up Chinese text, the exit status of several modules, and the
// port chosen when none is given.
#include "cli/exit_codes.h"
#include "cli/port_choice.h"
#include "cli/text_table.h"
#include "core/exchange/plans.h"
#include "core/protocol/frame_text.h"
#include "core/protocol/codec.h"
#include "support/random_config.h"
#include "support/set_frames.h"

#include <QTest>

using namespace kx51;
using namespace kx51::cli;

class CliPartsTest : public QObject {
    Q_OBJECT
private slots:
    void decoderReadsTheWritePlansBack_data();
    void decoderReadsTheWritePlansBack();
    void decoderLeavesOtherFramesAlone();
    void logHidesThePassword_data();
    void logHidesThePassword();
    void tableAlignsChineseText();
    void exitStatusOfSeveralModules_data();
    void exitStatusOfSeveralModules();
    void portChosenWhenNoneIsGiven_data();
    void portChosenWhenNoneIsGiven();
};

void CliPartsTest::decoderReadsTheWritePlansBack_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 42u, 1000u})
        QTest::addRow("seed %u", seed) << seed;
}

void CliPartsTest::decoderReadsTheWritePlansBack()
{
    QFETCH(quint32, seed);
    const ModuleConfig config = test::randomConfig(seed);
    QList<exchange::Step> steps = exchange::writePlan(config, FieldSet::settings()).steps;
    steps += exchange::phoneWritePlan(config.phones, FieldSet::phones()).steps;
    FieldSet decoded;
    for (const exchange::Step &step : steps) {
        const auto frame = decodeSetFrame(step.request.bytes);
        QVERIFY2(frame, step.request.bytes.toHex().constData());
        QCOMPARE(frame->fields, step.fields);
        const FieldSet wrong = diff(frame->values, config) & frame->fields;
        QVERIFY2(wrong.isEmpty(), qPrintable(fieldName(wrong.list().value(0))));
        decoded.insert(frame->fields);
    }
    QCOMPARE(decoded, FieldSet::all());
}

void CliPartsTest::decoderLeavesOtherFramesAlone()
{
    for (const QByteArray &frame : {codec::queryFrame(Cmd::Alarm), codec::queryFrame(Cmd::ADRead),
                                    *codec::passwordSetFrame("k9"), codec::relayFrame(1, true),
                                    codec::factoryResetFrame(), test::rawSet(Cmd::MsgV, "0")})
        QVERIFY2(!decodeSetFrame(frame), frame.toHex().constData());
}

void CliPartsTest::logHidesThePassword_data()
{
    const QByteArray set = *codec::passwordSetFrame(QStringLiteral("安全"));
    const QByteArray head = QByteArray::fromHex("1F2F3F4F5F6F7F8F");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("logged");
    QTest::newRow("set request") << set << "1F 2F 3F 4F 5F 6F 7F 8F 01 01 ** ** ** **";
    QTest::newRow("answer after noise") << QByteArray::fromHex("AA") + head + QByteArray::fromHex("0103B189E851")
                                        << "AA 1F 2F 3F 4F 5F 6F 7F 8F 01 03 ** ** ** **";
    QTest::newRow("answer then another frame") << head + QByteArray::fromHex("0103B189E851") + head + QByteArray::fromHex("0B03")
                                               << "1F 2F 3F 4F 5F 6F 7F 8F 01 03 ** ** ** ** 1F 2F 3F 4F 5F 6F 7F 8F 0B 03";
    QTest::newRow("other frames shown whole") << codec::queryFrame(Cmd::Alarm) << "1F 2F 3F 4F 5F 6F 7F 8F 03 03";
}

void CliPartsTest::logHidesThePassword()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, logged);
    QCOMPARE(maskedHex(bytes), logged);
}

void CliPartsTest::tableAlignsChineseText()
{
    TextTable table({"通道", "值"});
    table.addRow({"AI1高", "1号水位过高"});
    table.addRow({"DI1", ""});
    QCOMPARE(table.render(), QStringLiteral("通道   值\n-----  -----------\nAI1高  1号水位过高\nDI1\n"));
}

void CliPartsTest::exitStatusOfSeveralModules_data()
{
    QTest::addColumn<QList<int>>("modules");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("all succeed") << QList<int>{0, 0, 0} << 0;
    QTest::newRow("all silent") << QList<int>{4, 4} << 4;
    QTest::newRow("one silent") << QList<int>{0, 4, 0} << 6;
    QTest::newRow("some differ") << QList<int>{1, 0} << 6;
    QTest::newRow("interrupted") << QList<int>{0, 130, 4} << 130;
}

void CliPartsTest::exitStatusOfSeveralModules()
{
    QFETCH(QList<int>, modules);
    QFETCH(int, exitCode);
    QCOMPARE(combinedExitCode(modules), exitCode);
}

void CliPartsTest::portChosenWhenNoneIsGiven_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("present");  // the machine's ports
    QTest::addColumn<QStringList>("ports");    // the ports used
    QTest::addColumn<QString>("said");         // the note, or the error when none is used
    QTest::newRow("the machine's only port, named")
        << QStringList{} << QStringList{"/dev/ttyS0"} << QStringList{"/dev/ttyS0"}
        << "未指定串口，使用本机唯一的串口 /dev/ttyS0（可用 --port 指定其它串口）";
    QTest::newRow("a port given: nothing to say") << QStringList{"/dev/ttyUSB1"} << QStringList{"/dev/ttyS0"}
                                                  << QStringList{"/dev/ttyUSB1"} << "";
    QTest::newRow("two ports: the user chooses")
        << QStringList{} << QStringList{"/dev/ttyS0", "/dev/ttyUSB0"} << QStringList{}
        << "本机有多个串口，请用 --port 指定：\n  /dev/ttyS0\n  /dev/ttyUSB0";
    QTest::newRow("no port") << QStringList{} << QStringList{} << QStringList{}
                             << "本机没有找到串口。请接好串口线或USB转串口线，或用 --port 指定串口。";
}

void CliPartsTest::portChosenWhenNoneIsGiven()
{
    QFETCH(QStringList, given);
    QFETCH(QStringList, present);
    QFETCH(QStringList, ports);
    QFETCH(QString, said);
    QList<PortEntry> machine;
    for (const QString &path : present)
        machine << PortEntry{path, {}, {}, false};
    const PortChoice choice = choosePorts(given, {}, machine);
    QStringList used;
    for (const ChosenPort &port : choice.ports)
        used << port.address;
    QCOMPARE(used, ports);
    QCOMPARE(ports.isEmpty() ? choice.error : choice.note, said);
}

QTEST_GUILESS_MAIN(CliPartsTest)
#include "test_cli_parts.moc"
