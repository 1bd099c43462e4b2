// Requests the module cannot take are ignored: no answer, no change of
// state, and the simulator goes on answering.
#include "core/protocol/codes.h"
#include "core/protocol/codec.h"
#include "line_client.h"
#include "support/sim_process.h"

#include <QTest>
#include <memory>

using namespace kx51;
using namespace kx51::test;

namespace {

// Every request frame begins with these eight bytes; frame() puts them in front of the body, and
// the "wrong head" row differs from them only in its last byte.
const QByteArray Head = QByteArray::fromHex("1F2F3F4F5F6F7F8F");

QByteArray frame(const char *hex) { return Head + QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

// Twenty wide characters, high byte first, as an alarm text is carried.
QByteArray wide20(const char *text)
{
    QByteArray bytes;
    // leftJustified pads with spaces up to 20 but does not cut longer text, so "x" gives 20
    // characters and 40 bytes.
    for (QChar c : QString(text).leftJustified(20))
        bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    return bytes;
}

QByteArray alarmQuery() { return codec::queryFrame(Cmd::Alarm); }

}  // namespace

class SimMalformedTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ignored_data();
    void ignored();
    void newHeadOvertakesAnIncompleteRequest();
    void requestsInOneBurstAreAllAnswered();
    void nothingChangedAtAll();

private:
    // Asks each query from everyQuery() in turn on one line and keeps the answers in the same
    // order, so two such lists compare entry by entry.
    QList<QByteArray> answers(LineClient &line) const;

    std::unique_ptr<SimProcess> sim;
    QList<QByteArray> before;
};

QList<QByteArray> SimMalformedTest::answers(LineClient &line) const
{
    QList<QByteArray> all;
    for (const QByteArray &q : everyQuery())
        all.append(line.ask(q));
    return all;
}

void SimMalformedTest::initTestCase()
{
    sim = std::make_unique<SimProcess>(QStringList{"--no-pacing"});
    QVERIFY(!sim->path().isEmpty());
    LineClient line(sim->path());
    before = answers(line);
    // Nine single queries, one per phone slot and two per channel.
    QCOMPARE(before.size(), 9 + PhoneCount + 2 * ChannelCount);
}

void SimMalformedTest::ignored_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("wrong head") << QByteArray::fromHex("1F2F3F4F5F6F7F8E 0301 463030");
    QTest::newRow("unknown command") << frame("0E 03");
    QTest::newRow("unknown op code") << frame("03 02");
    QTest::newRow("set of a read-only command") << frame("0B 01 56 39 2E 39 2E 39");
    QTest::newRow("cut short") << frame("03 01 46 46");
    QTest::newRow("head only") << Head;
    QTest::newRow("phone with a letter") << frame("02 01 30 3133353030303030303041");
    // In the queries test, slots are named by an uppercase hex digit in ASCII (0x30 for slot 0,
    // 0x46 for slot 15), so the lowercase 0x61 and the 0x47 of a later row name no slot.
    QTest::newRow("slot naming nothing") << frame("02 01 61 3133353030303030303030");
    QTest::newRow("text for channel D") << frame("04 01 44 14").append(wide20("x"));
    // The count byte must be 0x14, the 20 wide characters that follow.
    QTest::newRow("text count not 20") << frame("04 01 31 13").append(wide20("x"));
    QTest::newRow("relay above 3") << frame("05 01 31 00 01 04");
    QTest::newRow("mask channel 0") << frame("05 01 30 00 01 01");
    QTest::newRow("threshold not digits") << frame("06 01 3035 3241 30303030303030303030303030");
    QTest::newRow("levels not hex") << frame("06 01 3047 3030 30303030303030303030303030");
    QTest::newRow("enable mask not hex") << frame("07 01 305A 3030");
    QTest::newRow("count not hex") << frame("03 01 47 3035");
    QTest::newRow("relay 4") << frame("08 34 5F");
    QTest::newRow("relay action X") << frame("08 31 58");
    QTest::newRow("text query channel 0") << frame("04 03 30");
    QTest::newRow("phone query slot G") << frame("02 03 47");
    QTest::newRow("noise") << QByteArray(300, char(0xFF));
}

void SimMalformedTest::ignored()
{
    QFETCH(QByteArray, bytes);
    const QJsonObject state = sim->state();
    LineClient line(sim->path());
    // An empty result after the 200 ms wait means nothing was answered.
    QVERIFY(line.ask(bytes, 200).isEmpty());
    QCOMPARE(sim->state(), state);
    // before[1] is compared with the alarm answer, so this relies on everyQuery() listing the
    // alarm query second; an unchanged answer shows the simulator still answers.
    QCOMPARE(line.ask(alarmQuery()), before[1]);
}

void SimMalformedTest::newHeadOvertakesAnIncompleteRequest()
{
    LineClient line(sim->path());
    // The head of the following query cuts off the partial alarm set; if its bytes were read on as
    // the rest of that set, the alarm settings would change and this answer would differ from
    // before.
    QCOMPARE(line.ask(frame("03 01 46") + alarmQuery()), before[1]);
}

void SimMalformedTest::requestsInOneBurstAreAllAnswered()
{
    LineClient line(sim->path());
    const QList<QByteArray> queries = everyQuery();
    // All queries go out in one write, and their answers must come back to back in the same order.
    line.send(queries.join());
    QCOMPARE(line.receive().bytes, before.join());
}

void SimMalformedTest::nothingChangedAtAll()
{
    LineClient line(sim->path());
    // Qt Test runs slots in declaration order, so this runs after every ignored row and finds that
    // none of them left a trace in any answer.
    QCOMPARE(answers(line), before);
}

QTEST_GUILESS_MAIN(SimMalformedTest)
#include "test_sim_malformed.moc"
