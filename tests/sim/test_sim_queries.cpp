// The simulator answers every query with the module's answer layout, byte
// for byte, from a known state; and the tool's own link and answer readers
// get back the configuration the state file holds.
#include "core/model/checks.h"
#include "core/config/config_json.h"
#include "core/config/from_answers.h"
#include "core/link/frame_link.h"
#include "core/link/line_opener.h"
#include "core/protocol/answers.h"
#include "core/protocol/codes.h"
#include "core/protocol/codec.h"
#include "differing_fields.h"
#include "line_client.h"
#include "support/sim_process.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <memory>

using namespace kx51;
using namespace kx51::test;

namespace {

// One ideograph and one ASCII letter, so the PWS row below shows each character as a 16-bit code,
// high byte first.
const QString KnownPassword = QStringLiteral("密A");

// Values the sheet would refuse but a module may hold: an alarm count of 0,
// a threshold of 10.0 V, a window coefficient of 2.5 V, a number with a
// leading 0.
ModuleConfig knownConfig()
{
    // Starts from the factory settings, so every field not set below keeps its factory value, as
    // the "factory" rows expect.
    ModuleConfig c = factoryConfig();
    c.channels[0].enabled = true;
    c.channels[0].relay = 1;
    c.channels[0].numbers = 0x8001;  // 1 and 16
    c.channels[0].text = QStringLiteral("1号门 open");
    c.channels[1].highLevel = true;
    c.channels[3].highLevel = true;
    // Tenths of a volt for the eight thresholds, which sit after the digital channels; the MsgV
    // row traces them into bytes.
    const std::array<int, ThresholdCount> tenths{25, 0, 100, 1, 2, 3, 4, 99};
    for (int k = 0; k < ThresholdCount; ++k)
        c.channels[DigitalChannelCount + k].threshold = tenths[k];
    c.channels[11].enabled = true;
    c.channels[11].relay = 3;
    c.channels[11].numbers = 0x0180;  // 8 and 9
    c.alarmCount = 0;
    c.alarmInterval = 200;
    c.windowCoefficient = 25;
    c.debounceDelay = 9;
    c.phones[0] = QStringLiteral("13912345678");
    c.phones[10] = QStringLiteral("18800001111");
    c.phones[15] = QStringLiteral("01234567890");
    return c;
}

QJsonObject knownState()
{
    // Settings and password go through the tool's own JSON writer; the hardware facts the module
    // reports are added by hand.
    QJsonObject state = configToJson(knownConfig(), KnownPassword);
    state["hardware"] = QJsonObject{{"firmware", "V1.0.9"},
                                    {"digitalInputs", QJsonArray{false, true, true, false}},
                                    {"analogInputs", QJsonArray{0, 2.0, 2.5, 10.0}}};
    return state;
}

// What the tool makes of a module's answers.
struct Reading {
    ModuleConfig config;
    FieldSet filled;
    ModuleFacts facts;
    QString password;

    // Returns false when the frame is not a readable answer; otherwise merges it into config and
    // facts and adds the fields it filled, so after every query filled should name all fields.
    bool take(const QByteArray &frame)
    {
        const auto answer = codec::readAnswer(frame);
        if (!answer)
            return false;
        filled.insert(applyAnswer(config, *answer));
        applyFact(facts, *answer);
        if (answer->cmd == Cmd::PWS)
            password = answer->password;
        return true;
    }
};

// 42 zero bytes: 20 empty wide characters and the final zero word that each text answer ends with.
const char *const NoText = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                           "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";

}  // namespace

class SimQueriesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void answeredByteExact_data();
    void answeredByteExact();
    void textFilledWithSpaces();
    void toolReadsBackTheStateFile();
    void defaultStateLooksInstalled();

private:
    QTemporaryDir dir;
    std::unique_ptr<SimProcess> sim;
};

void SimQueriesTest::initTestCase()
{
    const QString file = dir.filePath("known.json");
    QVERIFY(SimProcess::writeStateFile(file, knownState()));
    sim = std::make_unique<SimProcess>(QStringList{}, file);
    QVERIFY(!sim->path().isEmpty());
}

void SimQueriesTest::answeredByteExact_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("expected");
    const auto msgSend = [](int channel) { return codec::queryFrame(Cmd::MsgSend, channel); };
    QTest::newRow("PWS") << codec::queryFrame(Cmd::PWS) << answer(1, "5B C6 00 41");
    // The slot as an ASCII hex digit, then the eleven digits packed two to a byte behind a leading
    // 0 nibble: slot 0 with "13912345678" gives 30 01 39 12 34 56 78.
    QTest::newRow("TelNum 1") << codec::queryFrame(Cmd::TelNum, 0) << answer(2, "30 01 39 12 34 56 78");
    QTest::newRow("TelNum 2 factory") << codec::queryFrame(Cmd::TelNum, 1) << answer(2, "31 01 35 00 00 00 00");
    QTest::newRow("TelNum 11") << codec::queryFrame(Cmd::TelNum, 10) << answer(2, "41 01 88 00 00 11 11");
    QTest::newRow("TelNum 16 leading 0") << codec::queryFrame(Cmd::TelNum, 15) << answer(2, "46 00 12 34 56 78 90");
    QTest::newRow("Alarm count 0") << codec::queryFrame(Cmd::Alarm) << answer(3, "00 C8");
    // Channels are named '1' to '9' then 'A' to 'C' in ASCII, so index 0 is 31 and index 11 is 43;
    // the text follows as 20 wide characters padded with 0000, then one more 0000 word.
    QTest::newRow("AlarmMsg 1") << codec::queryFrame(Cmd::AlarmMsg, 0)
                                << answer(4, "31 0031 53F7 95E8 0020 006F 0070 0065 006E"
                                             " 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000");
    QTest::newRow("AlarmMsg C empty") << codec::queryFrame(Cmd::AlarmMsg, 11) << answer(4, QByteArray("43 ").append(NoText));
    // Channel byte, the number mask high byte first (0x8001), then the relay number.
    QTest::newRow("MsgSend 1") << msgSend(0) << answer(5, "31 80 01 01");
    QTest::newRow("MsgSend C") << msgSend(11) << answer(5, "43 01 80 03");
    QTest::newRow("MsgSend 2 factory") << msgSend(1) << answer(5, "32 00 00 00");
    // Thresholds in tenths as analog bytes round(t * 2.56), 10.0 V capped at FF.
    QTest::newRow("MsgV") << codec::queryFrame(Cmd::MsgV) << answer(6, "0A 40 00 FF 03 05 08 0A FD");
    // One byte per channel, 01 where enabled: here channels 0 and 11.
    QTest::newRow("OpenChSend") << codec::queryFrame(Cmd::OpenChSend) << answer(7, "01 00 00 00 00 00 00 00 00 00 00 01");
    // The analog inputs 0, 2.0, 2.5 and 10.0 V as tenths times 2.56: 0, 51 (0x33), 64 (0x40), and
    // 256 capped at FF.
    QTest::newRow("ADRead") << codec::queryFrame(Cmd::ADRead) << answer(9, "00 33 40 FF");
    // 25 tenths times 2.56 is 64, 0x40.
    QTest::newRow("WndCft 2.5 V") << codec::queryFrame(Cmd::WndCft) << answer(10, "40");
    QTest::newRow("SoftVer") << codec::queryFrame(Cmd::SoftVer) << answer(11, "56 31 2E 30 2E 39");
    QTest::newRow("IORead") << codec::queryFrame(Cmd::IORead) << answer(12, "00 01 01 00");
    QTest::newRow("TimeDelayRead") << codec::queryFrame(Cmd::TimeDelayRead) << answer(13, "09");
}

void SimQueriesTest::answeredByteExact()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, expected);
    LineClient line(sim->path());
    // Compared as spaced hex so that a failure prints both frames readably.
    QCOMPARE(line.ask(request).toHex(' '), expected.toHex(' '));
}

void SimQueriesTest::textFilledWithSpaces()
{
    // A second simulator reads the same state file with spaces as filler: texts are filled with
    // 0020 up to 20 characters, the 21st word stays 0000, and an empty text becomes 20 spaces.
    SimProcess spaced({"--text-fill", "space"}, sim->stateFile());
    LineClient line(spaced.path());
    QCOMPARE(line.ask(codec::queryFrame(Cmd::AlarmMsg, 0)).toHex(' '),
             answer(4, "31 0031 53F7 95E8 0020 006F 0070 0065 006E"
                       " 0020 0020 0020 0020 0020 0020 0020 0020 0020 0020 0020 0020 0000")
                 .toHex(' '));
    QCOMPARE(line.ask(codec::queryFrame(Cmd::AlarmMsg, 11)).toHex(' '),
             answer(4, "43 0020 0020 0020 0020 0020 0020 0020 0020 0020 0020"
                       " 0020 0020 0020 0020 0020 0020 0020 0020 0020 0020 0000")
                 .toHex(' '));
}

// Through the tool's own link, which gathers paced answers by 100 ms of
// quiet, and its own answer readers: every field means on the tool's side
// what it means in the state file.
void SimQueriesTest::toolReadsBackTheStateFile()
{
    FrameLink link;
    LineOpener opener(link);
    opener.open(*parseLineAddress(sim->path()));
    QVERIFY(opener.isOpen());
    QList<QByteArray> gathered;
    connect(&link, &FrameLink::frameGathered, this, [&gathered](const QByteArray &frame) { gathered.append(frame); });
    Reading reading;
    for (const QByteArray &query : everyQuery()) {
        gathered.clear();
        QVERIFY(link.SendFrame(query));
        // Each query waits up to 3 s for exactly one gathered frame; gathered is cleared first, so
        // the frame belongs to this query.
        QTRY_COMPARE_WITH_TIMEOUT(gathered.size(), 1, 3000);
        QVERIFY2(reading.take(gathered.first()), gathered.first().toHex(' ').constData());
    }
    QCOMPARE(reading.filled, FieldSet::all());
    // On a mismatch, differingFields names the fields that differ.
    QVERIFY2(reading.config == knownConfig(), qPrintable(differingFields(reading.config, knownConfig())));
    QCOMPARE(reading.password, KnownPassword);
    QCOMPARE(reading.facts.firmware, "V1.0.9");
    QCOMPARE(reading.facts.digitalInputs, (std::array<bool, 4>{false, true, true, false}));
    // Read back as tenths: 0x33 is 51/2.56, about 19.9, read as 20, and FF is about 99.6, read as
    // 100, so 10.0 V survives the cap.
    QCOMPARE(reading.facts.analogInputs, (std::array<int, 4>{0, 20, 25, 100}));
}

// What ./run.sh shows: a full sheet of plausible values.
void SimQueriesTest::defaultStateLooksInstalled()
{
    SimProcess demo({"--no-pacing"});
    LineClient line(demo.path());
    Reading reading;
    for (const QByteArray &query : everyQuery())
        QVERIFY(reading.take(line.ask(query)));
    const ModuleConfig &c = reading.config;

    // Every field must pass the tool's checks for writable values, unlike knownConfig, which holds
    // values the sheet would refuse.
    const QList<Problem> problems = checkFields(c, FieldSet::all(), Range::Writable);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.value(0).text));
    int chinese = 0, ascii = 0, enabled = 0;
    QSet<quint16> masks;
    for (const ChannelConfig &ch : c.channels) {
        // Counts channels whose text holds a CJK ideograph, and separately those whose non-empty
        // text is all printable ASCII.
        chinese += ch.text.contains(QRegularExpression("[\\x{4E00}-\\x{9FFF}]"));
        ascii += !ch.text.isEmpty() && ch.text.contains(QRegularExpression("^[ -~]+$"));
        enabled += ch.enabled;
        masks.insert(ch.numbers);
    }
    QVERIFY2(chinese >= 3 && ascii >= 2, qPrintable(QString("chinese %1, ascii %2").arg(chinese).arg(ascii)));
    QVERIFY(masks.size() >= 5);
    // Some channels enabled, but not all of them.
    QVERIFY(enabled >= 3 && enabled < ChannelCount);
    // At least four distinct phone numbers across the slots.
    QVERIFY(QSet<QString>(c.phones.begin(), c.phones.end()).size() >= 4);
    // Six characters, as in "V1.0.9".
    QCOMPARE(reading.facts.firmware.size(), 6);
}

QTEST_GUILESS_MAIN(SimQueriesTest)
#include "test_sim_queries.moc"
