// The codec both ways, command by command: what the tool encodes a module
// reads back as the same values, and what a module encodes the tool reads
// back as the same values; and the requests a module must refuse.
#include "core/protocol/codec.h"

#include <QTest>

using namespace kx51;
using namespace kx51::codec;

namespace {

// One command with the values it carries.
struct Case {
    // The selector is -1 for commands that take none. Otherwise it is the channel index (0 to 11)
    // or phone index (0 to 15) that the command addresses.
    Cmd cmd = Cmd::Alarm;
    int selector = -1;
    // Only the values the command carries are set. The password is set only in PWS rows and stays
    // empty elsewhere.
    ModuleConfig config;
    ModuleFacts facts;
    QString password;
};

QByteArray frame(const char *hex)
{
    // Prepends the head, so rows write only the command, op code and payload.
    return QByteArray::fromHex("1F2F3F4F5F6F7F8F") + QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

// The fields among `fields` whose values differ.
QStringList differing(const ModuleConfig &a, const ModuleConfig &b, const FieldSet &fields)
{
    // Reports only fields that are both carried and different, each as "name: a / b". A failed
    // comparison then names every wrong field with both values, and an empty list means a match.
    QStringList names;
    for (FieldId f : (diff(a, b) & fields).list())
        names << fieldName(f) + ": " + valueText(a, f) + " / " + valueText(b, f);
    return names;
}

}  // namespace

// Lets QTest carry a Case in a data column.
Q_DECLARE_METATYPE(Case)

class CodecTest : public QObject {
    Q_OBJECT
private slots:
    // Both directions run over the same rows from everyCommand.
    void toolToModule_data() { everyCommand(); }
    void toolToModule();
    void moduleToTool_data() { everyCommand(); }
    void moduleToTool();
    void answersKeepWhatTheWindowsShow();
    void serviceRequests();
    void moduleRefuses_data();
    void moduleRefuses();
    void lengthsAgreeWithTheFrames();

private:
    void everyCommand();
};

void CodecTest::everyCommand()
{
    QTest::addColumn<Case>("c");
    // Each row starts from an empty config, facts and password, and the lambda sets only what the
    // command carries; every other field keeps its default.
    const auto row = [](const char *name, Cmd cmd, int selector, const std::function<void(Case &)> &fill) {
        Case c{cmd, selector, {}, {}, {}};
        fill(c);
        QTest::newRow(name) << c;
    };
    row("PWS Chinese", Cmd::PWS, -1, [](Case &c) { c.password = QString::fromUtf8("安全"); });
    row("PWS ASCII", Cmd::PWS, -1, [](Case &c) { c.password = "k9"; });
    row("TelNum phone 1", Cmd::TelNum, 0, [](Case &c) { c.config.phones[0] = "13912345678"; });
    row("TelNum phone 16", Cmd::TelNum, 15, [](Case &c) { c.config.phones[15] = "18600001234"; });
    // A leading 0 digit has to survive both directions.
    row("TelNum leading 0", Cmd::TelNum, 9, [](Case &c) { c.config.phones[9] = "01234567890"; });
    row("Alarm 15 / 255", Cmd::Alarm, -1, [](Case &c) {
        c.config.alarmCount = 15;
        c.config.alarmInterval = 255;
    });
    row("Alarm 1 / 1", Cmd::Alarm, -1, [](Case &c) {
        c.config.alarmCount = 1;
        c.config.alarmInterval = 1;
    });
    row("AlarmMsg DI1 with inner spaces", Cmd::AlarmMsg, 0, [](Case &c) { c.config.channels[0].text = "Door  open"; });
    // Twenty non-ASCII characters fill channel 11's text to its 20-character limit.
    row("AlarmMsg AI4低 twenty Chinese", Cmd::AlarmMsg, 11,
        [](Case &c) { c.config.channels[11].text = QString::fromUtf8("一二三四五六七八九十一二三四五六七八九十"); });
    // An empty text is round-tripped as well.
    row("AlarmMsg empty", Cmd::AlarmMsg, 5, [](Case &) {});
    // 0x8001 marks numbers 1 and 16.
    row("MsgSend numbers 1+16 relay 3", Cmd::MsgSend, 5, [](Case &c) {
        c.config.channels[5].numbers = 0x8001;
        c.config.channels[5].relay = 3;
    });
    row("MsgSend all numbers no relay", Cmd::MsgSend, 11, [](Case &c) { c.config.channels[11].numbers = 0xFFFF; });
    row("MsgV", Cmd::MsgV, -1, [](Case &c) {
        c.config.channels[1].highLevel = c.config.channels[3].highLevel = true;
        // Thresholds for channels 4 to 11, in tenths of a volt.
        const int tenths[8] = {0, 99, 25, 1, 50, 77, 10, 3};
        for (int k = 0; k < 8; ++k)
            c.config.channels[4 + k].threshold = tenths[k];
    });
    row("OpenChSend DI1 and AI4低", Cmd::OpenChSend, -1,
        [](Case &c) { c.config.channels[0].enabled = c.config.channels[11].enabled = true; });
    row("OpenChSend all", Cmd::OpenChSend, -1, [](Case &c) {
        for (ChannelConfig &ch : c.config.channels)
            ch.enabled = true;
    });
    row("WndCft 2.0 V", Cmd::WndCft, -1, [](Case &c) { c.config.windowCoefficient = 20; });
    row("WndCft 1.3 V", Cmd::WndCft, -1, [](Case &c) { c.config.windowCoefficient = 13; });
    row("WndCft 0", Cmd::WndCft, -1, [](Case &) {});
    row("TimeDelay 255 s", Cmd::TimeDelayRead, -1, [](Case &c) { c.config.debounceDelay = 255; });
    // Read-only commands carry module facts rather than settings.
    row("ADRead", Cmd::ADRead, -1, [](Case &c) { c.facts.analogInputs = {0, 25, 99, 100}; });
    row("SoftVer", Cmd::SoftVer, -1, [](Case &c) { c.facts.firmware = "V2.1.3"; });
    row("IORead", Cmd::IORead, -1, [](Case &c) { c.facts.digitalInputs = {true, false, false, true}; });
}

void CodecTest::toolToModule()
{
    QFETCH(Case, c);
    // A query is built and read back for every command, whether or not the command can be set.
    const auto query = readRequest(queryFrame(c.cmd, c.selector));
    QVERIFY(query);
    QCOMPARE(query->kind, Request::Query);
    QCOMPARE(query->cmd, c.cmd);
    QCOMPARE(query->selector, c.selector);

    // PWS sets the password through its own frame, so it returns before the set path.
    if (c.cmd == Cmd::PWS) {
        const auto set = readRequest(*passwordSetFrame(c.password));
        QVERIFY(set);
        QCOMPARE(set->kind, Request::PasswordSet);
        QCOMPARE(set->password, c.password);
        return;
    }
    const auto frame = setFrame(c.cmd, c.config, c.selector);
    // setFrame builds a frame exactly when the command's entry has a set length; read-only
    // commands end here.
    QCOMPARE(frame.has_value(), entry(c.cmd).setLength > 0);
    if (!frame)
        return;
    const auto set = readRequest(*frame);
    QVERIFY(set);
    QCOMPARE(set->kind, Request::Set);
    QCOMPARE(set->cmd, c.cmd);
    QCOMPARE(set->selector, c.selector);
    // The request marks exactly carriedFields as present, and values are compared only on those,
    // so fields the command doesn't carry may differ.
    QCOMPARE(set->fields, carriedFields(c.cmd, c.selector));
    QVERIFY(!set->fields.isEmpty());
    QCOMPARE(differing(set->values, c.config, set->fields), QStringList());
}

void CodecTest::moduleToTool()
{
    QFETCH(Case, c);
    // answerOf builds what a module would answer, answerFrame encodes it, and readAnswer decodes
    // it as the tool would.
    const auto sent = answerOf(c.cmd, c.selector, c.config, c.facts, c.password);
    QVERIFY(sent);
    const auto read = readAnswer(answerFrame(*sent));
    QVERIFY(read);
    QCOMPARE(read->cmd, c.cmd);
    QCOMPARE(read->selector, c.selector);
    QCOMPARE(read->fields, carriedFields(c.cmd, c.selector));
    QCOMPARE(differing(read->values, c.config, read->fields), QStringList());
    // Facts and password must come back unchanged too; rows that set none compare the defaults.
    QCOMPARE(read->facts, c.facts);
    QCOMPARE(read->password, c.password);
}

void CodecTest::answersKeepWhatTheWindowsShow()
{
    // An alarm text as a module filled it: the box shows what stands before
    // the first code 0, trailing spaces kept; the configuration drops them.
    Answer text = *answerOf(Cmd::AlarmMsg, 2, {}, {}, {});
    // The "xyz" after the code 0 is sent as well.
    text.text = QStringLiteral("Door  ") + QChar(0) + QStringLiteral("xyz");
    auto read = readAnswer(answerFrame(text));
    // readAnswer keeps all 21 units: the "xyz" after the code 0 and the zeros the frame was padded
    // with.
    QCOMPARE(read->text, text.text.leftJustified(21, QChar(0)));
    QCOMPARE(read->shownText(), QString("Door  "));
    QCOMPARE(read->values.channels[2].text, QString("Door"));

    // Enable bytes as they came: 2 is the greyed third state, 7 no state.
    Answer enables = *answerOf(Cmd::OpenChSend, -1, {}, {}, {});
    enables.enableBytes = {1, 0, 2, 7, 1, 0, 0, 0, 0, 0, 0, 1};
    read = readAnswer(answerFrame(enables));
    QCOMPARE(read->enableBytes, enables.enableBytes);

    // A relay byte above 3 comes through as it is.
    Answer relay = *answerOf(Cmd::MsgSend, 4, {}, {}, {});
    relay.values.channels[4].relay = 7;
    QCOMPARE(readAnswer(answerFrame(relay))->values.channels[4].relay, 7);

    // A selector that names nothing: accepted, but it fills nothing.
    read = readAnswer(frame("04 03 44") + QByteArray(42, '\0'));
    QVERIFY(read);
    QCOMPARE(read->selector, -1);
    QVERIFY(read->fields.isEmpty());
}

void CodecTest::serviceRequests()
{
    // relayFrame takes a relay number and on/off, and readRequest reads both back as a
    // RelaySwitch.
    const auto on = readRequest(relayFrame(3, true));
    QVERIFY(on);
    QCOMPARE(on->kind, Request::RelaySwitch);
    QCOMPARE(on->relay, 3);
    QVERIFY(on->on);
    QVERIFY(!readRequest(relayFrame(1, false))->on);
    QCOMPARE(readRequest(factoryResetFrame())->kind, Request::FactoryReset);
}

void CodecTest::moduleRefuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Every row must make readRequest give no request.
    QTest::newRow("wrong head") << QByteArray::fromHex("1F2F3F4F5F6F7F8E 0301 463030");
    QTest::newRow("head only") << frame("");
    QTest::newRow("unknown command") << frame("0E 03");
    QTest::newRow("unknown op code") << frame("03 02");
    QTest::newRow("set of a read-only command") << frame("0B 01 56 39 2E 39 2E 39");
    // The alarm set takes three value bytes after the op code. Two is too short and four too long,
    // as the "count not hex" row, with three, shows.
    QTest::newRow("set cut short") << frame("03 01 46 46");
    QTest::newRow("set one byte long") << frame("03 01 46 46 46 46");
    // The alarm query takes no selector, so one extra byte is refused; the text query needs one,
    // so its absence is refused.
    QTest::newRow("query one byte long") << frame("03 03 00");
    QTest::newRow("query without its selector") << frame("04 03");
    // Factory reset is the head and command alone (9 bytes, as lengthsAgreeWithTheFrames checks),
    // so an op byte makes it refused.
    QTest::newRow("factory reset with an op code") << frame("00 03");
    QTest::newRow("phone with a letter") << frame("02 01 30 3133353030303030303041");
    QTest::newRow("slot naming nothing") << frame("02 01 61 3133353030303030303030");
    QTest::newRow("phone query slot G") << frame("02 03 47");
    // Selector, a count of 0x14 (20), then 40 bytes for 20 two-byte units; only the channel code
    // 'D' is wrong here. The "text count not 20" row keeps channel 0x31 but counts 19.
    QTest::newRow("text for channel D") << frame("04 01 44 14") + QByteArray(40, '\0');
    QTest::newRow("text query channel 0") << frame("04 03 30");
    QTest::newRow("text count not 20") << frame("04 01 31 13") + QByteArray(40, '\0');
    QTest::newRow("relay above 3") << frame("05 01 31 00 01 04");
    QTest::newRow("mask channel 0") << frame("05 01 30 00 01 01");
    QTest::newRow("threshold not digits") << frame("06 01 3035 3241 30303030303030303030303030");
    QTest::newRow("levels not hex") << frame("06 01 3047 3030 30303030303030303030303030");
    QTest::newRow("enable mask not hex") << frame("07 01 305A 3030");
    QTest::newRow("count not hex") << frame("03 01 47 3035");
    // Relay control has no op byte: the relay code and action follow the command directly, 11
    // bytes in all. Relay codes 0 and 4 and action X are each refused.
    QTest::newRow("relay 4") << frame("08 34 5F");
    QTest::newRow("relay 0") << frame("08 30 5F");
    QTest::newRow("relay action X") << frame("08 31 58");
}

void CodecTest::moduleRefuses()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!readRequest(bytes));
}

void CodecTest::lengthsAgreeWithTheFrames()
{
    // Every request and answer the codec builds is as long as its entry says.
    for (quint8 code = 0; entry(code); ++code) {
        // Codes are walked up from 0 until entry() has none, so an entry after a gap would go
        // unchecked. A zero length means the command has no frame of that kind.
        const Entry &e = *entry(code);
        if (e.queryLength > 0)
            QCOMPARE(queryFrame(e.cmd, 0).size(), e.queryLength);
        // Each answer is built with selector 0, empty values and a two-character password.
        if (e.answerLength > 0)
            QCOMPARE(answerFrame(*answerOf(e.cmd, 0, {}, {}, QStringLiteral("00"))).size(), e.answerLength);
        // Built from the factory configuration; commands without a set frame give none and are
        // skipped.
        if (const auto set = setFrame(e.cmd, factoryConfig(), 0))
            QCOMPARE(set->size(), e.setLength);
    }
    // requestLength takes the command code and the byte after it: the op code for most commands,
    // the relay code for RelayCtrl, 0 for factory reset here. code() is the function again here,
    // since the loop's variable is out of scope.
    QCOMPARE(requestLength(code(Cmd::FactoryReset), 0), std::optional<int>(9));
    QCOMPARE(requestLength(code(Cmd::RelayCtrl), '2'), std::optional<int>(11));
    QCOMPARE(requestLength(code(Cmd::ADRead), OpSet), std::optional<int>(10));
    // For ADRead, a set op gives 10 bytes (head, command and op), while a query op gives no
    // length.
    QCOMPARE(requestLength(code(Cmd::ADRead), OpQuery), std::nullopt);
}

QTEST_GUILESS_MAIN(CodecTest)
#include "test_codec.moc"
