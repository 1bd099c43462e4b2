// The exchange engine on a scripted line and a clock the test advances, so
// every time below is exact and a run takes microseconds: answers move a
// waiting step on, time-outs send again and then give up, the handshake
// probes and gives up, and a run that has ended (given up, cancelled, its
// line lost) never sends again, whatever arrives or returns afterwards.
// Two runs on a real pty keep the real line honest.
#include "core/exchange/engine.h"
#include "core/exchange/plans.h"
#include "core/link/line_opener.h"
#include "core/protocol/codec.h"
#include "support/fake_clock.h"
#include "support/pty_pair.h"
#include "support/random_config.h"
#include "support/scripted_line.h"

#include <QSignalSpy>
#include <QTest>

using namespace kx51;
using namespace kx51::exchange;
using kx51::test::FakeClock;
using kx51::test::PtyPair;
using kx51::test::ScriptedLine;

Q_DECLARE_METATYPE(kx51::exchange::Plan)

namespace {

const QByteArray Head = QByteArray::fromHex("1F2F3F4F5F6F7F8F");
const QByteArray Probe = Head + QByteArray::fromHex("0303");
constexpr int QuietMs = 100;
constexpr int AnswerAfterMs = 30;

// The module's answer to a query, with a payload of zeros.
QByteArray answerTo(const QByteArray &request)
{
    const quint8 cmd = quint8(request[CmdCodeIndex]);
    QByteArray a = Head + char(cmd) + char(3);
    if (request.size() > PayloadIndex)
        a += request[PayloadIndex];
    const int length = cmd == 4 ? 53 : cmd == 5 ? 14 : cmd == 6 ? 19 : cmd == 7 ? 22 : cmd == 2 ? 17 : cmd == 3 ? 12 : 11;
    return a.leftJustified(length, '\0');
}

QList<qint64> gaps(const QList<qint64> &times)
{
    QList<qint64> out;
    for (int k = 1; k < times.size(); ++k)
        out << times[k] - times[k - 1];
    return out;
}

QList<QByteArray> requests(const Plan &plan)
{
    QList<QByteArray> out;
    for (const Step &s : plan.steps)
        out << s.request.bytes;
    return out;
}

FieldSet carried(const Plan &plan)
{
    FieldSet fields;
    for (const Step &s : plan.steps) {
        if (!s.request.isEmpty())
            fields.insert(s.fields);
    }
    return fields;
}

// A module on the scripted line, the link and the engine on the fake clock.
struct Rig {
    FakeClock clock;
    ScriptedLine line{clock};
    FrameLink link{clock};
    Engine engine{link};
    QSignalSpy finished{&engine, &Engine::finished};
    QList<Engine::Result> results;
    QList<qint64> endedAt;
    QList<codec::Answer> answers;

    Rig()
    {
        link.setLine(&line, LineOpener::profileOf(LineAddress()));  // as a serial line runs
        QObject::connect(&engine, &Engine::answered, &engine, [this](const codec::Answer &a) { answers << a; });
        QObject::connect(&engine, &Engine::finished, &engine, [this](const Engine::Result &r) {
            results << r;
            endedAt << clock.nowMs();
        });
    }
    // Every query answered after AnswerAfterMs, except the sends of `dropped`.
    void answerQueries(QList<int> dropped = {})
    {
        line.onWrite([this, dropped](const QByteArray &request) {
            if (!dropped.contains(int(line.written().size()) - 1))
                line.deliverAfter(AnswerAfterMs, answerTo(request));
        });
    }
};

}  // namespace

class EngineTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void answersMoveTheQueryOn();
    void silentStepIsSentThreeTimesThenGivesUp();
    void lostAnswersAreAskedForAgain_data();
    void lostAnswersAreAskedForAgain();
    void lateAnswerIsAppliedButSendsNothing();
    void strictStepWaitsForItsOwnAnswer();
    void handshakeProbesThenGivesUp();
    void handshakeCompletesOnAnyAlarmFrame();
    void writeWaitsWhatTheWriteTimerHolds();
    void timingComesFromThePlan();
    void handedTimersRunTheirPace();
    void nextRequestKeepsThePaceAfterTheAnswer_data();
    void nextRequestKeepsThePaceAfterTheAnswer();
    void cancelEndsTheRunForGood_data();
    void cancelEndsTheRunForGood();
    void receiverThatWaitsHoldsTheRun();
    void lossEndsTheRunWithItsReason_data();
    void lossEndsTheRunWithItsReason();
    void oneRunAtATime();
    void realLineCarriesAQuery();
    void realLineLostEndsTheRun();

private:
    std::unique_ptr<Rig> rig;
};

void EngineTest::init()
{
    qRegisterMetaType<Engine::Result>();
    rig = std::make_unique<Rig>();
    rig->engine.assumeAnswered();
}

void EngineTest::cleanup() { rig.reset(); }

void EngineTest::answersMoveTheQueryOn()
{
    rig->answerQueries();
    QVERIFY(rig->engine.start(queryPlan()));
    rig->clock.advance(10000);
    // Each query 5 ms after the answer to the last has been gathered.
    QCOMPARE(rig->line.frames(), requests(queryPlan()));
    QCOMPARE(gaps(rig->line.sentAt()), QList<qint64>(28, AnswerAfterMs + QuietMs + 5));
    QCOMPARE(rig->results.size(), 1);
    const Engine::Result r = rig->results.first();
    QCOMPARE(r.outcome, Engine::Outcome::Done);
    QCOMPARE(r.done, FieldSet::settings());
    QCOMPARE(r.retries, 0);
    QCOMPARE(rig->answers.size(), 29);
    QCOMPARE(rig->engine.state(), Engine::State::Idle);
}

void EngineTest::silentStepIsSentThreeTimesThenGivesUp()
{
    QVERIFY(rig->engine.start(queryPlan()));
    rig->clock.advance(10000);
    QCOMPARE(rig->line.frames(), QList<QByteArray>(3, codec::queryFrame(Cmd::Alarm)));
    // 1600 ms without an answer, then 5 ms to the same request again.
    QCOMPARE(rig->line.sentAt(), QList<qint64>({0, 1605, 3210}));
    QCOMPARE(rig->endedAt, QList<qint64>({3210 + 1600}));
    const Engine::Result r = rig->results.first();
    QCOMPARE(r.outcome, Engine::Outcome::GaveUp);
    QCOMPARE(r.failedStep, 0);
    QCOMPARE(r.failedRequest, codec::query(Cmd::Alarm));
    QCOMPARE(r.retries, 3);
    QVERIFY(r.done.isEmpty());
}

void EngineTest::lostAnswersAreAskedForAgain_data()
{
    QTest::addColumn<QList<int>>("dropped");  // sends whose answers are lost
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("bar");      // the progress from that send on
    // Step 86 (relay and numbers of channel 2) moves the bar by 6, its
    // repeat by 6 again.
    QTest::newRow("one at step 86") << QList<int>{14} << 13 << QList<int>{39, 45, 51, 54};
    // Each step has its three sends, whatever the step before it took.
    QTest::newRow("two at each of two steps") << QList<int>{1, 2, 4, 5} << 0 << QList<int>{0, 3, 6, 9, 12, 15, 18, 21};
}

void EngineTest::lostAnswersAreAskedForAgain()
{
    QFETCH(QList<int>, dropped);
    QFETCH(int, from);
    QFETCH(QList<int>, bar);
    QSignalSpy progress(&rig->engine, &Engine::progress);
    rig->answerQueries(dropped);
    QVERIFY(rig->engine.start(queryPlan()));
    rig->clock.advance(20000);
    const QList<QByteArray> sent = rig->line.frames();
    QCOMPARE(sent.size(), 29 + dropped.size());
    for (int k : dropped) {
        QCOMPARE(sent[k + 1], sent[k]);
        QCOMPARE(rig->line.sentAt()[k + 1] - rig->line.sentAt()[k], 1605);
    }
    QList<int> shown;
    for (const QList<QVariant> &p : progress)
        shown << p.first().toInt();
    QCOMPARE(shown.mid(from, bar.size()), bar);
    QCOMPARE(rig->results.first().outcome, Engine::Outcome::Done);
    QCOMPARE(rig->results.first().retries, dropped.size());
}

void EngineTest::lateAnswerIsAppliedButSendsNothing()
{
    QVERIFY(rig->engine.start(queryPlan()));
    rig->clock.advance(5000);
    QCOMPARE(rig->results.size(), 1);
    rig->line.deliver(answerTo(codec::queryFrame(Cmd::Alarm)));
    rig->clock.advance(5000);
    QCOMPARE(rig->answers.size(), 1);
    QCOMPARE(rig->line.frames().size(), 3);
    QCOMPARE(rig->results.size(), 1);
    for (ClockTimer *t : rig->engine.findChildren<ClockTimer *>())
        QVERIFY2(!t->isActive(), qPrintable(t->objectName()));
}

void EngineTest::strictStepWaitsForItsOwnAnswer()
{
    QVERIFY(rig->engine.start(readBackPlan({{FieldKind::Text, 2}, {FieldKind::Text, 3}})));
    QCOMPARE(rig->line.frames(), QList<QByteArray>({codec::queryFrame(Cmd::AlarmMsg, 2)}));
    rig->line.deliver(answerTo(codec::queryFrame(Cmd::AlarmMsg, 3)));  // an answer for another channel
    rig->clock.advance(1000);
    QCOMPARE(rig->answers.size(), 1);
    QCOMPARE(rig->line.frames().size(), 1);
    rig->line.deliver(answerTo(codec::queryFrame(Cmd::AlarmMsg, 2)));
    rig->clock.advance(QuietMs + 5);
    QCOMPARE(rig->line.frames(), QList<QByteArray>({codec::queryFrame(Cmd::AlarmMsg, 2), codec::queryFrame(Cmd::AlarmMsg, 3)}));
}

void EngineTest::handshakeProbesThenGivesUp()
{
    Engine &engine = rig->engine;
    QSignalSpy handshake(&engine, &Engine::handshakeAnswered);
    engine.expectHandshake();
    QVERIFY(!engine.start(queryPlan()));  // nothing but the handshake before a module has answered
    QVERIFY(engine.start(handshakePlan()));
    rig->clock.advance(10000);
    QCOMPARE(rig->line.frames(), QList<QByteArray>(7, Probe));
    QCOMPARE(rig->line.sentAt(), QList<qint64>({0, 800, 1600, 2400, 3200, 4000, 4800}));
    QCOMPARE(rig->endedAt, QList<qint64>({5000}));
    QCOMPARE(rig->results.first().outcome, Engine::Outcome::GaveUp);
    QCOMPARE(engine.state(), Engine::State::Unanswered);
    // An answer after the give-up still completes the handshake; it is no answer.
    rig->line.deliver(Probe);
    rig->clock.advance(QuietMs);
    QCOMPARE(handshake.size(), 1);
    QVERIFY(engine.moduleAnswered());
    QVERIFY(rig->answers.isEmpty());
    QCOMPARE(rig->line.frames().size(), 7);
}

void EngineTest::handshakeCompletesOnAnyAlarmFrame()
{
    Engine &engine = rig->engine;
    QSignalSpy handshake(&engine, &Engine::handshakeAnswered);
    engine.expectHandshake();
    QVERIFY(engine.start(handshakePlan()));
    // A frame of another kind is an answer, and the probing goes on.
    rig->line.deliverAfter(300, answerTo(codec::queryFrame(Cmd::TelNum, 0)));
    // Ten bytes with command 3 answer the probe: its payload is not read.
    rig->line.deliverAfter(850, Probe);
    rig->clock.advance(10000);
    QCOMPARE(rig->answers.size(), 1);
    QCOMPARE(handshake.size(), 1);
    QCOMPARE(rig->line.sentAt(), QList<qint64>({0, 800}));
    QCOMPARE(rig->endedAt, QList<qint64>({850 + QuietMs}));
    QCOMPARE(rig->results.first().outcome, Engine::Outcome::Done);
    QVERIFY(engine.moduleAnswered());
    QVERIFY(!engine.start(handshakePlan()));

    // Answered, the same ten bytes are an alarm answer cut short.
    rig->line.deliver(Probe);
    rig->clock.advance(QuietMs);
    QCOMPARE(rig->answers.size(), 1);
    rig->line.deliver(answerTo(codec::queryFrame(Cmd::Alarm)));
    rig->clock.advance(QuietMs);
    QCOMPARE(rig->answers.size(), 2);
    QCOMPARE(handshake.size(), 1);
}

void EngineTest::writeWaitsWhatTheWriteTimerHolds()
{
    // The first alarm text's step waits what the write timer holds: 500 ms
    // before the first write, then what the last write's last step set
    // (200 ms after a debounce delay, 5 ms after a step with nothing to send).
    const ModuleConfig values = test::randomConfig(4);
    const FieldSet count{{FieldKind::AlarmCount}};
    const struct {
        FieldSet changed;
        qint64 lasts;
    } runs[] = {
        {count | FieldSet{{FieldKind::DebounceDelay}}, 500 + 27 * 5 + 200},
        {count, 200 + 28 * 5},
        {count, 5 + 28 * 5},
    };
    int firstPauseMs = times::FirstWritePauseMs;
    for (const auto &run : runs) {
        const qint64 from = rig->clock.nowMs();
        QVERIFY(rig->engine.start(writePlan(values, run.changed, {}, firstPauseMs)));
        rig->clock.advance(2000);
        QCOMPARE(rig->endedAt.last() - from, run.lasts);
        firstPauseMs = rig->results.last().lastPauseMs;
    }
    QCOMPARE(rig->line.frames().size(), 4);
}

void EngineTest::timingComesFromThePlan()
{
    // Every interval is the plan's: the pauses after each step, the answer
    // time-out and the tries, the give-up time.
    Plan plan = readBackPlan({{FieldKind::AlarmCount}, {FieldKind::WindowCoefficient}});
    plan.answerTimeoutMs = 700;
    plan.tries = 2;
    plan.steps[0].pauseMs = 37;
    plan.steps[1].pauseMs = 11;
    // The first query is answered, the second never is.
    rig->line.onWrite([this](const QByteArray &request) {
        if (rig->line.written().size() == 1)
            rig->line.deliverAfter(AnswerAfterMs, answerTo(request));
    });
    QVERIFY(rig->engine.start(plan));
    rig->clock.advance(10000);
    const qint64 second = AnswerAfterMs + QuietMs + 37;
    QCOMPARE(rig->line.sentAt(), QList<qint64>({0, second, second + 700 + 11}));
    QCOMPARE(rig->endedAt, QList<qint64>({second + 700 + 11 + 700}));
    QCOMPARE(rig->results.first().outcome, Engine::Outcome::GaveUp);
    QCOMPARE(rig->results.first().lastPauseMs, 11);

    // A run with a give-up time ends then, whatever its steps are doing.
    Plan probing = handshakePlan();
    probing.answerTimeoutMs = 300;
    probing.giveUpMs = 1000;
    rig->engine.expectHandshake();
    const qint64 from = rig->clock.nowMs();
    QVERIFY(rig->engine.start(probing));
    rig->clock.advance(5000);
    QCOMPARE(rig->line.sentAt().mid(3), QList<qint64>({from, from + 300, from + 600, from + 900}));
    QCOMPARE(rig->endedAt.last(), from + 1000);
}

void EngineTest::handedTimersRunTheirPace()
{
    // A window hands timers of its own for a pace: its plans run by them,
    // and they keep the last interval set; other paces keep the engine's.
    ClockTimer *step = rig->clock.makeTimer(&rig->engine, "query step", 5);
    ClockTimer *answer = rig->clock.makeTimer(&rig->engine, "query answer", 1600);
    rig->engine.useTimers(Pace::Query, {.step = step, .answer = answer});
    QVERIFY(rig->engine.start(queryPlan()));
    QVERIFY(answer->isActive());
    rig->clock.advance(1600);
    QVERIFY(step->isActive() && !answer->isActive());
    QCOMPARE(rig->engine.state(), Engine::State::PausingToRepeat);
    for (const char *own : {"stepTimer", "answerTimer", "giveUpTimer"})
        QVERIFY(!rig->engine.findChild<ClockTimer *>(own)->isActive());
    rig->engine.cancel();
    QVERIFY(!step->isActive() && !answer->isActive());

    QVERIFY(rig->engine.start(phoneReadPlan()));
    QVERIFY(rig->engine.findChild<ClockTimer *>("stepTimer")->isActive());
    QCOMPARE(rig->engine.findChild<ClockTimer *>("stepTimer")->interval(), 200);
    QVERIFY(!step->isActive());
}

void EngineTest::nextRequestKeepsThePaceAfterTheAnswer_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("fast");
    QTest::addColumn<int>("takenMs");  // from the answer's last byte to its taking
    QTest::addColumn<int>("nextMs");   // from the answer's last byte to the next request
    // By the quiet time, the pace is kept already: the 5 ms step follows.
    QTest::newRow("serial line") << "/dev/ttyS0" << false << QuietMs << 105;
    QTest::newRow("serial line, fast") << "/dev/ttyS0" << true << 0 << 5;
    // Taken at its last byte, the answer still has the next request wait.
    QTest::newRow("network line") << "tcp://10.1.3.20:4001" << false << 0 << 105;
    QTest::newRow("network line, long quiet") << "rfc2217://10.1.3.20:4001?quiet=300" << false << 0 << 105;
    QTest::newRow("network line, fast") << "tcp://10.1.3.20:4001?pace=fast" << false << 0 << 5;
    QTest::newRow("network line, fast chosen") << "tcp://10.1.3.20:4001" << true << 0 << 5;
}

void EngineTest::nextRequestKeepsThePaceAfterTheAnswer()
{
    QFETCH(QString, address);
    QFETCH(bool, fast);
    QFETCH(int, takenMs);
    QFETCH(int, nextMs);
    rig->link.setLine(&rig->line, LineOpener::profileOf(*parseLineAddress(address), fast));
    QList<qint64> takenAt;
    QObject::connect(&rig->engine, &Engine::answered, &rig->engine, [&] { takenAt << rig->clock.nowMs(); });
    rig->answerQueries();
    QVERIFY(rig->engine.start(queryPlan()));
    rig->clock.advance(10000);
    QCOMPARE(rig->results.first().outcome, Engine::Outcome::Done);
    const QList<qint64> sentAt = rig->line.sentAt();
    for (int k = 0; k + 1 < sentAt.size(); ++k) {
        const qint64 lastByte = sentAt[k] + AnswerAfterMs;
        QCOMPARE(takenAt[k] - lastByte, takenMs);
        QCOMPARE(sentAt[k + 1] - lastByte, nextMs);
    }
}

void EngineTest::cancelEndsTheRunForGood_data()
{
    QTest::addColumn<Plan>("plan");
    QTest::addColumn<int>("cancelAtMs");
    QTest::addColumn<Engine::State>("stateThen");
    QTest::addColumn<int>("sends");
    const ModuleConfig values = test::randomConfig(5);
    QTest::newRow("waiting for an answer") << queryPlan() << 100 << Engine::State::Waiting << 1;
    QTest::newRow("pausing after a step") << writePlan(values, FieldSet::settings()) << 600 << Engine::State::Pausing
                                          << 2;
    QTest::newRow("pausing to send again") << queryPlan() << 1602 << Engine::State::PausingToRepeat << 1;
    QTest::newRow("probing") << handshakePlan() << 900 << Engine::State::Waiting << 2;
}

void EngineTest::cancelEndsTheRunForGood()
{
    QFETCH(Plan, plan);
    QFETCH(int, cancelAtMs);
    QFETCH(Engine::State, stateThen);
    QFETCH(int, sends);
    const bool handshake = plan.pace == Pace::Handshake;
    if (handshake)
        rig->engine.expectHandshake();
    QVERIFY(rig->engine.start(plan));
    rig->clock.advance(cancelAtMs);
    QCOMPARE(rig->engine.state(), stateThen);
    rig->engine.cancel();
    rig->clock.advance(20000);
    QCOMPARE(rig->line.frames().size(), sends);
    QCOMPARE(rig->results.size(), 1);
    const Engine::Result r = rig->results.first();
    QCOMPARE(r.outcome, Engine::Outcome::Cancelled);
    QCOMPARE(r.sent | r.notSent, carried(plan));
    QVERIFY(!r.sent.intersects(r.notSent));
    QCOMPARE(rig->engine.state(), handshake ? Engine::State::Unanswered : Engine::State::Idle);
}

void EngineTest::receiverThatWaitsHoldsTheRun()
{
    // A receiver of the first answer waits on the user for two seconds (a
    // message box runs the event loop): the answer's time-out does not fire
    // meanwhile, so the request is not sent again, and the next one follows
    // only once the receiver has returned. A receiver of the second answer
    // cancels while it waits: nothing follows at all.
    rig->answerQueries();
    QObject::connect(&rig->engine, &Engine::answered, &rig->engine, [this] {
        const qsizetype n = rig->answers.size();
        if (n == 1) {
            rig->clock.advance(2000);
        } else if (n == 2) {
            rig->clock.advance(50);
            rig->engine.cancel();
            rig->clock.advance(2000);
        }
    });
    QVERIFY(rig->engine.start(queryPlan()));
    rig->clock.advance(10000);
    QCOMPARE(rig->line.frames(), QList<QByteArray>({codec::queryFrame(Cmd::Alarm), codec::queryFrame(Cmd::AlarmMsg, 0)}));
    QCOMPARE(rig->line.sentAt()[1], AnswerAfterMs + QuietMs + 2000 + 5);
    QCOMPARE(rig->results.size(), 1);
    QCOMPARE(rig->results.first().outcome, Engine::Outcome::Cancelled);
    QCOMPARE(rig->results.first().failedStep, 1);
}

void EngineTest::lossEndsTheRunWithItsReason_data()
{
    QTest::addColumn<Plan>("plan");
    QTest::addColumn<int>("atMs");
    QTest::addColumn<bool>("sendFails");  // else the line goes away between two sends
    QTest::addColumn<QString>("lineReason");
    QTest::addColumn<FieldSet>("sent");
    const ModuleConfig values = test::randomConfig(6);
    const FieldSet countAndInterval{{FieldKind::AlarmCount}, {FieldKind::AlarmInterval}};
    QTest::newRow("lost while waiting") << queryPlan() << 50 << false << "设备已断开" << countAndInterval;
    QTest::newRow("lost while pausing") << writePlan(values, FieldSet::settings()) << 600 << false << "设备已断开"
                                        << (countAndInterval | FieldSet{{FieldKind::Text, 0}});
    // The line's own report comes after the run has ended.
    QTest::newRow("a send that does not leave whole")
        << writePlan(values, FieldSet::settings()) << 100 << true << "" << countAndInterval;
}

void EngineTest::lossEndsTheRunWithItsReason()
{
    QFETCH(Plan, plan);
    QFETCH(int, atMs);
    QFETCH(bool, sendFails);
    QFETCH(QString, lineReason);
    QFETCH(FieldSet, sent);
    rig->answerQueries({0});
    QVERIFY(rig->engine.start(plan));
    rig->clock.advance(atMs);
    const int before = int(rig->line.frames().size());
    if (sendFails)
        rig->line.failNextWrite(QStringLiteral("设备已断开"));
    else
        rig->line.lose(QStringLiteral("设备已断开"));
    rig->clock.advance(20000);
    QCOMPARE(rig->line.frames().size(), before);
    QCOMPARE(rig->results.size(), 1);
    const Engine::Result r = rig->results.first();
    QCOMPARE(r.outcome, Engine::Outcome::LineLost);
    QCOMPARE(r.lineReason, lineReason);
    QCOMPARE(r.sent, sent);
    QCOMPARE(r.notSent, carried(plan) - sent);
    QCOMPARE(r.failedRequest, plan.steps[r.failedStep].request);
}

void EngineTest::oneRunAtATime()
{
    QVERIFY(rig->engine.start(phoneReadPlan()));
    QVERIFY(!rig->engine.start(versionPlan()));
    QCOMPARE(rig->line.frames(), QList<QByteArray>({codec::queryFrame(Cmd::TelNum, 0)}));
    rig->engine.cancel();
    QVERIFY(rig->engine.start(versionPlan()));
    QCOMPARE(rig->line.frames().last(), codec::queryFrame(Cmd::SoftVer));
    QCOMPARE(rig->results.last().outcome, Engine::Outcome::Done);
}

void EngineTest::realLineCarriesAQuery()
{
    PtyPair pty;
    FrameLink link;
    Engine engine(link);
    engine.assumeAnswered();
    // At the fast pace: each answer is taken at its last byte.
    LineOpener opener(link);
    opener.open(*parseLineAddress(pty.slavePath()), true);
    QVERIFY(opener.isOpen());
    QSignalSpy finished(&engine, &Engine::finished);
    QVERIFY(engine.start(queryPlan()));
    QList<QByteArray> sent;
    while (sent.size() < 29) {
        const QByteArray request = pty.read(500, 5);
        QVERIFY2(!request.isEmpty(), qPrintable(QString("step %1 was not sent").arg(sent.size())));
        sent << request;
        pty.write(answerTo(request));
    }
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().value<Engine::Result>().outcome, Engine::Outcome::Done);
    QCOMPARE(pty.read(100), QByteArray());
}

void EngineTest::realLineLostEndsTheRun()
{
    auto pty = std::make_unique<PtyPair>();
    FrameLink link;
    Engine engine(link);
    engine.assumeAnswered();
    LineOpener opener(link);
    opener.open(*parseLineAddress(pty->slavePath()));
    QVERIFY(opener.isOpen());
    QSignalSpy finished(&engine, &Engine::finished);
    QVERIFY(engine.start(queryPlan()));
    QCOMPARE(pty->read(), codec::queryFrame(Cmd::Alarm));
    pty->hangUp();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 2000);
    const Engine::Result r = finished.first().first().value<Engine::Result>();
    QCOMPARE(r.outcome, Engine::Outcome::LineLost);
    QVERIFY(!r.lineReason.isEmpty());
    // A new line on the same link hears nothing from the ended run.
    PtyPair next;
    opener.open(*parseLineAddress(next.slavePath()));
    QVERIFY(opener.isOpen());
    QCOMPARE(next.read(300), QByteArray());
    QVERIFY(!engine.busy());
}

QTEST_GUILESS_MAIN(EngineTest)
#include "test_engine.moc"
