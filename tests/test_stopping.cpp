// A long wait stopped by the user, against the module simulator: "停止" in
// the progress window, Escape there, or Escape on the locked main window.
// A query keeps what it read and shows the rest unread; a write keeps the
// red mark of every field whose request never left; nothing more leaves
// after the stop. The handshake stops the same way, without its give-up
// message. And a query that gives up names the step that went unanswered.
#include "core/exchange/engine.h"
#include "core/link/frame_link.h"
#include "core/protocol/codec.h"
#include "gui/kit/marks.h"
#include "gui/kit/ui_kit.h"
#include "gui/kit/wait_window.h"
#include "gui/model/sheet_model.h"
#include "gui/sheet/sheet_page.h"
#include "gui/shell/main_window.h"
#include "gui/shell/port_window.h"
#include "sim/module.h"
#include "support/play_module.h"
#include "support/pty_pair.h"
#include "support/random_config.h"
#include "support/sim_process.h"
#include "support/tool_session.h"

#include <QTest>
#include <QTimer>

using namespace kx51;
using namespace kx51::test;

namespace {

enum class Stop { Button, EscapeOnWait, EscapeOnMain };

void press(Stop how, ToolSession &tool)
{
    WaitWindow *wait = tool.app.wait();
    switch (how) {
    case Stop::Button: wait->CommandStop->click(); break;
    case Stop::EscapeOnWait: QTest::keyClick(wait, Qt::Key_Escape); break;
    case Stop::EscapeOnMain: QTest::keyClick(&tool.main(), Qt::Key_Escape); break;
    }
}

// Stops the run a turn after the tool has sent its nth frame from now on,
// as a user would between two frames; counts every frame sent.
class StopAfter : public QObject {
public:
    StopAfter(ToolSession &tool, int n, Stop how)
    {
        connect(tool.main().link(), &FrameLink::frameSent, this, [this, &tool, n, how] {
            if (++sent == n)
                QTimer::singleShot(0, this, [&tool, how] { press(how, tool); });
        });
    }
    int sent = 0;
};

QString textOf(const SimProcess &sim, int channel) { return configOfState(sim.state()).channels[channel].text; }

}  // namespace

Q_DECLARE_METATYPE(Stop)

class StoppingTest : public QObject {
    Q_OBJECT
private slots:
    void queryKeepsWhatItRead_data();
    void queryKeepsWhatItRead();
    void writeKeepsTheMarksOfWhatDidNotLeave_data();
    void writeKeepsTheMarksOfWhatDidNotLeave();
    void handshakeStopsWithoutItsMessage();
    void giveUpNamesTheUnansweredStep();

private:
    static void stopHow();
};

void StoppingTest::stopHow()
{
    QTest::addColumn<Stop>("how");
    QTest::newRow("停止") << Stop::Button;
    QTest::newRow("Escape in the progress window") << Stop::EscapeOnWait;
    QTest::newRow("Escape on the main window") << Stop::EscapeOnMain;
}

void StoppingTest::queryKeepsWhatItRead_data() { stopHow(); }

void StoppingTest::queryKeepsWhatItRead()
{
    QFETCH(Stop, how);
    SimProcess sim;
    ToolSession tool(sim.path());
    QVERIFY(tool.connectToModule());
    tool.boxes.shown.clear();
    SheetModel &model = *tool.main().model();
    // Stopped while the fifth request (channel 4's text) waits for its answer.
    StopAfter stop(tool, 5, how);
    tool.sheet().Command16->click();
    QVERIFY(waitFor([&] { return !tool.locked() && !tool.main().wait()->isVisible(); }, 10000));
    QVERIFY(!tool.engine().busy());
    QCOMPARE(stop.sent, 5);

    // What the answers brought stays, known; the steps never asked are unread.
    QCOMPARE(tool.sheet().Text27->text(), QString::number(configOfState(sim.state()).alarmCount));
    QVERIFY(!model.unread().contains({FieldKind::AlarmCount}));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(tool.sheet().alarmTexts[i]->text(), textOf(sim, i));
        QVERIFY(!model.unread().contains({FieldKind::Text, i}));
    }
    for (int i = 4; i < ChannelCount; ++i)  // the fifth request's answer may still come
        QVERIFY(model.unread().contains({FieldKind::Text, i}));
    for (FieldKind kind : {FieldKind::Relay, FieldKind::Enabled})
        QVERIFY(model.unread().contains({kind, 0}));
    QVERIFY(model.unread().contains({FieldKind::DebounceDelay}));
    QVERIFY(ui::showsUnread(tool.sheet().Text31));

    // Nothing more leaves, and the window is the user's again.
    pause(1800);  // longer than an answer's time-out
    QCOMPARE(stop.sent, 5);
    QCOMPARE(sim.requests().size(), 1 + 5);
    QVERIFY(tool.sheet().Command16->isEnabled() && tool.main().Command2->isEnabled());
    QVERIFY(tool.boxes.shown.isEmpty());
}

void StoppingTest::writeKeepsTheMarksOfWhatDidNotLeave_data() { stopHow(); }

void StoppingTest::writeKeepsTheMarksOfWhatDidNotLeave()
{
    QFETCH(Stop, how);
    SimProcess sim;
    ToolSession tool(sim.path());
    QVERIFY(tool.connectToModule());
    tool.boxes.shown.clear();
    SheetPage &p = tool.sheet();
    for (int i = 0; i < 4; ++i) {
        p.alarmTexts[i]->setText(QStringLiteral("新%1").arg(i));
        mark(p.alarmTexts[i]);
    }
    p.Text31->setText("9");
    mark(p.Text31);
    const QString before = textOf(sim, 2);

    // Stopped in the pause after the second alarm text.
    StopAfter stop(tool, 2, how);
    p.Command17->click();
    QVERIFY(waitFor([&] { return !tool.locked() && !tool.main().wait()->isVisible(); }, 10000));
    QVERIFY(!tool.engine().busy());
    pause(800);  // longer than any step's pause
    QCOMPARE(stop.sent, 2);

    QVERIFY(!ui::isMarked(p.alarmTexts[0]) && !ui::isMarked(p.alarmTexts[1]));
    QVERIFY(ui::isMarked(p.alarmTexts[2]) && ui::isMarked(p.alarmTexts[3]) && ui::isMarked(p.Text31));
    QTRY_COMPARE(textOf(sim, 1), QString("新1"));
    QCOMPARE(textOf(sim, 2), before);
    QCOMPARE(sim.requests().size(), 1 + 2);
    QVERIFY(tool.boxes.shown.isEmpty());
}

void StoppingTest::handshakeStopsWithoutItsMessage()
{
    PtyPair pty;  // nothing answers
    ToolSession tool(pty.slavePath());
    tool.boxes.expect(ModuleReadyQuestion);
    tool.app.form1()->Command1->click();
    QCOMPARE(pty.read(), codec::queryFrame(Cmd::Alarm));
    WaitWindow *wait = tool.app.wait();
    QVERIFY(wait->isVisible() && wait->CommandStop->isVisible());
    QTest::keyClick(wait, Qt::Key_Escape);

    QVERIFY(!wait->isVisible());
    QVERIFY(tool.app.form1()->isVisible() && !tool.main().isVisible());
    for (const char *timer : {"Timer1", "Timer2"})
        QVERIFY(!tool.app.form1()->findChild<QTimer *>(timer)->isActive());
    QCOMPARE(pty.read(1000), QByteArray());  // no probe after the stop
    QCOMPARE(tool.boxes.shown.size(), 1);   // the question before the probe, no give-up

    // The port stays open, as after the give-up: a late answer still connects.
    pty.write(QByteArray::fromHex("1F2F3F4F5F6F7F8F03030305"));
    QVERIFY(waitFor([&] { return tool.main().isVisible(); }, 2000));
}

// A module that answers the first three requests of a query and then no
// more: the message the query gives up with names the fourth step.
void StoppingTest::giveUpNamesTheUnansweredStep()
{
    PtyPair pty;
    ToolSession tool(pty.slavePath());
    QVERIFY(tool.openWithoutHandshake());
    sim::Module module(sim::demoState());
    tool.boxes.expect(QStringLiteral("无正确的返回信息，请确认连接及模块正确后，重新点“查询”按钮。"));
    QStringList steps;  // as the progress window names them while the step is retried
    connect(&tool.engine(), &exchange::Engine::stepStarted, this,
            [&] { QTimer::singleShot(0, this, [&] { steps << tool.main().wait()->StepLabel->text(); }); });
    tool.sheet().Command16->click();
    playModule(pty, tool, module, 3);
    QCOMPARE(tool.boxes.shown.size(), 1);
    QCOMPARE(tool.boxes.shown[0].detail, QString("没有应答的一步：读取 通道 3/12（共发送 3 次）"));
    QCOMPARE(steps.mid(steps.size() - 3),
             QStringList({"读取 通道 3/12", "读取 通道 3/12（第 2 次发送）", "读取 通道 3/12（第 3 次发送）"}));
}

QTEST_MAIN(StoppingTest)
#include "test_stopping.moc"
