// "查  询" against the module simulator: a whole sheet read exactly, and a
// module that is silent, loses answers, splits or cuts them.
#include "core/config/config_json.h"
#include "core/exchange/engine.h"
#include "gui/kit/ui_kit.h"
#include "gui/kit/wait_window.h"
#include "gui/sheet/sheet.h"
#include "gui/sheet/sheet_page.h"
#include "gui/shell/main_window.h"
#include "gui/shell/port_window.h"
#include "sim/module.h"
#include "support/play_module.h"
#include "support/pty_pair.h"
#include "support/random_config.h"
#include "support/sheet_compare.h"
#include "support/sim_process.h"
#include "support/tool_session.h"

#include <QApplication>
#include <QSet>
#include <QTest>
#include <QTimer>

using namespace kx51;
using namespace kx51::test;

namespace {
// The connection probe. It is byte for byte the same as the first frame of queryOrder(), so
// queryRequests() drops only its first copy, and any later copy counts as a query request.
const QByteArray Probe = QByteArray::fromHex("1F2F3F4F5F6F7F8F0303");
// The message box the tool shows when a query step never gets a valid answer. Tests that expect a
// give-up register it with boxes.expect before starting the query.
const QString GaveUp = QStringLiteral("无正确的返回信息，请确认连接及模块正确后，重新点“查询”按钮。");

// Everything a query fills, as the start leaves it.
bool sheetIsBlank(const SheetPage &p)
{
    // Stops at the first control a query would have filled: a ticked enable box, a non-empty alarm
    // text, a relay combo off index 0, or any ticked number box in that channel's column.
    for (int i = 0; i < ChannelCount; ++i) {
        if (p.Check6[i]->isChecked() || !p.alarmTexts[i]->text().isEmpty() || p.Combo2[i]->currentIndex() != 0)
            return false;
        for (int n = 0; n < PhoneCount; ++n) {
            if (p.numbers[n][i]->isChecked())
                return false;
        }
    }
    for (QLineEdit *t : p.thresholds) {
        if (!t->text().isEmpty())
            return false;
    }
    // The four single-value fields outside the per-channel grid must be empty too.
    for (QLineEdit *t : {p.Text27, p.Text28, p.Text30, p.Text31}) {
        if (!t->text().isEmpty())
            return false;
    }
    return true;
}

// The 29 query frames in the order the sequence sends them.
QList<QByteArray> queryOrder()
{
    const QByteArray head = QByteArray::fromHex("1F2F3F4F5F6F7F8F");
    // The alarm query opens the sequence, so the first request after a handshake repeats the
    // probe's bytes.
    QList<QByteArray> frames{head + "\x03\x03"};
    // Iterating a QByteArray gives its twelve characters without a terminator. Each channel gets
    // the ASCII selector '1' to '9' or 'A' to 'C', after the command and op bytes.
    for (char c : QByteArray("123456789ABC"))
        frames << head + "\x04\x03" + c;
    for (char c : QByteArray("123456789ABC"))
        frames << head + "\x05\x03" + c;
    // 1 + 12 + 12 + 4 = 29 frames. The last four run in the same order as the last four step names
    // in progressWindowNamesTheStepUnderWay.
    frames << head + "\x06\x03" << head + "\x0A\x03" << head + "\x0D\x03" << head + "\x07\x03";
    return frames;
}

// The requests the tool sent, after the connection probe when there was one.
QList<LoggedFrame> queryRequests(const SimProcess &sim, bool handshake = true)
{
    QList<LoggedFrame> out;
    // Without a handshake there is no probe to skip, so every tool frame is kept from the start.
    bool connected = !handshake;
    for (const LoggedFrame &f : sim.log()) {
        // Frames the module sent back are in the same log; only requests are collected.
        if (!f.fromTool)
            continue;
        // Only the first probe is skipped; an identical frame later is the alarm query and is
        // kept.
        if (!connected && f.bytes == Probe) {
            connected = true;
            continue;
        }
        out << f;
    }
    return out;
}
}  // namespace

class QueryTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheWholeSheetExactly();
    void silentModuleGetsThreeSendsThenTheMessage();
    void lostAnswersAreAskedForAgain();
    void answersSplitByShortGapsAreJoined();
    void cutAnswersAreAskedForAgain();
    void answersAlwaysCutLeaveTheSheetBlank_data();
    void answersAlwaysCutLeaveTheSheetBlank();
    void lateAnswerUnderTheGiveUpMessageSendsNothing();
    void refusedValuesAreClearedAndTheQueryGoesOn();
    void fieldsAQueryDidNotReadShowSo();
    void idleAfterAQueryOnlyTheClockTicks();
    void progressWindowNamesTheStepUnderWay();
};

void QueryTest::readsTheWholeSheetExactly()
{
    SimProcess sim;
    ToolSession tool(sim.path());
    QVERIFY(tool.connectToModule());
    // Edits made before the query are wiped and unmarked.
    tool.sheet().Text31->setText("99");
    // Marks on a field and on a header let the test see that a finished query clears both kinds.
    ui::setTextColour(tool.sheet().Text31, ui::MarkColour);
    ui::setTextColour(tool.sheet().headers[3], ui::MarkColour);

    QVERIFY(tool.runSequence("Command16", 15000));
    // An empty list means every field on the sheet equals the simulator's stored configuration.
    QCOMPARE(sheetDifferences(tool.sheet(), configOfState(sim.state())), QStringList());
    QList<QByteArray> sent;
    for (const LoggedFrame &f : queryRequests(sim))
        sent << f.bytes;
    QCOMPARE(sent, queryOrder());
    QVERIFY(!tool.engine().busy());
    // The progress bar must be back at zero once the sequence ends, ready for the next one.
    QCOMPARE(tool.main().wait()->ProgressBar1->value(), 0);
    QVERIFY(!ui::isMarked(tool.sheet().Text31));
    QVERIFY(!ui::isMarked(tool.sheet().headers[3]));
}

void QueryTest::silentModuleGetsThreeSendsThenTheMessage()
{
    // The test plays a module that answers the probe and nothing else.
    PtyPair pty;
    ToolSession tool(pty.slavePath());
    // Connecting asks whether the module is ready; the session answers that box itself.
    tool.boxes.expect(ModuleReadyQuestion);
    tool.app.form1()->Command1->click();
    QCOMPARE(pty.read(), Probe);
    pty.write(QByteArray::fromHex("1F2F3F4F5F6F7F8F03030305"));
    QVERIFY(QTest::qWaitFor([&] { return tool.main().isVisible(); }, 2000));
    // A value typed before the query, so the test can check that the failed query clears it.
    tool.sheet().Text27->setText("7");

    tool.boxes.expect(GaveUp);
    tool.sheet().Command16->click();
    QVERIFY(tool.locked());
    QVERIFY(tool.main().wait()->isVisible());
    // The answer's time-out runs on the window's own timer.
    QVERIFY(tool.main().findChild<QTimer *>("Timer7")->isActive());
    QList<qint64> sentAt;
    QElapsedTimer clock;
    clock.start();
    // Polls the pty in short reads until the tool unlocks or 8 s pass. Every non-empty read must
    // be the alarm query repeated.
    while (tool.locked() && clock.elapsed() < 8000) {
        const QByteArray got = pty.read(20, 5);
        if (!got.isEmpty()) {
            QCOMPARE(got, Probe);  // the alarm query, sent again
            sentAt << clock.elapsed();
        }
    }
    QVERIFY(!tool.locked());
    // The loop ends only after the wait on the third send runs out, so the elapsed time covers
    // three waits.
    QVERIFY(clock.elapsed() >= 4700);
    QCOMPARE(sentAt.size(), 3);
    for (int k = 1; k < 3; ++k) {
        const qint64 gap = sentAt[k] - sentAt[k - 1];
        // Each resend waited for a time-out rather than going out at once.
        QVERIFY2(gap > 1500, qPrintable(QString::number(gap)));
    }
    QCOMPARE(tool.boxes.shown.last().text, QString("无正确的返回信息，请确认连接及模块正确后，重新点“查询”按钮。"));
    QCOMPARE(tool.boxes.shown.last().title, QString("KX51M0203"));
    QVERIFY(!tool.main().wait()->isVisible());
    QCOMPARE(tool.sheet().Text27->text(), QString());
    QVERIFY(!tool.engine().busy());
    // After giving up, the tool sends nothing more.
    QCOMPARE(pty.read(300), QByteArray());
}

void QueryTest::lostAnswersAreAskedForAgain()
{
    SimProcess sim({"--drop", "0.12", "--seed", "7"});
    ToolSession tool(sim.path());
    QVERIFY(tool.openWithoutHandshake());
    QVERIFY(tool.runSequence("Command16", 60000));
    const QList<LoggedFrame> sent = queryRequests(sim, false);
    QVERIFY2(tool.boxes.shown.isEmpty(), "with this seed no query step loses all three answers");
    // 29 is the length of queryOrder(), so anything more means resends.
    QVERIFY2(sent.size() > 29, "some queries must have been repeated");
    QCOMPARE(sheetDifferences(tool.sheet(), configOfState(sim.state())), QStringList());
    for (int k = 1; k < sent.size(); ++k) {
        // Two equal requests in a row are a resend. The gap shows the resend came from the
        // time-out.
        if (sent[k].bytes == sent[k - 1].bytes) {
            const qint64 gap = sent[k].ms - sent[k - 1].ms;
            QVERIFY2(gap > 1500, qPrintable(QString::number(gap)));
        }
    }
}

void QueryTest::answersSplitByShortGapsAreJoined()
{
    SimProcess sim({"--split", "30"});
    ToolSession tool(sim.path());
    QVERIFY(tool.connectToModule());
    QVERIFY(tool.runSequence("Command16", 20000));
    QCOMPARE(sheetDifferences(tool.sheet(), configOfState(sim.state())), QStringList());
}

void QueryTest::cutAnswersAreAskedForAgain()
{
    // An answer cut short is no answer: nothing of it reaches the sheet,
    // and the time-out fetches it again.
    SimProcess sim({"--truncate", "0.2", "--seed", "1"});
    ToolSession tool(sim.path());
    QVERIFY(tool.openWithoutHandshake());
    QVERIFY(tool.runSequence("Command16", 60000));
    QVERIFY2(tool.boxes.shown.isEmpty(), "with this seed no query step loses all three answers");
    QVERIFY2(queryRequests(sim, false).size() > 29, "some queries must have been repeated");
    QCOMPARE(sheetDifferences(tool.sheet(), configOfState(sim.state())), QStringList());
}

void QueryTest::answersAlwaysCutLeaveTheSheetBlank_data()
{
    QTest::addColumn<QStringList>("faults");
    // Two ways an answer never arrives whole; either way the first step must fail.
    QTest::newRow("every answer cut short") << QStringList{"--truncate", "1", "--seed", "3"};
    QTest::newRow("every answer split by a long pause") << QStringList{"--split", "200"};
}

void QueryTest::answersAlwaysCutLeaveTheSheetBlank()
{
    QFETCH(QStringList, faults);
    SimProcess sim(faults);
    ToolSession tool(sim.path());
    QVERIFY(tool.openWithoutHandshake());
    tool.boxes.expect(GaveUp);
    QVERIFY(tool.runSequence("Command16", 10000));
    QVERIFY(sheetIsBlank(tool.sheet()));
    // Only the first step's three sends go out; no later step starts after the give-up.
    QCOMPARE(queryRequests(sim, false).size(), 3);
    QVERIFY(!tool.main().wait()->isVisible());
}

void QueryTest::lateAnswerUnderTheGiveUpMessageSendsNothing()
{
    // The test plays a module that answers the probe, then falls silent and
    // answers only while the give-up message is up.
    PtyPair pty;
    ToolSession tool(pty.slavePath());
    QVERIFY(tool.openWithoutHandshake());
    tool.boxes.expect(GaveUp);
    // Runs while the give-up box is up. It drains the pty, then writes an answer that arrives
    // after the tool has stopped waiting.
    tool.boxes.onNext([&] {
        pty.read(50);
        pty.write(QByteArray::fromHex("1F2F3F4F5F6F7F8F03030709"));
        // The late answer still reaches the sheet while the box is shown.
        QVERIFY(waitFor([&] { return tool.sheet().Text27->text() == "7"; }, 1000));
        QCOMPARE(pty.read(300), QByteArray());  // nothing goes out under the message
    });
    tool.sheet().Command16->click();
    QVERIFY(waitFor([&] { return tool.boxes.pending() == 0; }, 8000));
    // The same late answer fills Text28 as well as Text27.
    QCOMPARE(tool.sheet().Text28->text(), QString("9"));  // the late answer is still applied
    QVERIFY(!tool.locked());
    QCOMPARE(pty.read(2000), QByteArray());
    // Every timer of the main window has stopped except Timer5, the one the idle test also allows.
    for (QTimer *t : tool.main().findChildren<QTimer *>())
        QVERIFY2(!t->isActive() || t->objectName() == "Timer5", qPrintable(t->objectName()));
}

void QueryTest::refusedValuesAreClearedAndTheQueryGoesOn()
{
    // A simulator started with --print-state only supplies the default state. The three changes
    // below give one value each for the tool to refuse.
    ModuleConfig odd = configOfState(SimProcess({"--print-state"}).state());
    odd.alarmCount = 0;
    odd.channels[6].threshold = 100;  // reads back as 10.0
    // WndCft set 2.0 V in test_requests sends 20, so 23 is past the 2.0 V limit the third expected
    // box names.
    odd.windowCoefficient = 23;
    QTemporaryDir dir;
    const QString file = dir.filePath("odd.json");
    QVERIFY(SimProcess::writeStateFile(file, configToJson(odd)));

    SimProcess sim({}, file);
    ToolSession tool(sim.path());
    QVERIFY(tool.connectToModule());
    // Expected in the order the query reaches the refused values.
    tool.boxes.expect("输入数据超出范围！");
    tool.boxes.expect("输入数据超出范围！");
    tool.boxes.expect("请输入0到2.0V之间的数值！");
    QVERIFY(tool.runSequence("Command16", 20000));
    QCOMPARE(tool.boxes.pending(), 0);
    SheetPage &p = tool.sheet();
    QCOMPARE(p.Text27->text(), QString());
    QCOMPARE(p.threshold(6)->text(), QString());
    QCOMPARE(p.Text30->text(), QString());
    // A refusal clears only its own field; later steps still run and fill the rest.
    QCOMPARE(p.Text28->text(), QString::number(odd.alarmInterval));
    QVERIFY(!p.alarmTexts[0]->text().isEmpty());
    QVERIFY(p.Check6[0]->isChecked());
}

void QueryTest::fieldsAQueryDidNotReadShowSo()
{
    // The module answers the alarm query and the texts of channels 1 to 4,
    // then falls silent: what it sent is shown, the rest says it was not
    // read, and nothing is marked.
    PtyPair pty;
    ToolSession tool(pty.slavePath());
    QVERIFY(tool.openWithoutHandshake());
    sim::Module module(sim::demoState());
    Sheet &sheet = *tool.main().sheet();
    tool.boxes.expect(GaveUp);
    tool.sheet().Command16->click();
    // With 5 the module answers the first five requests: the alarm query and the texts of channels
    // 1 to 4.
    playModule(pty, tool, module, 5);
    QCOMPARE(tool.boxes.pending(), 0);

    // One alarm answer carries both the count and the interval, so both count as read.
    const FieldSet read{{FieldKind::AlarmCount}, {FieldKind::AlarmInterval}, {FieldKind::Text, 0},
                        {FieldKind::Text, 1},    {FieldKind::Text, 2},       {FieldKind::Text, 3}};
    // For each settings field and each of its controls, the unread sign and the unread tip appear
    // exactly when the field was not read.
    for (FieldId f : FieldSet::settings().list()) {
        for (QWidget *w : sheet.controlsOf(f)) {
            QVERIFY2(ui::showsUnread(w) == !read.contains(f), qPrintable(w->objectName()));
            QCOMPARE(w->toolTip().contains(ui::unreadTip()), !read.contains(f));
            QVERIFY2(!ui::isMarked(w), qPrintable(w->objectName()));
        }
    }
    QCOMPARE(tool.sheet().Text27->text(), QString::number(module.state().config.alarmCount));
    // A box's own tooltip stays, with the sign's added.
    QVERIFY(tool.sheet().numbers[2][5]->toolTip().startsWith(channelName(5)));

    // The next query that finishes clears every sign.
    tool.sheet().Command16->click();
    // With -1 the module answers every request, so the second query finishes.
    playModule(pty, tool, module, -1);
    // The only box is the first query's give-up.
    QCOMPARE(tool.boxes.shown.size(), 1);
    for (QWidget *w : sheet.markedControls())
        QVERIFY2(!ui::showsUnread(w), qPrintable(w->objectName()));
    QVERIFY(!tool.sheet().numbers[2][5]->toolTip().contains(ui::unreadTip()));
    QCOMPARE(sheetDifferences(tool.sheet(), module.state().config), QStringList());
}

void QueryTest::idleAfterAQueryOnlyTheClockTicks()
{
    SimProcess sim;
    ToolSession tool(sim.path());
    QVERIFY(tool.connectToModule());
    QVERIFY(tool.runSequence("Command16", 15000));
    pause(300);
    // Every timer of the tool, wherever it hangs.
    QList<QObject *> roots{&tool.app, qApp};
    for (QWidget *w : QApplication::topLevelWidgets())
        roots << w;
    QSet<QTimer *> active;
    for (QObject *root : roots) {
        for (QTimer *t : root->findChildren<QTimer *>()) {
            if (t->isActive())
                active << t;
        }
    }
    QStringList names;
    for (QTimer *t : active)
        names << t->objectName() + " of " + t->parent()->objectName();
    // Exactly one timer may run while idle: Timer5 of the main window.
    QCOMPARE(names, QStringList{"Timer5 of main"});
}

void QueryTest::progressWindowNamesTheStepUnderWay()
{
    SimProcess sim;
    ToolSession tool(sim.path());
    QVERIFY(tool.connectToModule());
    WaitWindow *wait = tool.main().wait();
    QCOMPARE(wait->StepLabel->text(), QString());
    // Every name the label shows while the window is up, in turn.
    QStringList shown;
    QTimer watch;
    // Sampling every millisecond records each new label text while the window is visible, and
    // skips repeats.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QString text = wait->StepLabel->text();
        if (wait->isVisible() && (shown.isEmpty() || shown.last() != text))
            shown << text;
    });
    watch.start(1);
    QVERIFY(tool.runSequence("Command16", 15000));

    QStringList expected{"读取 报警次数"};
    // Two passes of twelve channel steps, matching the two twelve-frame runs in queryOrder().
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 1; i <= 12; ++i)
            expected << QString("读取 通道 %1/12").arg(i);
    }
    // 1 + 24 + 4 = 29 names, one for each query frame.
    expected << "读取 报警电平" << "读取 窗口系数" << "读取 抖动延时" << "读取 通道有效";
    QCOMPARE(shown, expected);
    QVERIFY(!wait->isVisible());
    QCOMPARE(wait->StepLabel->text(), QString());
}

QTEST_MAIN(QueryTest)
#include "test_query.moc"
