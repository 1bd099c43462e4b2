// The windows and the connection, driven as a user would, with a pty as the
// serial line and the test playing the module.
#include "core/exchange/engine.h"
#include "core/link/frame_link.h"
#include "core/link/port_list.h"
#include "core/link/serial_line.h"
#include "gui/kit/busy.h"
#include "gui/kit/settings.h"
#include "gui/kit/messages.h"
#include "gui/kit/ui_kit.h"
#include "gui/kit/wait_window.h"
#include "gui/phones/phone_page.h"
#include "gui/sheet/sheet_page.h"
#include "gui/shell/app.h"
#include "gui/shell/connection.h"
#include "gui/shell/main_window.h"
#include "gui/shell/port_window.h"
#include "support/cpu_time.h"
#include "support/message_script.h"
#include "support/pty_pair.h"
#include "support/tool_session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace kx51;
using kx51::test::MessageScript;
using kx51::test::ModuleReadyQuestion;
using kx51::test::PtyPair;
using kx51::test::cpuSeconds;
using kx51::test::waitFor;

namespace {
// Leading bytes shared by the probe and the answer below. Probe and AlarmAnswer are built by
// appending to it, so a change here changes both what the tests expect to read and what they write
// as the module.
const QByteArray Head = QByteArray::fromHex("1F2F3F4F5F6F7F8F");
// The exact bytes the tool must write on each connect and each resend. Tests compare whole reads
// against this, or against repeats of it, so one extra or missing byte fails them.
const QByteArray Probe = Head + QByteArray::fromHex("0303");
// What the test writes back as the module. Every test that waits for the main window after a
// handshake depends on the tool accepting these bytes.
const QByteArray AlarmAnswer = Head + QByteArray::fromHex("03030305");
// Text of the box shown when the handshake gives up. It is passed to expect() so the script knows
// the box is coming and what to answer.
const QString GaveUp = QStringLiteral("请确认连接的端口是否正确，模块是否进入正常工作模式？");
// The exit question. Each exit route in the tests must show this same text.
const QString Exit = QStringLiteral("确认退出");

}  // namespace

// Each slot gets a fresh pty, message script and App from init(), and loses them in cleanup(). The
// only state that can outlive a slot is the application settings, which cleanup() clears for the
// fast-pace key.
class ShellTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsWithThePortWindowOnly();
    void idleToolOnlyKeepsTheTime();
    void windowsOwnTheirNamedTimers_data();
    void windowsOwnTheirNamedTimers();
    void handshakeBringsUpTheMainWindow();
    void cancelLeavesThePortOpenAndNamesIt();
    void silentModuleGetsProbesEvery800msThenGiveUp();
    void lateAnswerStillConnects();
    void answerUnderASecondQuestionStartsNothing();
    void secondConnectReplacesTheProbing();
    void openFailuresAreReportedByKind();
    void reselectingThePortAsksFirst();
    void fastPaceIsChosenPerLine();
    void lostPortReturnsToThePortWindowOnce();
    void exitAsksAndCancelKeepsRunning();
    void exitNamesTheEditsNotWritten_data();
    void exitNamesTheEditsNotWritten();
    void secondWindowsOpenBesideTheMainOne_data();
    void secondWindowsOpenBesideTheMainOne();
    void messageBoxesHoldTheirTitles_data();
    void messageBoxesHoldTheirTitles();
    void waitLabelAnimates();
    void pluggedAdaptersJoinAndLeaveTheList();

private:
    // Shared handshake for tests that need a connected tool. It leaves the line open, the module
    // answered and the main window shown.
    void connectToModule();

    // Owned by the test. Each of these three is created in init() and deleted in cleanup().
    PtyPair *pty = nullptr;
    App *app = nullptr;
    MessageScript *boxes = nullptr;
};

// The pty comes first because App is given its slave path as the one port to offer. The script
// exists before any click can raise a box. The port window is shown, so every test starts from it.
void ShellTest::init()
{
    pty = new PtyPair;
    boxes = new MessageScript;
    app = new App({pty->slavePath()});
    app->form1()->show();
}

// The objects are deleted in reverse order of creation, so the App goes while the pty and script
// it was given still exist.
void ShellTest::cleanup()
{
    // A pty's path comes round again: no later test may find it remembered fast.
    appSettings().remove(setting::FastPaceLines);
    delete app;
    delete boxes;
    delete pty;
}

// Expects the ready question with its default answer and presses "连 接". It then reads exactly the
// one probe sent at once and answers as the module. It returns only after the main window has
// appeared.
void ShellTest::connectToModule()
{
    boxes->expect(ModuleReadyQuestion);
    app->form1()->Command1->click();
    // read() with no wait takes what has already arrived. That is the probe sent on the click,
    // before the 800 ms resend could add a second one.
    QCOMPARE(pty->read(), Probe);
    pty->write(AlarmAnswer);
    // QTRY keeps the event loop turning, so the link can read the answer and the window can
    // switch.
    QTRY_VERIFY(app->mainWindow()->isVisible());
}

// The port window is titled, lists the given path last and selects it. It refuses typed text, and
// no other top-level window is visible.
void ShellTest::startsWithThePortWindowOnly()
{
    PortWindow *form1 = app->form1();
    QCOMPARE(form1->windowTitle(), QString("KX51M0203 串口设置"));
    QCOMPARE(form1->Combo1->currentText(), pty->slavePath());
    // The given path is the list's last entry, after whatever the scan found.
    QCOMPARE(form1->Combo1->itemText(form1->Combo1->count() - 1), pty->slavePath());
    QCOMPARE(form1->Command1->text(), QString("连 接"));
    QCOMPARE(form1->Command2->text(), QString("退 出"));
    QVERIFY(form1->isVisible());
    // Typing into the list is refused.
    form1->Combo1->setFocus();
    // Typed keys must not change the selection. The list is not editable, so the current text is
    // still the pty's path.
    QTest::keyClicks(form1->Combo1, "xyz");
    QCOMPARE(form1->Combo1->currentText(), pty->slavePath());
    // Any visible top-level window other than the port window fails here, and the failure names
    // it.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(w == form1 || !w->isVisible(), qPrintable(w->objectName()));
}

// The clock label fills within 3 s of the main window being created, even while the window is
// hidden. After a handshake, nothing more is sent or started.
void ShellTest::idleToolOnlyKeepsTheTime()
{
    // Created, the main window shows the time from its clock's first tick
    // on, hidden or not; the progress window is not there to be seen.
    MainWindow *main = app->mainWindow();
    // The label is still empty before the first tick, so the next line proves the clock runs by
    // itself.
    QVERIFY(main->Panel3->text().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!main->Panel3->text().isEmpty(), 3000);
    QVERIFY(!app->wait()->isVisible());
    // Connected and left alone, the tool sends nothing and runs nothing.
    connectToModule();
    // Waiting 1.2 s is longer than the 800 ms resend, so a probe left running after the handshake
    // would show up here.
    QCOMPARE(pty->read(1200), QByteArray());
    QVERIFY(!main->engine()->busy());
    QVERIFY(!app->wait()->isVisible());
    QVERIFY(main->SSTab1->isEnabled());

    QCOMPARE(main->windowTitle(), QString("KX51M0203 短信报警模块设置软件"));
    QCOMPARE(main->SSTab1->count(), 4);
    // The second tab, the alarm channels, is the one shown first.
    QCOMPARE(main->SSTab1->currentIndex(), 1);
    const QStringList tabs{"出厂设置及密码", "报警通道设置", "调试功能", "号码设置"};
    for (int k = 0; k < 4; ++k)
        QCOMPARE(main->SSTab1->tabText(k), tabs[k]);
}

// Each row names a window, a timer's objectName and its interval in ms. Form1's 5000 and 800 are
// the intervals the silent-module test relies on for its seven probes.
void ShellTest::windowsOwnTheirNamedTimers_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("interval");
    QTest::newRow("main Timer1, the quiet time") << "main" << "Timer1" << 100;
    QTest::newRow("main Timer2, the phone book") << "main" << "Timer2" << 500;
    QTest::newRow("main Timer3, after a factory reset") << "main" << "Timer3" << 1000;
    QTest::newRow("main Timer4, after a service button") << "main" << "Timer4" << 200;
    QTest::newRow("main Timer7, a query's answer") << "main" << "Timer7" << 1600;
    QTest::newRow("main Timer8, the query's steps") << "main" << "Timer8" << 5;
    QTest::newRow("main Timer9, the write's steps") << "main" << "Timer9" << 500;
    QTest::newRow("Form1 Timer1, the handshake's give-up") << "Form1" << "Timer1" << 5000;
    QTest::newRow("Form1 Timer2, the probe again") << "Form1" << "Timer2" << 800;
}

// The timer is found by name under its window. It must be precise and stopped while nothing is
// connected.
void ShellTest::windowsOwnTheirNamedTimers()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(int, interval);
    MainWindow *main = app->mainWindow();
    // The cast gives both arms of the conditional one type. MainWindow and PortWindow differ.
    QWidget *owner = window == "main" ? static_cast<QWidget *>(main) : app->form1();
    auto *timer = owner->findChild<QTimer *>(name);
    QVERIFY(timer);
    QCOMPARE(timer->interval(), interval);
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    QVERIFY(!timer->isActive());
    // The engine and the link know no window's names.
    for (QObject *core : {static_cast<QObject *>(main->engine()), static_cast<QObject *>(main->link())}) {
        for (QTimer *t : core->findChildren<QTimer *>())
            QVERIFY2(!t->objectName().startsWith("Timer"), qPrintable(t->objectName()));
    }
}

// Clicking connect asks first, then shows the wait window over the port window and sends one
// probe. The answer stops both port-window timers and hands over to the main window.
void ShellTest::handshakeBringsUpTheMainWindow()
{
    boxes->expect(ModuleReadyQuestion);
    app->form1()->Command1->click();
    // The question has no title, OK and Cancel buttons, and only one box appears before the probe.
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown[0].text, QString("短信报警模块进入正常模式后，点“确定”按钮"));
    QCOMPARE(boxes->shown[0].buttons, Buttons::OkCancel);
    QCOMPARE(boxes->shown[0].title, QString());
    QVERIFY(app->wait()->isVisible());
    QCOMPARE(app->wait()->parentWidget(), app->form1());
    QCOMPARE(pty->read(), Probe);
    QVERIFY(!app->mainWindow()->isVisible());
    // The port window's own timers pace the probe: give-up and resend.
    auto *giveUp = app->form1()->findChild<QTimer *>("Timer1");
    auto *resend = app->form1()->findChild<QTimer *>("Timer2");
    QVERIFY(giveUp && resend);
    // Both the give-up and the resend timers start together with the first probe.
    QVERIFY(giveUp->isActive() && resend->isActive());
    QCOMPARE(giveUp->interval(), 5000);

    pty->write(AlarmAnswer);
    QTRY_VERIFY(app->mainWindow()->isVisible());
    // The answer stops both timers. Otherwise a resend or a late give-up would follow the
    // connection.
    QVERIFY(!giveUp->isActive() && !resend->isActive());
    QVERIFY(!app->form1()->isVisible());
    QVERIFY(!app->wait()->isVisible());
    // The progress bar is back at 0, ready for the next handshake.
    QCOMPARE(app->wait()->ProgressBar1->value(), 0);
    QVERIFY(!app->mainWindow()->engine()->busy());  // no probe follows
    QVERIFY(app->mainWindow()->engine()->moduleAnswered());
    QCOMPARE(app->mainWindow()->Panel1->text(), "当前通信串口：  " + pty->slavePath());
    // The handshake answer is not applied to the sheet.
    QCOMPARE(app->mainWindow()->findChild<QLineEdit *>("Text27")->text(), QString());
}

// Cancel at the question sends nothing, yet the line stays open and the status bar names it.
void ShellTest::cancelLeavesThePortOpenAndNamesIt()
{
    boxes->expect(ModuleReadyQuestion, Answer::Cancel);
    app->form1()->Command1->click();
    // Waiting 300 ms shows that no probe follows the cancel.
    QCOMPARE(pty->read(300), QByteArray());
    QVERIFY(app->mainWindow()->link()->line()->isOpen());
    QVERIFY(!app->wait()->isVisible());
    QCOMPARE(app->mainWindow()->Panel1->text(), "当前通信串口：  " + pty->slavePath());
}

// With no answer, the probe goes out at once and every 800 ms. The give-up box appears about 5 s
// after the click, and then everything stops.
void ShellTest::silentModuleGetsProbesEvery800msThenGiveUp()
{
    boxes->expect(ModuleReadyQuestion);
    boxes->expect(GaveUp);
    app->form1()->Command1->click();
    QElapsedTimer clock;
    clock.start();
    // Up to 7 s is allowed for the second box, which is the give-up after the ready question.
    QTRY_COMPARE_WITH_TIMEOUT(boxes->shown.size(), 2, 7000);
    const qint64 gaveUpAt = clock.elapsed();
    QCOMPARE(boxes->shown[1].text, QString("请确认连接的端口是否正确，模块是否进入正常工作模式？"));
    QCOMPARE(boxes->shown[1].title, QString("KX51M0203"));
    QCOMPARE(boxes->shown[1].icon, Icon::None);
    // The 100 ms below 5000 allows for timer jitter. The give-up must not come early.
    QVERIFY2(gaveUpAt >= 4900, qPrintable(QString::number(gaveUpAt)));
    // Sent at once, then at 800, 1600, ... 4800 ms: seven probes.
    QCOMPARE(pty->read(100), Probe.repeated(7));
    QVERIFY(!app->wait()->isVisible());
    // After giving up, a further second passes with no probe.
    QCOMPARE(pty->read(1000), QByteArray());
    QVERIFY(app->form1()->isVisible());
    QVERIFY(!app->mainWindow()->engine()->moduleAnswered());
}

// After the give-up box has been dismissed, an answer from the module still connects.
void ShellTest::lateAnswerStillConnects()
{
    boxes->expect(ModuleReadyQuestion);
    boxes->expect(GaveUp);
    app->form1()->Command1->click();
    QTRY_COMPARE_WITH_TIMEOUT(boxes->shown.size(), 2, 7000);
    // This drains the seven probes so they do not stay buffered in the pty.
    pty->read(100);
    pty->write(AlarmAnswer);
    QTRY_VERIFY(app->mainWindow()->isVisible());
    QVERIFY(!app->form1()->isVisible());
}

// The callback runs while the second question is up. The module answers then, and the main window
// appears before that box closes.
void ShellTest::answerUnderASecondQuestionStartsNothing()
{
    // "连 接" pressed again while probing; the module answers while the
    // second question is up.
    boxes->expect(ModuleReadyQuestion);
    app->form1()->Command1->click();
    QCOMPARE(pty->read(), Probe);
    boxes->expect(ModuleReadyQuestion);
    // onNext runs the lambda when the next box is shown. waitFor spins the event loop for up to 1
    // s until the handshake completes underneath the box.
    boxes->onNext([&] {
        pty->write(AlarmAnswer);
        QVERIFY(waitFor([&] { return app->mainWindow()->isVisible(); }, 1000));
    });
    // This second click returns only after the question is answered. Nothing it would start, such
    // as the wait window, a probe or busy work, may survive the connection that already happened.
    app->form1()->Command1->click();
    QVERIFY(app->mainWindow()->isVisible());
    QVERIFY(!app->form1()->isVisible());
    QVERIFY(!app->wait()->isVisible());
    QVERIFY(!app->mainWindow()->engine()->busy());
    // Waiting 1.2 s covers more than one 800 ms resend, so it would catch a restarted probe.
    QCOMPARE(pty->read(1200), QByteArray());
    QCOMPARE(app->connection()->state(), Connection::State::Connected);
    QCOMPARE(app->mainWindow()->Panel1->text(), "当前通信串口：  " + pty->slavePath());
}

// After a second connect, the give-up is timed from the second press, and only one give-up box
// appears in all.
void ShellTest::secondConnectReplacesTheProbing()
{
    // Pressed again after a second of probing: the probing starts anew and
    // gives up 5 s after the second press, once.
    boxes->expect(ModuleReadyQuestion);
    app->form1()->Command1->click();
    QTest::qWait(1000);
    boxes->expect(ModuleReadyQuestion);
    boxes->expect(GaveUp);
    QElapsedTimer clock;
    clock.start();
    app->form1()->Command1->click();
    QVERIFY(app->wait()->isVisible());
    // pending() reaches 0 once every expected box, including the give-up, has been shown.
    QTRY_COMPARE_WITH_TIMEOUT(boxes->pending(), 0, 7000);
    QVERIFY2(clock.elapsed() >= 4900, qPrintable(QString::number(clock.elapsed())));
    // Another 1.2 s with exactly three boxes (two questions and one give-up) rules out a second
    // give-up left over from the first press.
    QTest::qWait(1200);
    QCOMPARE(boxes->shown.size(), 3);
}

// Each open failure gets its own warning text under the title "端口错误". No question, probe or status
// text follows either failure.
void ShellTest::openFailuresAreReportedByKind()
{
    // Held by another program: here, another open of the same device.
    SerialLine other;
    // A second open of the pty's slave keeps the device held while the app tries to open it.
    QVERIFY(other.open(pty->slavePath()).ok());
    boxes->expect(QStringLiteral("串口已经打开，请关闭其它程序重试"));
    app->form1()->Command1->click();
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown[0].text, QString("串口已经打开，请关闭其它程序重试"));
    QCOMPARE(boxes->shown[0].title, QString("端口错误"));
    QCOMPARE(boxes->shown[0].icon, Icon::Warning);
    other.close();

    // The path is added to the list and chosen. It does not exist, so the open fails in the other
    // way.
    app->form1()->Combo1->addItem("/dev/ttyKX51-none");
    app->form1()->Combo1->setCurrentIndex(app->form1()->Combo1->count() - 1);
    boxes->expect(QStringLiteral("本机没有这个串口，请选择其它串口重试"));
    app->form1()->Command1->click();
    QCOMPARE(boxes->shown.size(), 2);
    QCOMPARE(boxes->shown[1].text, QString("本机没有这个串口，请选择其它串口重试"));
    QCOMPARE(boxes->shown[1].title, QString("端口错误"));
    // No question, no probe, no status text after a failure.
    QCOMPARE(pty->read(200), QByteArray());
    QVERIFY(app->mainWindow()->Panel1->text().isEmpty());
}

// The fast pace depends on the tick box. It is saved per path only when the tick box was ticked,
// and it is shown again when that path is selected, whether by the user or by the scan.
void ShellTest::fastPaceIsChosenPerLine()
{
    PortWindow *form1 = app->form1();
    MainWindow *main = app->mainWindow();
    // Unticked, the module's pace, and nothing kept in the settings.
    QVERIFY(!form1->FastPaceCheck->isChecked());
    connectToModule();
    // Unticked, the link paces at 105 ms.
    QCOMPARE(main->link()->profile().paceMs, 105);
    QVERIFY(!appSettings().contains(setting::FastPaceLines));

    // Ticked for the next connection: the fast pace, remembered for the line.
    boxes->expect(QStringLiteral("是否需要重新设置通信串口？"), Answer::Yes);
    main->Command2->click();
    QTRY_VERIFY(form1->isVisible());
    form1->FastPaceCheck->click();
    connectToModule();
    // Ticked, the link has no pace and ends a frame by its length.
    QVERIFY(main->link()->profile().endsAtLength);
    QCOMPARE(main->link()->profile().paceMs, 0);
    // The setting holds a list of paths, and after this connection it holds exactly the pty's.
    QCOMPARE(appSettings().value(setting::FastPaceLines).toStringList(), QStringList{pty->slavePath()});

    // At the next start the box shows it for that line, and not for another
    // the user picks.
    App again({pty->slavePath()});
    QComboBox *list = again.form1()->Combo1;
    QVERIFY(again.form1()->FastPaceCheck->isChecked());
    list->addItem(QStringLiteral("/dev/ttyKX51-other"));
    list->setCurrentIndex(list->count() - 1);
    // setCurrentIndex does not emit activated, which Qt sends only for the user's choice. The
    // signal is emitted by hand so the window updates the box.
    emit list->activated(list->count() - 1);
    QVERIFY(!again.form1()->FastPaceCheck->isChecked());
    // The given path is found by its item data in Qt::UserRole, the default role for findData.
    list->setCurrentIndex(list->findData(pty->slavePath()));
    emit list->activated(list->currentIndex());
    QVERIFY(again.form1()->FastPaceCheck->isChecked());

    // A line the scan finds and chooses by itself shows its pace too.
    App scanned(QStringList{});
    QVERIFY(!scanned.form1()->FastPaceCheck->isChecked());
    PortEntry found;
    found.path = pty->slavePath();
    scanned.form1()->fillPorts({found}, 0);
    QVERIFY(scanned.form1()->FastPaceCheck->isChecked());
}

// "设置串口" asks first. No keeps the main window. Yes, whether given by click or by Escape, closes
// the line, forgets the module and returns to the port window with the same list and selection.
void ShellTest::reselectingThePortAsksFirst()
{
    connectToModule();
    MainWindow *main = app->mainWindow();
    const int entries = app->form1()->Combo1->count();
    boxes->expect(QStringLiteral("是否需要重新设置通信串口？"), Answer::No);
    main->Command2->click();
    QCOMPARE(boxes->shown.last().text, QString("是否需要重新设置通信串口？"));
    QCOMPARE(boxes->shown.last().title, QString("警告！"));
    QCOMPARE(boxes->shown.last().buttons, Buttons::YesNo);
    QVERIFY(main->isVisible());

    boxes->expect(QStringLiteral("是否需要重新设置通信串口？"), Answer::Yes);
    QTest::keyClick(main, Qt::Key_Escape);  // Escape presses "设置串口"
    QTRY_VERIFY(app->form1()->isVisible());
    QVERIFY(!main->isVisible());
    QVERIFY(!main->link()->line()->isOpen());
    QVERIFY(!main->engine()->moduleAnswered());
    // Going back does not rescan or add entries to the list.
    QCOMPARE(app->form1()->Combo1->count(), entries);
    QCOMPARE(app->form1()->Combo1->currentText(), pty->slavePath());
}

// A hang-up in the middle of a query gives one loss box. It returns to the port window with the
// line closed, no work running and every control usable again, and it uses almost no CPU while
// doing so.
void ShellTest::lostPortReturnsToThePortWindowOnce()
{
    connectToModule();
    MainWindow *main = app->mainWindow();
    // Command16 starts a query, and its first frame matches Probe.
    main->sheetPage->Command16->click();  // a query is under way
    QCOMPARE(pty->read(), Probe);
    QVERIFY(main->engine()->busy());
    const int before = boxes->shown.size();
    // answer() queues Ok for the next box, whatever its text, because the loss text includes the
    // system's reason.
    boxes->answer({Answer::Ok});  // the loss, whatever its reason
    const double cpuBefore = cpuSeconds();
    pty->hangUp();
    QTRY_COMPARE(boxes->shown.size(), before + 1);
    // Another 500 ms passes with no second box for the same loss.
    QTest::qWait(500);
    QCOMPARE(boxes->shown.size(), before + 1);
    // Less than 0.5 s of CPU over the whole wait means nothing spins on the dead descriptor.
    QVERIFY(cpuSeconds() - cpuBefore < 0.5);
    const Message lost = boxes->shown.last();
    QCOMPARE(lost.title, QString("端口错误"));
    QVERIFY2(lost.text.startsWith("与模块的串口 " + pty->slavePath() + " 连接已断开："), qPrintable(lost.text));
    QVERIFY(app->form1()->isVisible());
    QVERIFY(!main->isVisible());
    QVERIFY(!main->link()->line()->isOpen());
    QVERIFY(!main->engine()->moduleAnswered());
    QVERIFY(main->SSTab1->isEnabled());
    QVERIFY(main->Command1->isEnabled());
    QVERIFY(!main->engine()->busy());
    // Every main-window timer is stopped except Timer5, which alone may keep running.
    for (QTimer *t : main->findChildren<QTimer *>())
        QVERIFY2(!t->isActive() || t->objectName() == "Timer5", qPrintable(t->objectName()));
    QVERIFY(!app->wait()->isVisible());
    // Hidden, the progress window does not tick.
    QTRY_VERIFY(!app->wait()->Timer2->isActive() && !app->wait()->Timer1->isActive());
}

// The exit button, closing the window and Escape each ask the same question. Cancel leaves the
// port window open each time.
void ShellTest::exitAsksAndCancelKeepsRunning()
{
    boxes->expect(Exit, Answer::Cancel);
    app->form1()->Command2->click();
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown[0].text, QString("确认退出"));
    QCOMPARE(boxes->shown[0].title, QString("确认退出"));
    QCOMPARE(boxes->shown[0].icon, Icon::Question);
    QCOMPARE(boxes->shown[0].buttons, Buttons::OkCancel);
    QVERIFY(app->form1()->isVisible());

    boxes->expect(Exit, Answer::Cancel);
    app->form1()->close();  // closing the window asks the same
    QCOMPARE(boxes->shown.size(), 2);
    QVERIFY(app->form1()->isVisible());

    boxes->expect(Exit, Answer::Cancel);
    app->form1()->activateWindow();
    // Escape only reaches the button when the window is active, so the test waits for activation
    // first.
    QVERIFY(QTest::qWaitForWindowActive(app->form1()));
    app->form1()->Combo1->setFocus();
    QTest::keyClick(app->form1()->Combo1, Qt::Key_Escape);  // Escape presses "退 出"
    QCOMPARE(boxes->shown.size(), 3);
    QCOMPARE(boxes->shown[2].text, QString("确认退出"));
}

// Each character of "thresholds" or "phones" is one keypress into the next edit, so the expected
// count is the two strings' lengths added together. For example, "12" and "1" give 3.
void ShellTest::exitNamesTheEditsNotWritten_data()
{
    QTest::addColumn<QString>("thresholds");  // typed into AI1高, AI2高, ...
    QTest::addColumn<QString>("phones");      // typed into 号码1, 号码2, ...
    QTest::addColumn<QString>("asking");      // "退 出", closing the main window, the port window's "退 出"
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing edited") << "" << "" << "main" << "确认退出";
    QTest::newRow("a threshold") << "1" << "" << "main" << "有 1 项修改未写入模块。\n确认退出";
    QTest::newRow("two thresholds and a number, closing the window")
        << "12" << "1" << "close" << "有 3 项修改未写入模块。\n确认退出";
    // The edits are made, then the test goes back to the port window. Its "退 出" still counts the 2
    // edits left in the main window.
    QTest::newRow("edits left behind on the way back to the ports")
        << "" << "12" << "form1" << "有 2 项修改未写入模块。\n确认退出";
}

// The tool is opened without a port, keys are typed into the edits, and exit is asked by one of
// three routes. Exactly one box appears, with the expected text, title, buttons and icon, and it
// has no default of No.
void ShellTest::exitNamesTheEditsNotWritten()
{
    QFETCH(QString, thresholds);
    QFETCH(QString, phones);
    QFETCH(QString, asking);
    QFETCH(QString, text);
    // openOffline gives a main window without a handshake, so edits can be made without a module.
    app->openOffline();
    MainWindow *main = app->mainWindow();
    for (int k = 0; k < thresholds.size(); ++k)
        QTest::keyClick(main->sheetPage->thresholds[k], thresholds[k].toLatin1());
    for (int k = 0; k < phones.size(); ++k)
        QTest::keyClick(main->phonePage->number(k + 1), phones[k].toLatin1());

    if (asking == "form1") {
        boxes->expect(QStringLiteral("是否需要重新设置通信串口？"), Answer::Yes);
        main->Command2->click();
        QVERIFY(app->form1()->isVisible());
        // The reselect question is cleared so that shown[0] is the exit question.
        boxes->shown.clear();
    }
    boxes->expect(text, Answer::Cancel);
    if (asking == "main")
        main->Command1->click();
    else if (asking == "close")
        main->close();
    else
        app->form1()->Command2->click();
    QCOMPARE(boxes->texts(), QStringList{text});
    const Message &m = boxes->shown[0];
    QCOMPARE(m.title, QString("确认退出"));
    QCOMPARE(m.buttons, Buttons::OkCancel);
    QCOMPARE(m.icon, Icon::Question);
    QVERIFY(!m.defaultNo);
}

// Placements leave an 8 px gap from the main window or the sheet. In "room on the right", the main
// window ends at 1100, so the window is placed at 1108. When there is no room beside, the window
// goes below the sheet. For 1280 x 800, the sheet ends at 150 + 425 = 575, so y is 583 and the
// height is 800 - 583 = 217.
void ShellTest::secondWindowsOpenBesideTheMainOne_data()
{
    // Frames in screen pixels; the window wants 960 x 420, 400 x 160 at least.
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QRect>("sheet");  // the part of the main window to keep clear
    QTest::addColumn<QRect>("placed");
    const QRect hd(0, 0, 1920, 1080);
    // The sheet lies 8 px in and 50 px down from the main window's corner and measures 825 x 425.
    const auto sheetOf = [](const QRect &main) { return QRect(main.left() + 8, main.top() + 50, 825, 425); };
    QTest::newRow("room on the right") << QRect(0, 0, 2560, 1440) << QRect(100, 100, 1000, 600)
                                       << sheetOf(QRect(100, 100, 1000, 600)) << QRect(1108, 100, 960, 420);
    QTest::newRow("room on the left only") << hd << QRect(1500, 100, 400, 600) << QRect(1508, 150, 392, 425)
                                           << QRect(532, 100, 960, 420);
    QTest::newRow("centred on a 1920 screen: narrower, on the right")
        << hd << QRect(416, 240, 1087, 600) << sheetOf(QRect(416, 240, 1087, 600)) << QRect(1511, 240, 409, 420);
    QTest::newRow("centred on a 1600 x 1000 screen: below it, lower")
        << QRect(0, 0, 1600, 1000) << QRect(258, 207, 1083, 585) << sheetOf(QRect(258, 207, 1083, 585))
        << QRect(258, 800, 960, 200);
    QTest::newRow("no room beside: below the sheet, over the window's foot")
        << QRect(0, 0, 1280, 800) << QRect(96, 100, 1087, 600) << sheetOf(QRect(96, 100, 1087, 600))
        << QRect(96, 583, 960, 217);
    QTest::newRow("a small screen: over as little of the sheet as can be")
        << QRect(0, 0, 1024, 600) << QRect(0, 0, 1024, 600) << sheetOf(QRect(0, 0, 1024, 600))
        << QRect(0, 440, 960, 160);
    QTest::newRow("low on the screen: raised to stay on it")
        << hd << QRect(100, 800, 1000, 270) << QRect(108, 820, 825, 200) << QRect(1108, 660, 812, 420);
    QTest::newRow("on a second screen") << QRect(1920, 0, 1920, 1080) << QRect(2000, 100, 1000, 600)
                                        << sheetOf(QRect(2000, 100, 1000, 600)) << QRect(3008, 100, 832, 420);
}

void ShellTest::secondWindowsOpenBesideTheMainOne()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, main);
    QFETCH(QRect, sheet);
    QFETCH(QRect, placed);
    QCOMPARE(ui::besideOrOver(main, sheet, QSize(960, 420), QSize(400, 160), screen), placed);
}

void ShellTest::messageBoxesHoldTheirTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("the application's title over a short text") << "KX51M0203" << "请输入1~15！";
    QTest::newRow("a long title") << "KX51M0203 短信报警模块设置软件" << "确认退出";
}

// The box's frame must be wide enough for the bold title plus 80 px for an icon and three buttons.
void ShellTest::messageBoxesHoldTheirTitles()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    // A window manager's bar holds the title, in bold, beside an icon and
    // three buttons of some 20 pixels each.
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(title) + 4 * 20;
    int width = 0;
    QTimer poll;
    // showBox runs a modal loop, so a 10 ms timer finds the box from inside it, records its frame
    // width and clicks OK so that showBox returns.
    connect(&poll, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            width = box->frameGeometry().width();
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll.start(10);
    QCOMPARE(showBox(nullptr, Message{text, Buttons::Ok, Icon::None, title}), Answer::Ok);
    QVERIFY2(width >= needed, qPrintable(QString("%1 < %2").arg(width).arg(needed)));
}

// Sampled every 20 ms for 2.6 s, with only changes kept. The label gains one ">" per step after
// "请等待", and the bar climbs by 10 per 500 ms.
void ShellTest::waitLabelAnimates()
{
    boxes->expect(ModuleReadyQuestion);
    boxes->expect(GaveUp);
    app->form1()->Command1->click();
    WaitWindow *wait = app->wait();
    QStringList labels;
    QList<int> bars;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2600) {
        if (labels.isEmpty() || labels.last() != wait->Label1->text())
            labels << wait->Label1->text();
        if (bars.isEmpty() || bars.last() != wait->ProgressBar1->value())
            bars << wait->ProgressBar1->value();
        QTest::qWait(20);
    }
    QVERIFY2(labels.size() >= 8, qPrintable(labels.join('|')));
    QCOMPARE(labels.mid(0, 8), QStringList({"", "请等待", "请等待>", "请等待>>", "请等待>>>", "请等待>>>>",
                                            "请等待>>>>>", "请等待>>>>>>"}));
    // The handshake progress climbs by 10 every 500 ms.
    QCOMPARE(bars.mid(0, 5), QList<int>({0, 10, 20, 30, 40}));
}

// Links made in the folder appear in the list within a second and vanish when removed. The
// selection stays put unless its own entry goes, in which case the given path is selected again.
void ShellTest::pluggedAdaptersJoinAndLeaveTheList()
{
    // A folder stands for /dev/serial/by-id, and pseudo-terminals for the
    // adapters its links name.
    QTemporaryDir byId;
    PtyPair adapter1, adapter2;
    // The second argument is the folder the App watches for adapter links.
    App watched({pty->slavePath()}, byId.path());
    PortWindow *form1 = watched.form1();
    form1->show();
    // Entries are keyed by their link path in PortWindow::KeyRole, not by the device path.
    const auto listed = [form1](const QString &link) { return form1->Combo1->findData(link, PortWindow::KeyRole) >= 0; };
    const QString link1 = byId.filePath("usb-Maker_Adapter_1-if00-port0");
    const QString link2 = byId.filePath("usb-Maker_Adapter_2-if00-port0");

    QElapsedTimer clock;
    clock.start();
    QVERIFY(QFile::link(adapter1.slavePath(), link1));
    QTRY_VERIFY_WITH_TIMEOUT(listed(link1), 1000);
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(form1->selectedPath(), pty->slavePath());  // the choice stays
    // An entry's text is the link followed by its target in parentheses.
    QCOMPARE(form1->Combo1->itemText(form1->Combo1->findData(link1, PortWindow::KeyRole)),
             QString("%1 (%2)").arg(link1, adapter1.slavePath()));

    // The user picks the adapter; another one comes and goes.
    form1->Combo1->setCurrentIndex(form1->Combo1->findData(link1, PortWindow::KeyRole));
    QVERIFY(QFile::link(adapter2.slavePath(), link2));
    QTRY_VERIFY_WITH_TIMEOUT(listed(link2), 1000);
    QCOMPARE(form1->selectedPath(), adapter1.slavePath());
    QVERIFY(QFile::remove(link2));
    QTRY_VERIFY_WITH_TIMEOUT(!listed(link2), 1000);
    QCOMPARE(form1->selectedPath(), adapter1.slavePath());

    // The chosen one leaves: the given path is chosen again.
    QVERIFY(QFile::remove(link1));
    QTRY_VERIFY_WITH_TIMEOUT(!listed(link1), 1000);
    // With the chosen link gone, the selection returns to the path the App was given.
    QCOMPARE(form1->selectedPath(), pty->slavePath());
    QCOMPARE(form1->Combo1->currentText(), pty->slavePath());
}

QTEST_MAIN(ShellTest)
#include "test_shell.moc"
