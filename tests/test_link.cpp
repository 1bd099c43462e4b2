// The frame link over a real pty: sending, gathering by quiet time,
// acceptance, dispatch, the handshake and the advance step.
#include "link/frame_link.h"
#include "protocol/requests.h"
#include "support/pty_pair.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace kx51;
using kx51::test::PtyPair;

namespace {
const QByteArray Head = QByteArray::fromHex("1F2F3F4F5F6F7F8F");

QByteArray frame(quint8 cmd, quint8 op, const QByteArray &payload = {})
{
    return Head + char(cmd) + char(op) + payload;
}

void wait(int ms) { QTest::qWait(ms); }
}  // namespace

class LinkTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sendFrameWritesLastPlusOneBytesInOneBlock();
    void gapsJoinOrSplitFrames_data();
    void gapsJoinOrSplitFrames();
    void longBurstKeepsItsLastByteAtIndex100();
    void shorterFrameLeavesStaleBytes();
    void rejectsWrongHeadOpCodeOrCommand_data();
    void rejectsWrongHeadOpCodeOrCommand();
    void firstAlarmAnswerCompletesHandshake();
    void advanceStepMovesOnlyARunningQuery_data();
    void advanceStepMovesOnlyARunningQuery();
    void failedHandlerSkipsAdvanceStep();
    void megabyteOfGarbageLeavesTheLinkResponsive();

private:
    PtyPair *pty = nullptr;
    FrameLink *link = nullptr;
    QList<QByteArray> dispatched;  // frames seen by the MsgSend handler
};

void LinkTest::init()
{
    pty = new PtyPair;
    link = new FrameLink;
    link->InitFrameHead();
    QVERIFY(link->port()->open(pty->slavePath()).ok());
    dispatched.clear();
    for (Cmd c : {Cmd::PWS, Cmd::TelNum, Cmd::Alarm, Cmd::AlarmMsg, Cmd::MsgSend, Cmd::MsgV, Cmd::OpenChSend,
                  Cmd::ADRead, Cmd::WndCft, Cmd::SoftVer, Cmd::IORead, Cmd::TimeDelayRead}) {
        link->setHandler(c, [this] {
            dispatched.append(QByteArray(reinterpret_cast<const char *>(link->RxBuf.data()), 101));
            return true;
        });
    }
}

void LinkTest::cleanup()
{
    delete link;
    delete pty;
}

void LinkTest::sendFrameWritesLastPlusOneBytesInOneBlock()
{
    QVERIFY(link->SendFrame(req::Query(link->TxBuf, Cmd::Alarm)));
    QCOMPARE(pty->read(), frame(3, 3));
    QVERIFY(link->SendFrame(req::FactoryReset(link->TxBuf)));
    QCOMPARE(pty->read(), Head + char(0));
    link->port()->close();
    QVERIFY(!link->SendFrame(9));
}

void LinkTest::gapsJoinOrSplitFrames_data()
{
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<int>("dispatches");
    QTest::newRow("50 ms joins") << 50 << 1;
    QTest::newRow("200 ms splits") << 200 << 2;
}

void LinkTest::gapsJoinOrSplitFrames()
{
    QFETCH(int, gapMs);
    QFETCH(int, dispatches);
    link->ConnFlag = 1;
    pty->write(frame(5, 3, "1\x80\x01\x02"));
    wait(gapMs);
    pty->write(frame(5, 3, "2\x00\x00\x00"));
    QTRY_COMPARE_WITH_TIMEOUT(dispatched.size(), dispatches, 1000);
    wait(250);
    QCOMPARE(dispatched.size(), dispatches);
    QCOMPARE(dispatched.first().at(10), '1');
    QCOMPARE(int(link->RxPos), 0);
}

void LinkTest::longBurstKeepsItsLastByteAtIndex100()
{
    QByteArray burst = frame(5, 3);
    while (burst.size() < 149)
        burst += char(burst.size());
    burst += char(0xEE);
    pty->write(burst);
    QTRY_COMPARE_WITH_TIMEOUT(dispatched.size(), 1, 1000);
    QCOMPARE(dispatched.first().left(100), burst.left(100));
    QCOMPARE(quint8(dispatched.first().at(100)), quint8(0xEE));
    QCOMPARE(int(link->RxPos), 0);
}

void LinkTest::shorterFrameLeavesStaleBytes()
{
    QByteArray longer = frame(5, 3);
    while (longer.size() < 30)
        longer += char(0x40 + longer.size());
    pty->write(longer);
    QTRY_COMPARE_WITH_TIMEOUT(dispatched.size(), 1, 1000);
    pty->write(frame(5, 3, "AB"));
    QTRY_COMPARE_WITH_TIMEOUT(dispatched.size(), 2, 1000);
    QCOMPARE(dispatched[1].left(12), frame(5, 3, "AB"));
    QCOMPARE(dispatched[1].mid(12, 18), longer.mid(12, 18));
}

void LinkTest::rejectsWrongHeadOpCodeOrCommand_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray badHead = frame(5, 3, "1");
    badHead[7] = 0x7F;
    QTest::newRow("head") << badHead;
    QTest::newRow("op code 1") << frame(5, 1, "1");
    QTest::newRow("command 0") << frame(0, 3);
    QTest::newRow("command 8") << frame(8, 3, "1_");
    QTest::newRow("command 14") << frame(14, 3);
    QTest::newRow("cut inside the head") << Head.left(5);
}

void LinkTest::rejectsWrongHeadOpCodeOrCommand()
{
    QFETCH(QByteArray, bytes);
    link->ConnFlag = 1;
    link->StepNo = 90;
    pty->write(bytes);
    wait(250);
    QVERIFY(dispatched.isEmpty());
    QCOMPARE(int(link->StepNo), 90);
    QCOMPARE(int(link->RxPos), 0);
}

void LinkTest::firstAlarmAnswerCompletesHandshake()
{
    int handshakes = 0;
    link->setHandshakeHook([&] { ++handshakes; });
    link->StepNo = 100;
    pty->write(frame(3, 3));
    QTRY_COMPARE_WITH_TIMEOUT(handshakes, 1, 1000);
    QCOMPARE(int(link->ConnFlag), 1);
    QVERIFY(dispatched.isEmpty());
    QCOMPARE(int(link->StepNo), 100);  // the handshake does not advance

    pty->write(frame(3, 3, "\x03\x05"));
    QTRY_COMPARE_WITH_TIMEOUT(dispatched.size(), 1, 1000);
    QCOMPARE(handshakes, 1);
    QCOMPARE(int(link->StepNo), 99);
}

void LinkTest::advanceStepMovesOnlyARunningQuery_data()
{
    QTest::addColumn<int>("stepBefore");
    QTest::addColumn<int>("stepAfter");
    QTest::addColumn<bool>("stepTimerStarted");
    QTest::newRow("first query step") << 100 << 99 << true;
    QTest::newRow("last query step") << 72 << 71 << true;
    QTest::newRow("query ended") << 71 << 71 << false;
    QTest::newRow("idle") << 0 << 0 << false;
    QTest::newRow("write running") << 188 << 188 << false;
    QTest::newRow("phone book running") << 20 << 20 << false;
}

void LinkTest::advanceStepMovesOnlyARunningQuery()
{
    QFETCH(int, stepBefore);
    QFETCH(int, stepAfter);
    QFETCH(bool, stepTimerStarted);
    link->ConnFlag = 1;
    link->StepNo = quint8(stepBefore);
    link->TriesLeft = 1;
    link->Timer7->start();
    pty->write(frame(4, 3, "1"));
    QTRY_COMPARE_WITH_TIMEOUT(dispatched.size(), 1, 1000);
    QVERIFY(!link->Timer7->isActive());
    QCOMPARE(int(link->TriesLeft), 3);
    QCOMPARE(int(link->StepNo), stepAfter);
    QCOMPARE(link->Timer8->isActive(), stepTimerStarted);
}

void LinkTest::failedHandlerSkipsAdvanceStep()
{
    bool called = false;
    link->setHandler(Cmd::MsgV, [&] {
        called = true;
        return false;
    });
    link->ConnFlag = 1;
    link->StepNo = 75;
    link->TriesLeft = 2;
    link->Timer7->start();
    pty->write(frame(6, 3, QByteArray(9, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(called, 1000);
    QCOMPARE(int(link->StepNo), 75);
    QCOMPARE(int(link->TriesLeft), 2);
    QVERIFY(link->Timer7->isActive());
    QVERIFY(!link->Timer8->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(int(link->RxPos), 0, 1000);
}

void LinkTest::megabyteOfGarbageLeavesTheLinkResponsive()
{
    // A heartbeat on the same thread: the largest gap between its ticks
    // shows whether the receive path ever held the thread.
    QTimer heartbeat;
    QElapsedTimer clock;
    qint64 last = 0, worstGap = 0;
    clock.start();
    connect(&heartbeat, &QTimer::timeout, [&] {
        worstGap = std::max(worstGap, clock.elapsed() - last);
        last = clock.elapsed();
    });
    heartbeat.start(10);

    QByteArray garbage(1 << 20, Qt::Uninitialized);
    quint32 x = 12345;
    for (char &c : garbage) {
        x = x * 1103515245 + 12345;
        c = char(x >> 24);
    }
    pty->write(garbage);
    QTRY_COMPARE_WITH_TIMEOUT(int(link->RxPos), 0, 2000);
    heartbeat.stop();
    QVERIFY2(worstGap < 1000, qPrintable(QString("thread held for %1 ms").arg(worstGap)));

    dispatched.clear();
    link->ConnFlag = 1;
    pty->write(frame(13, 3, "\x1E"));
    QTRY_COMPARE_WITH_TIMEOUT(dispatched.size(), 1, 1000);
    QCOMPARE(dispatched.first().at(10), '\x1E');
}

QTEST_GUILESS_MAIN(LinkTest)
#include "test_link.moc"
