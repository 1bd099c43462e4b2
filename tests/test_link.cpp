// The frame link over a real pty: sending, gathering by quiet time (and by
// length when asked), frames of exactly the bytes that arrived, frames held
// back while a receiver waits on the user. Where a time is exact, on a
// scripted line and a clock the test advances.
#include "core/link/frame_link.h"
#include "core/link/line_opener.h"
#include "core/protocol/codec.h"
#include "support/fake_clock.h"
#include "support/pty_pair.h"
#include "support/scripted_line.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

using namespace kx51;
using kx51::test::PtyPair;

namespace {
const QByteArray Head = QByteArray::fromHex("1F2F3F4F5F6F7F8F");

QByteArray frame(quint8 cmd, quint8 op, const QByteArray &payload = {}) { return Head + char(cmd) + char(op) + payload; }
}  // namespace

class LinkTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sendFrameWritesTheFrameInOneBlock();
    void gapsJoinOrSplitFrames_data();
    void gapsJoinOrSplitFrames();
    void longBurstKeepsItsLastByteAtIndex100();
    void framesHoldOnlyTheirOwnBytes();
    void framesWaitWhileAReceiverWaitsOnTheUser();
    void aFloodWhileAReceiverWaitsKeepsTheNewestFrames();
    void lengthAwareTakesAWholeAnswerAtOnce();
    void everyFrameSaysWhatEndedIt_data();
    void everyFrameSaysWhatEndedIt();
    void megabyteOfGarbageLeavesTheLinkResponsive();

private:
    PtyPair *pty = nullptr;
    FrameLink *link = nullptr;
    LineOpener *opener = nullptr;
    QList<QByteArray> frames;
};

void LinkTest::init()
{
    pty = new PtyPair;
    link = new FrameLink;
    opener = new LineOpener(*link, link);
    opener->open(*parseLineAddress(pty->slavePath()));
    QVERIFY(opener->isOpen());
    frames.clear();
    connect(link, &FrameLink::frameGathered, this, [this](const QByteArray &f) { frames << f; });
}

void LinkTest::cleanup()
{
    delete link;
    delete pty;
}

void LinkTest::sendFrameWritesTheFrameInOneBlock()
{
    QVERIFY(link->SendFrame(codec::queryFrame(Cmd::Alarm)));
    QCOMPARE(pty->read(), frame(3, 3));
    QVERIFY(link->SendFrame(codec::factoryResetFrame()));
    QCOMPARE(pty->read(), Head + char(0));
    opener->close();
    QVERIFY(!link->SendFrame(codec::queryFrame(Cmd::Alarm)));
}

void LinkTest::gapsJoinOrSplitFrames_data()
{
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<int>("count");
    QTest::newRow("50 ms joins") << 50 << 1;
    QTest::newRow("200 ms splits") << 200 << 2;
}

void LinkTest::gapsJoinOrSplitFrames()
{
    QFETCH(int, gapMs);
    QFETCH(int, count);
    const QByteArray first = frame(5, 3, "1\x80\x01\x02"), second = frame(5, 3, QByteArray("2\0\0\0", 4));
    pty->write(first);
    QTest::qWait(gapMs);
    pty->write(second);
    QTRY_COMPARE_WITH_TIMEOUT(frames.size(), count, 1000);
    QTest::qWait(250);
    QCOMPARE(frames.size(), count);
    QCOMPARE(frames.first(), count == 1 ? first + second : first);
    QCOMPARE(int(link->RxPos), 0);
}

void LinkTest::longBurstKeepsItsLastByteAtIndex100()
{
    QByteArray burst = frame(5, 3);
    while (burst.size() < 149)
        burst += char(burst.size());
    burst += char(0xEE);
    pty->write(burst);
    QTRY_COMPARE_WITH_TIMEOUT(frames.size(), 1, 1000);
    QCOMPARE(frames.first().size(), 101);
    QCOMPARE(frames.first().left(100), burst.left(100));
    QCOMPARE(quint8(frames.first().at(100)), quint8(0xEE));
}

void LinkTest::framesHoldOnlyTheirOwnBytes()
{
    QByteArray longer = frame(5, 3);
    while (longer.size() < 30)
        longer += char(0x40 + longer.size());
    pty->write(longer);
    QTRY_COMPARE_WITH_TIMEOUT(frames.size(), 1, 1000);
    pty->write(frame(5, 3, "AB"));
    QTRY_COMPARE_WITH_TIMEOUT(frames.size(), 2, 1000);
    QCOMPARE(frames[1], frame(5, 3, "AB"));
}

void LinkTest::framesWaitWhileAReceiverWaitsOnTheUser()
{
    // The first receiver runs an event loop for 600 ms, as a message box
    // would; two more frames arrive meanwhile, far enough apart to be two.
    bool waiting = false;
    QList<bool> arrivedWhileWaiting;
    connect(link, &FrameLink::frameGathered, this, [&](const QByteArray &) {
        arrivedWhileWaiting << waiting;
        if (arrivedWhileWaiting.size() > 1)
            return;
        waiting = true;
        QEventLoop box;
        QTimer::singleShot(100, &box, [&] { pty->write(frame(13, 3, "\x02")); });
        QTimer::singleShot(350, &box, [&] { pty->write(frame(13, 3, "\x03")); });
        QTimer::singleShot(600, &box, &QEventLoop::quit);
        box.exec();
        waiting = false;
    });
    pty->write(frame(13, 3, "\x01"));
    QTRY_COMPARE_WITH_TIMEOUT(frames.size(), 3, 2000);
    QCOMPARE(arrivedWhileWaiting, QList<bool>({false, false, false}));
    QCOMPARE(frames[1].back(), '\x02');
    QCOMPARE(frames[2].back(), '\x03');
}

// A peer that streams answers while the receiver waits on the user: what
// is held back stays bounded, and the newest frames are the ones kept.
void LinkTest::aFloodWhileAReceiverWaitsKeepsTheNewestFrames()
{
    test::FakeClock clock;
    test::ScriptedLine line(clock);
    FrameLink scripted(clock);
    scripted.setLine(&line, LineOpener::profileOf(*parseLineAddress("tcp://127.0.0.1:4001")));
    constexpr int Flood = 5000;
    int ended = 0;
    connect(&scripted, &FrameLink::frameEnded, this, [&] { ++ended; });
    QList<QByteArray> gathered;
    connect(&scripted, &FrameLink::frameGathered, this, [&](const QByteArray &f) {
        gathered << f;
        if (gathered.size() > 1)
            return;
        for (int k = 0; k < Flood; ++k)  // as they would arrive under a message box
            line.deliver(frame(13, 3, QByteArray(1, char(k % 100))));
    });
    line.deliver(frame(10, 3, "\x33"));
    QCOMPARE(ended, Flood + 1);
    QCOMPARE(gathered.size(), FrameLink::MaxHeldFrames + 1);
    QCOMPARE(gathered.last(), frame(13, 3, QByteArray(1, char((Flood - 1) % 100))));
    QCOMPARE(gathered[1], frame(13, 3, QByteArray(1, char((Flood - FrameLink::MaxHeldFrames) % 100))));
}

void LinkTest::lengthAwareTakesAWholeAnswerAtOnce()
{
    test::FakeClock clock;
    test::ScriptedLine line(clock);
    FrameLink scripted(clock);
    // As a network line runs: a quiet time of 10 ms for frames that arrive cut.
    scripted.setLine(&line, LineOpener::profileOf(*parseLineAddress("tcp://127.0.0.1:4001?quiet=10")));
    QList<qint64> gatheredAt;
    connect(&scripted, &FrameLink::frameGathered, this, [&] { gatheredAt << clock.nowMs(); });
    // A whole answer in two chunks: handed over with its last byte.
    const QByteArray whole = frame(10, 3, "\x33");
    line.deliverAfter(5, whole.left(4));
    line.deliverAfter(8, whole.mid(4));
    // A frame that arrives cut still ends after the short quiet time.
    line.deliverAfter(50, frame(5, 3, "1"));
    clock.advance(100);
    QCOMPARE(gatheredAt, QList<qint64>({8, 60}));
    // Two answers that arrive in one read, as a network line delivers
    // them, are two frames at once.
    QList<QByteArray> gathered;
    connect(&scripted, &FrameLink::frameGathered, this, [&](const QByteArray &f) { gathered << f; });
    line.deliver(frame(10, 3, "\x33") + frame(13, 3, "\x01"));
    QCOMPARE(gathered, QList<QByteArray>({frame(10, 3, "\x33"), frame(13, 3, "\x01")}));
    QCOMPARE(gatheredAt, QList<qint64>({8, 60, 100, 100}));
}

void LinkTest::everyFrameSaysWhatEndedIt_data()
{
    QTest::addColumn<bool>("fast");  // at the fast pace a serial line ends answers by their length
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<FrameLink::FrameEnd>("end");
    const QByteArray whole = frame(10, 3, "\x33"), cut = frame(5, 3, "1");
    QTest::newRow("whole answer, by quiet time") << false << whole << FrameLink::FrameEnd::Quiet;
    QTest::newRow("whole answer, length-aware") << true << whole << FrameLink::FrameEnd::WholeAnswer;
    QTest::newRow("cut answer, length-aware") << true << cut << FrameLink::FrameEnd::Quiet;
}

void LinkTest::everyFrameSaysWhatEndedIt()
{
    QFETCH(bool, fast);
    QFETCH(QByteArray, bytes);
    QFETCH(FrameLink::FrameEnd, end);
    opener->open(*parseLineAddress(pty->slavePath()), fast);
    QVERIFY(opener->isOpen());
    QList<std::pair<QByteArray, FrameLink::FrameEnd>> ended;
    connect(link, &FrameLink::frameEnded, this,
            [&](const QByteArray &f, FrameLink::FrameEnd e) { ended.append({f, e}); });
    pty->write(bytes);
    QTRY_COMPARE_WITH_TIMEOUT(frames.size(), 1, 1000);
    QCOMPARE(ended, (QList<std::pair<QByteArray, FrameLink::FrameEnd>>{{bytes, end}}));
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
    QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty() && link->RxPos == 0, 2000);
    heartbeat.stop();
    QVERIFY2(worstGap < 1000, qPrintable(QString("thread held for %1 ms").arg(worstGap)));

    frames.clear();
    pty->write(frame(13, 3, "\x1E"));
    QTRY_COMPARE_WITH_TIMEOUT(frames.size(), 1, 1000);
    QCOMPARE(frames.first(), frame(13, 3, "\x1E"));
}

QTEST_GUILESS_MAIN(LinkTest)
#include "test_link.moc"
