// Faults on demand, each doing what it says and repeating for a seed; and
// the line time of a 9600 baud line, reported.
#include "core/model/fields.h"
#include "core/protocol/codec.h"
#include "support/set_frames.h"
#include "line_client.h"
#include "support/random_config.h"
#include "support/sim_process.h"

#include <QSet>
#include <QTest>

using namespace kx51;
using namespace kx51::test;

namespace {

// Ten bit times a byte at 9600 baud: 10000/9600 ≈ 1.0417 ms.
constexpr double ByteMs = 10.0 * 1000 / 9600;

// Forty queries with forty different answers, so that every answer tells
// which request it belongs to.
QByteArray fortyQueries()
{
    QByteArray all;
    // Sixteen phone queries, then an AlarmMsg and a MsgSend query per channel: 16 + 12 × 2 = 40.
    // AlarmMsg for channel c is therefore answer 16 + 2c.
    for (int slot = 1; slot <= PhoneCount; ++slot)
        all += codec::queryFrame(Cmd::TelNum, slot - 1);
    for (int c = 0; c < ChannelCount; ++c) {
        all += codec::queryFrame(Cmd::AlarmMsg, c);
        all += codec::queryFrame(Cmd::MsgSend, c);
    }
    return all;
}

// What the simulator sent for the forty queries, one entry per answer (or
// part of one), from its log.
QList<QByteArray> sentFor(const QStringList &args)
{
    // --no-pacing is added so that the forty answers come quickly.
    SimProcess sim(args + QStringList{"--no-pacing"});
    LineClient line(sim.path());
    line.send(fortyQueries());
    // All forty go out in one write, and a 300 ms quiet time lets every answer arrive before the
    // stop.
    line.receive(1000, 300);
    // The answers are taken from the log, one entry per answer even when a fault has changed its
    // bytes.
    sim.stop();
    QList<QByteArray> sent;
    for (const LoggedFrame &f : sim.log()) {
        if (!f.fromTool)
            sent.append(f.bytes);
    }
    return sent;
}

QByteArray alarmMsgQuery(int channel) { return codec::queryFrame(Cmd::AlarmMsg, channel); }

double ms(qint64 ns) { return ns / 1e6; }

}  // namespace

class SimFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void silentAnswersNothingButApplies();
    void dropLeavesAShareUnanswered();
    void garbageGoesBeforeAnswers();
    void truncateCutsAnswersShort();
    void splitSendsTwoHalvesApart();
    void ackWritesAnswersSetRequests_data();
    void ackWritesAnswersSetRequests();
    void seedRepeatsTheFaults();
    void pacedAnswerTakesTheLineTime();
    void replyDelayAndNoPacing();
    void ignoreSetLosesTheRequestsThatCarryTheField_data();
    void ignoreSetLosesTheRequestsThatCarryTheField();

private:
    QList<QByteArray> clean;  // the forty answers without faults
};

void SimFaultsTest::initTestCase()
{
    // The fault-free baseline that every fault test compares with.
    clean = sentFor({});
    QCOMPARE(clean.size(), 40);
}

void SimFaultsTest::silentAnswersNothingButApplies()
{
    SimProcess sim({"--silent"});
    LineClient line(sim.path());
    // 300 ms for the first byte: nothing may arrive.
    QVERIFY(line.ask(codec::queryFrame(Cmd::Alarm), 300).isEmpty());
    line.send(*codec::passwordSetFrame("zz"));
    QVERIFY(line.receive(300).bytes.isEmpty());
    // The set request is applied even though it is never answered.
    QTRY_COMPARE(sim.state()["password"].toString(), "zz");
}

void SimFaultsTest::dropLeavesAShareUnanswered()
{
    // A share of 1 drops every answer. With 0.5 and seed 3, between 10 and 30 of the 40 remain,
    // each unchanged.
    QVERIFY(sentFor({"--drop", "1"}).isEmpty());
    const QList<QByteArray> sent = sentFor({"--drop", "0.5", "--seed", "3"});
    QVERIFY2(sent.size() >= 10 && sent.size() <= 30, qPrintable(QString::number(sent.size())));
    for (const QByteArray &answer : sent)
        QVERIFY(clean.contains(answer));
}

void SimFaultsTest::garbageGoesBeforeAnswers()
{
    const QList<QByteArray> sent = sentFor({"--garbage", "1", "--seed", "4"});
    QCOMPARE(sent.size(), clean.size());
    for (qsizetype i = 0; i < sent.size(); ++i) {
        // Every answer gets 1 to 8 noise bytes in front, and the answer itself stays whole at the
        // end.
        const qsizetype noise = sent[i].size() - clean[i].size();
        QVERIFY2(noise >= 1 && noise <= 8 && sent[i].endsWith(clean[i]), sent[i].toHex(' ').constData());
    }
    const QList<QByteArray> some = sentFor({"--garbage", "0.5", "--seed", "4"});
    const auto untouched = std::count_if(some.begin(), some.end(), [this](const QByteArray &a) { return clean.contains(a); });
    // At a share of 0.5, some answers must be untouched and some not.
    QVERIFY(untouched > 0 && untouched < some.size());
}

void SimFaultsTest::truncateCutsAnswersShort()
{
    const QList<QByteArray> sent = sentFor({"--truncate", "1", "--seed", "5"});
    QCOMPARE(sent.size(), clean.size());
    // Each answer becomes a non-empty, strictly shorter prefix of its clean form.
    for (qsizetype i = 0; i < sent.size(); ++i)
        QVERIFY2(!sent[i].isEmpty() && sent[i].size() < clean[i].size() && clean[i].startsWith(sent[i]),
                 sent[i].toHex(' ').constData());
}

// 200 ms is well past the tool's 100 ms quiet time: it sees two frames.
void SimFaultsTest::splitSendsTwoHalvesApart()
{
    SimProcess sim({"--split", "200"});
    LineClient line(sim.path());
    line.send(alarmMsgQuery(0));
    const LineClient::Burst first = line.receive(1500, 40);
    const LineClient::Burst second = line.receive(1500, 40);
    // clean[PhoneCount] is the answer for AlarmMsg channel 0. The 40 ms quiet time ends the first
    // burst inside the 200 ms gap.
    QCOMPARE(first.bytes + second.bytes, clean[PhoneCount]);
    QCOMPARE(first.bytes.size(), clean[PhoneCount].size() / 2);
    const double gap = ms(second.arrivalsNs.value(0) - first.arrivalsNs.value(first.arrivalsNs.size() - 1));
    qInfo("split 200: gap between the halves %.1f ms", gap);
    QVERIFY(gap > 150);
}

void SimFaultsTest::ackWritesAnswersSetRequests_data()
{
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<QByteArray>("ack");
    // Each row pairs a set request with the answer expected under --ack-writes.
    QTest::newRow("PWS") << *codec::passwordSetFrame("安1") << answer(1, "5B 89 00 31");
    QTest::newRow("TelNum") << phoneSet(2, "18600001234") << answer(2, "31 01 86 00 00 12 34");
    QTest::newRow("Alarm") << alarmSet(15, 255) << answer(3, "0F FF");
    QTest::newRow("AlarmMsg") << textSet(1, "Hi")
                              << answer(4, "32 0048 0069 0000 0000 0000 0000 0000 0000 0000 0000 0000"
                                           " 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000");
    QTest::newRow("MsgSend") << relaySet(3, 0x0102, 3) << answer(5, "34 01 02 03");
    QTest::newRow("MsgV") << levelsSet(0x0F, {25, 0, 0, 0, 0, 0, 0, 0}) << answer(6, "0F 40 00 00 00 00 00 00 00");
    QTest::newRow("OpenChSend") << enablesSet(0x0003) << answer(7, "01 01 00 00 00 00 00 00 00 00 00 00");
    QTest::newRow("WndCft") << coefficientSet(10) << answer(10, "1A");
    QTest::newRow("TimeDelayRead") << delaySet(7) << answer(13, "07");
    // Relay control and factory reset get no acknowledgement at all.
    QTest::newRow("RelayCtrl is no set request") << codec::relayFrame(1, true) << QByteArray();
    QTest::newRow("FactoryReset is no set request") << codec::factoryResetFrame() << QByteArray();
}

void SimFaultsTest::ackWritesAnswersSetRequests()
{
    QFETCH(QByteArray, set);
    QFETCH(QByteArray, ack);
    SimProcess sim({"--ack-writes", "--blank"});
    LineClient line(sim.path());
    QCOMPARE(line.ask(set, 300).toHex(' '), ack.toHex(' '));
}

void SimFaultsTest::seedRepeatsTheFaults()
{
    const QStringList faults{"--drop", "0.3", "--garbage", "0.3", "--truncate", "0.3"};
    const QList<QByteArray> first = sentFor(faults + QStringList{"--seed", "7"});
    // The same seed gives identical answers; a different seed must give different ones.
    QCOMPARE(sentFor(faults + QStringList{"--seed", "7"}), first);
    QVERIFY(sentFor(faults + QStringList{"--seed", "8"}) != first);
}

// A 53-byte answer at 9600 baud: 52 byte times of 1.0417 ms between its
// first and last byte, after the 11-byte request's own 11.5 ms.
void SimFaultsTest::pacedAnswerTakesTheLineTime()
{
    SimProcess sim;
    LineClient line(sim.path());
    line.send(alarmMsgQuery(0) + alarmMsgQuery(1));
    const LineClient::Burst burst = line.receive(1500, 40);
    // Answers 16 and 18 are AlarmMsg for channels 0 and 1; two 53-byte answers arrive as one
    // burst.
    QCOMPARE(burst.bytes, clean[PhoneCount] + clean[PhoneCount + 2]);

    const double start = ms(burst.arrivalsNs[0] - burst.sentNs);
    // Byte 52 is the last byte of the first answer. Its line time is 52 × 1.0417 ≈ 54 ms, so the
    // 40 ms bound leaves margin.
    const double firstAnswer = ms(burst.arrivalsNs[52] - burst.arrivalsNs[0]);
    qInfo("paced: first byte %.2f ms after the request (line time %.2f ms); 53 bytes in %.2f ms, %.4f ms a byte "
          "(line: %.4f)",
          start, 11 * ByteMs, firstAnswer, firstAnswer / 52, ByteMs);
    QVERIFY2(firstAnswer > 40, "a paced answer takes its line time");

    // The simulator's own clock: never early.
    const QList<LoggedFrame> log = sim.log();
    // Two requests and two answers are logged. Entry 0 is the first request and entries 2 and 3
    // are the answers.
    QCOMPARE(log.size(), 4);
    QVERIFY(log[2].ms - log[0].ms >= 11);   // request line time
    QVERIFY(log[3].ms - log[2].ms >= 40);   // the second answer waits for the first
    qInfo("paced: answers logged %lld and %lld ms after the first request", log[2].ms - log[0].ms, log[3].ms - log[0].ms);
}

void SimFaultsTest::replyDelayAndNoPacing()
{
    {
        SimProcess sim({"--reply-delay", "250"});
        LineClient line(sim.path());
        QCOMPARE(line.ask(alarmMsgQuery(0)), clean[PhoneCount]);
        const QList<LoggedFrame> log = sim.log();
        QCOMPARE(log.size(), 2);
        // The reply delay of 250 ms comes on top of the 11 ms the request takes on the line.
        QVERIFY(log[1].ms - log[0].ms >= 250 + 11);
    }
    SimProcess sim({"--no-pacing"});
    LineClient line(sim.path());
    line.send(alarmMsgQuery(0));
    const LineClient::Burst burst = line.receive();
    QCOMPARE(burst.bytes, clean[PhoneCount]);
    const double spread = ms(burst.arrivalsNs.last() - burst.arrivalsNs.first());
    // Distinct stamps count the reads it took to collect the answer.
    const qsizetype reads = QSet<qint64>(burst.arrivalsNs.begin(), burst.arrivalsNs.end()).size();
    qInfo("no pacing: first byte %.2f ms after the request, 53 bytes within %.2f ms in %lld reads",
          ms(burst.arrivalsNs.first() - burst.sentNs), spread, static_cast<long long>(reads));
    // Written whole, not a byte at a time: it is there to be read in one go,
    // however late the reader wakes.
    QVERIFY2(reads <= 2, qPrintable(QString::number(reads)));
}

void SimFaultsTest::ignoreSetLosesTheRequestsThatCarryTheField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("lost");     // carries the field
    QTest::addColumn<QByteArray>("applied");  // its neighbour
    QTest::addColumn<FieldSet>("changed");    // by the neighbour

    // Losing channel 5's text while channel 4's text is applied shows the loss is limited to the
    // field's own request.
    QTest::newRow("an alarm text") << "channels[5].text" << textSet(5, "丢")
                                   << textSet(4, "收") << FieldSet{{FieldKind::Text, 4}};
    QTest::newRow("a relay row, by its numbers")
        << "channels[2].numbers" << relaySet(2, 0x0001, 1)
        << relaySet(3, 0x0001, 1)
        << FieldSet{{FieldKind::Relay, 3}, {FieldKind::Numbers, 3}};
    // One levels request carries every channel's threshold, so ignoring channels[4].threshold
    // loses the whole request; the neighbour alarmSet changes count and interval.
    QTest::newRow("a threshold, with every level") << "channels[4].threshold"
                                                   << levelsSet(0x0F, {1, 2, 3, 4, 5, 6, 7, 8})
                                                   << alarmSet(7, 9)
                                                   << FieldSet{{FieldKind::AlarmCount}, {FieldKind::AlarmInterval}};
    // phoneSet counts slots from 1 while field indexes count from 0: slot 3 carries phones[2], and
    // slot 4 changes Phone field 3.
    QTest::newRow("a phone number") << "phones[2]" << phoneSet(3, "18912345678")
                                    << phoneSet(4, "18912345678")
                                    << FieldSet{{FieldKind::Phone, 3}};
}

void SimFaultsTest::ignoreSetLosesTheRequestsThatCarryTheField()
{
    QFETCH(QString, field);
    QFETCH(QByteArray, lost);
    QFETCH(QByteArray, applied);
    QFETCH(FieldSet, changed);
    // Acknowledged writes show that the lost request gets no answer either.
    SimProcess sim({"--blank", "--no-pacing", "--ack-writes", "--ignore-set", field});
    LineClient line(sim.path());
    // With writes acknowledged, silence means the request was lost and not merely unanswered.
    QVERIFY(line.ask(lost, 300).isEmpty());
    QVERIFY(!line.ask(applied, 300).isEmpty());
    // Against the factory state, only the neighbour's fields may differ.
    QTRY_COMPARE(diff(factoryConfig(), test::configOfState(sim.state())), changed);
}

QTEST_GUILESS_MAIN(SimFaultsTest)
#include "test_sim_faults.moc"
