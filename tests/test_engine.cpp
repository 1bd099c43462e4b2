// The exchange engine on a real pty, with the test playing the module:
// answers move a waiting step on, time-outs send again and then give up,
// and a run that has ended (given up, cancelled, its line lost) never
// sends again, whatever arrives or returns afterwards.
#include "core/exchange/engine.h"
#include "core/exchange/plans.h"
#include "core/protocol/codec.h"
#include "support/pty_pair.h"
#include "support/random_config.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>

using namespace kx51;
using namespace kx51::exchange;
using kx51::test::PtyPair;

namespace {

const QByteArray Head = QByteArray::fromHex("1F2F3F4F5F6F7F8F");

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

Engine::Result lastResult(const QSignalSpy &spy) { return spy.last().first().value<Engine::Result>(); }

}  // namespace

class EngineTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void answersMoveTheQueryOn();
    void silentStepIsSentThreeTimesThenGivesUp();
    void lateAnswerIsAppliedButSendsNothing();
    void strictStepWaitsForItsOwnAnswer();
    void handshakeAndCutAnswers();
    void lostLineEndsTheRunForGood();
    void runEndedUnderAWaitingReceiverNeverResumes();
    void oneRunAtATime();

private:
    PtyPair *pty = nullptr;
    FrameLink *link = nullptr;
    Engine *engine = nullptr;
    QSignalSpy *finished = nullptr;
    QList<QByteArray> answers;
};

void EngineTest::init()
{
    qRegisterMetaType<Engine::Result>();
    pty = new PtyPair;
    link = new FrameLink;
    link->setQuietMs(20);  // the test's module answers at once
    engine = new Engine(*link);
    engine->ConnFlag = 1;
    QVERIFY(link->port()->open(pty->slavePath()).ok());
    finished = new QSignalSpy(engine, &Engine::finished);
    answers.clear();
    connect(engine, &Engine::answered, this, [this](const QByteArray &a) { answers << a; });
}

void EngineTest::cleanup()
{
    delete finished;
    delete engine;
    delete link;
    delete pty;
}

void EngineTest::answersMoveTheQueryOn()
{
    QVERIFY(engine->start(queryPlan()));
    QList<QByteArray> sent;
    while (sent.size() < 29) {
        const QByteArray request = pty->read(500, 5);
        QVERIFY2(!request.isEmpty(), qPrintable(QString("step %1 was not sent").arg(sent.size())));
        sent << request;
        pty->write(answerTo(request));
    }
    QTRY_COMPARE(finished->size(), 1);
    const Engine::Result r = lastResult(*finished);
    QCOMPARE(r.outcome, Engine::Outcome::Done);
    QCOMPARE(r.done, FieldSet::settings());
    QCOMPARE(r.retries, 0);
    QList<QByteArray> planned;
    for (const Step &s : queryPlan().steps)
        planned << s.request;
    QCOMPARE(sent, planned);
    QCOMPARE(answers.size(), 29);
    QVERIFY(!engine->busy());
    QCOMPARE(pty->read(200), QByteArray());
}

void EngineTest::silentStepIsSentThreeTimesThenGivesUp()
{
    Plan plan = queryPlan();
    plan.answerTimeoutMs = 150;
    QVERIFY(engine->start(plan));
    QElapsedTimer clock;
    clock.start();
    QList<qint64> sentAt;
    while (finished->isEmpty() && clock.elapsed() < 2000) {
        const QByteArray got = pty->read(20, 5);
        if (!got.isEmpty()) {
            QCOMPARE(got, codec::queryFrame(Cmd::Alarm));
            sentAt << clock.elapsed();
        }
    }
    QCOMPARE(sentAt.size(), 3);
    QVERIFY2(sentAt[2] - sentAt[0] >= 300, qPrintable(QString::number(sentAt[2] - sentAt[0])));
    const Engine::Result r = lastResult(*finished);
    QCOMPARE(r.outcome, Engine::Outcome::GaveUp);
    QCOMPARE(r.failedStep, 0);
    QCOMPARE(r.retries, 3);
    QVERIFY(r.done.isEmpty());
    QCOMPARE(pty->read(400), QByteArray());
}

void EngineTest::lateAnswerIsAppliedButSendsNothing()
{
    Plan plan = queryPlan();
    plan.answerTimeoutMs = 50;
    engine->start(plan);
    QTRY_COMPARE(finished->size(), 1);
    pty->read(100);
    pty->write(answerTo(codec::queryFrame(Cmd::Alarm)));
    QTRY_COMPARE(answers.size(), 1);
    QCOMPARE(pty->read(300), QByteArray());
    for (QTimer *t : {engine->Timer7, engine->Timer8})
        QVERIFY(!t->isActive());
    QCOMPARE(finished->size(), 1);
}

void EngineTest::strictStepWaitsForItsOwnAnswer()
{
    engine->start(readBackPlan({{FieldKind::Text, 2}, {FieldKind::Text, 3}}));
    QCOMPARE(pty->read(), codec::queryFrame(Cmd::AlarmMsg, 2));
    pty->write(answerTo(codec::queryFrame(Cmd::AlarmMsg, 3)));  // an answer for another channel
    QTRY_COMPARE(answers.size(), 1);
    QCOMPARE(pty->read(300), QByteArray());
    pty->write(answerTo(codec::queryFrame(Cmd::AlarmMsg, 2)));
    QCOMPARE(pty->read(), codec::queryFrame(Cmd::AlarmMsg, 3));
}

void EngineTest::handshakeAndCutAnswers()
{
    QSignalSpy handshake(engine, &Engine::handshakeAnswered);
    engine->ConnFlag = 0;
    pty->write(Head + "\x03\x03");  // the probe's answer: no payload needed
    QTRY_COMPARE(handshake.size(), 1);
    QCOMPARE(int(engine->ConnFlag), 1);
    QVERIFY(answers.isEmpty());
    // Connected, the same ten bytes are an alarm answer cut short.
    pty->write(Head + "\x03\x03");
    QTest::qWait(100);
    QVERIFY(answers.isEmpty());
    pty->write(Head + QByteArray("\x03\x03\x03\x05", 4));
    QTRY_COMPARE(answers.size(), 1);
    QCOMPARE(handshake.size(), 1);
}

void EngineTest::lostLineEndsTheRunForGood()
{
    const ModuleConfig values = test::randomConfig(7);
    engine->start(writePlan(values, FieldSet::settings()));
    // The count and interval at once, the first alarm text after 500 ms.
    QVERIFY(!pty->read().isEmpty());
    QVERIFY(!pty->read(700).isEmpty());
    pty->hangUp();
    QTRY_COMPARE_WITH_TIMEOUT(finished->size(), 1, 2000);
    const Engine::Result r = lastResult(*finished);
    QCOMPARE(r.outcome, Engine::Outcome::LineLost);
    QVERIFY(r.sent.contains({FieldKind::AlarmCount}));
    QVERIFY(r.sent.contains({FieldKind::Text, 0}));
    QVERIFY(!r.sent.contains({FieldKind::DebounceDelay}));
    QCOMPARE(r.sent | r.notSent, FieldSet::settings());
    QVERIFY(!(r.sent.intersects(r.notSent)));
    // A new line on the same link hears nothing from the ended run.
    PtyPair next;
    QVERIFY(link->port()->open(next.slavePath()).ok());
    QCOMPARE(next.read(1500), QByteArray());
    QVERIFY(!engine->busy());
}

void EngineTest::runEndedUnderAWaitingReceiverNeverResumes()
{
    // A receiver of the first answer waits on the user (a message box runs
    // the event loop); meanwhile the run is cancelled.
    connect(engine, &Engine::answered, this, [this] {
        if (answers.size() != 1)
            return;
        QEventLoop box;
        QTimer::singleShot(50, engine, &Engine::cancel);
        QTimer::singleShot(300, &box, &QEventLoop::quit);
        box.exec();
    });
    engine->start(queryPlan());
    pty->write(answerTo(pty->read()));
    QTRY_COMPARE(finished->size(), 1);
    QCOMPARE(lastResult(*finished).outcome, Engine::Outcome::Cancelled);
    QCOMPARE(pty->read(500), QByteArray());
}

void EngineTest::oneRunAtATime()
{
    QVERIFY(engine->start(phoneReadPlan()));
    QVERIFY(!engine->start(versionPlan()));
    QCOMPARE(pty->read(100), codec::queryFrame(Cmd::TelNum, 0));
    engine->cancel();
    QVERIFY(engine->start(versionPlan()));
    QCOMPARE(pty->read(), codec::queryFrame(Cmd::SoftVer));
    QCOMPARE(lastResult(*finished).outcome, Engine::Outcome::Done);
}

QTEST_GUILESS_MAIN(EngineTest)
#include "test_engine.moc"
