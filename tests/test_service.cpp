// The service functions of the main window, driven as a user would against
// the module simulator: each button's exact request, the window lock it
// takes and for how long, the password rules, the factory-reset question,
// and the answers arriving in the displays.
#include "gui/kit/ui_kit.h"
#include "gui/kit/write_notice.h"
#include "gui/phones/phone_page.h"
#include "gui/service/debug_page.h"
#include "gui/service/factory_page.h"
#include "gui/shell/main_window.h"
#include "support/sim_process.h"
#include "support/tool_session.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QTest>
#include <memory>

using namespace kx51;
using kx51::test::MessageScript;
using kx51::test::SimProcess;
using kx51::test::ToolSession;

namespace {

// Prefix of every request the tests expect the simulator to log: each button row's command bytes
// are appended to it before comparing.
const QByteArray Head = QByteArray::fromHex("1F2F3F4F5F6F7F8F");
const QString WarningTitle = QStringLiteral("警告！");

// The module the tests talk to: known inputs, version and password.
QJsonObject moduleState()
{
    // The simulator's starting state, written to its state file by init. The firmware, input
    // levels and password here are what the display and password tests wait for. For example,
    // digitalInputs false, true, true, false must show as 低, 高, 高, 低, and analogInputs 0.0, 2.0,
    // 2.5 and 10.0 as "0.0", "2.0", "2.5" and "10.0".
    return QJsonObject{
        {"format", 2},
        {"password", "安全"},
        {"hardware", QJsonObject{{"firmware", "V3.0.7"},
                                 {"digitalInputs", QJsonArray{false, true, true, false}},
                                 {"analogInputs", QJsonArray{0.0, 2.0, 2.5, 10.0}}}},
    };
}

// How a title and text read in a comparison.
QString shown(const Message &m) { return m.title + " / " + m.text; }

// Expects the boxes given as "title / text", in order.
void expectShown(MessageScript &boxes, const QStringList &titlesAndTexts)
{
    // Only the part after " / " is passed to the script, so a box is matched by its text alone.
    // For example, "警告！ / 是否将短信报警模块恢复出厂参数设置？" expects "是否将短信报警模块恢复出厂参数设置？". Titles are checked
    // afterwards, by comparing boxes->shown.
    for (const QString &m : titlesAndTexts)
        boxes.expect(m.section(" / ", 1));
}

// Delivers text the way an input method commits it, in one event with no key presses. This lets
// Chinese characters reach the box, where keyClicks could not type them.
void typeThroughInputMethod(QWidget *w, const QString &text)
{
    // A default event carries no preedit text, so only the commit string changes the box.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(w, &commit);
}

// Waits until the window's lock has ended; the time since `clock` started,
// or -1 when it did not end within timeoutMs.
qint64 unlockedAfter(MainWindow *main, const QElapsedTimer &clock, int timeoutMs)
{
    // The lock counts as over only when the tab widget and both window buttons are enabled again.
    // One of them still disabled keeps the wait going.
    const bool unlocked = QTest::qWaitFor(
        [main] { return main->SSTab1->isEnabled() && main->Command1->isEnabled() && main->Command2->isEnabled(); },
        timeoutMs);
    // -1 marks a timeout, so that it never falls inside a range of expected lock times.
    return unlocked ? clock.elapsed() : -1;
}

// Collects every message Qt logs while it lives.
class LogCapture {
public:
    // Remembers the handler in place so the destructor can put it back. Captures made one inside
    // another therefore restore in reverse order.
    LogCapture() { previous_ = qInstallMessageHandler(&LogCapture::handler); }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    // Static, because a Qt message handler is a plain function with no object to write into.
    // Nothing clears it, so lines from earlier captures stay in it.
    static inline QStringList lines;

private:
    // Keeps only the text and passes nothing on to the previous handler. While a capture lives,
    // messages go only into lines.
    static void handler(QtMsgType, const QMessageLogContext &, const QString &text) { lines << text; }
    QtMessageHandler previous_;
};

}  // namespace

// Each test gets, from init, a new simulator, a session and its window, already connected, with
// the probe logged.
class ServiceTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lockTimersStartIdle();
    void buttonSendsItsRequestAndLocks_data();
    void buttonSendsItsRequestAndLocks();
    void factoryResetNoSendsNothing();
    void factoryResetEnterSendsNothing();
    void answersFillTheDisplays();
    void passwordAnswerIsMaskedUntilRevealed();
    void passwordSetNeedsTwoCharacters_data();
    void passwordSetNeedsTwoCharacters();
    void passwordBoxTakesTwoCharactersAtMost_data();
    void passwordBoxTakesTwoCharactersAtMost();

private:
    // Looks a button up by its object name, such as "Command6" for the factory reset.
    QPushButton *button(const QString &name) { return main->findChild<QPushButton *>(name); }
    // What the module received after the connection probe.
    QList<QByteArray> requestsAfterProbe();

    // Owns the folder holding the simulator's state file, so it must outlive the simulator.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<ToolSession> tool;
    // Borrowed from tool; cleanup drops this pointer before tool is destroyed.
    MessageScript *boxes = nullptr;
    MainWindow *main = nullptr;
};

// The steps run in a fixed order. The state file must exist before the simulator starts, and the
// session needs the simulator's path. Messages shown while connecting are cleared so tests count
// only their own. Waiting for the single probe request lets requestsAfterProbe drop exactly one
// entry.
void ServiceTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    const QString stateFile = dir->filePath("module.json");
    QVERIFY(SimProcess::writeStateFile(stateFile, moduleState()));
    sim = std::make_unique<SimProcess>(QStringList{}, stateFile);
    QVERIFY(!sim->path().isEmpty());
    tool = std::make_unique<ToolSession>(sim->path());
    boxes = &tool->boxes;
    main = &tool->main();
    QVERIFY(tool->connectToModule());
    boxes->shown.clear();
    QTRY_COMPARE(sim->requests().size(), 1);  // the probe
}

// Tears down in reverse order of creation: the borrowed pointers, then the session and its window,
// the simulator, and last the folder with the state file.
void ServiceTest::cleanup()
{
    boxes = nullptr;
    main = nullptr;
    tool.reset();
    sim.reset();
    dir.reset();
}

// Drops the first logged request, the probe that init waited for; everything after it was caused
// by the test.
QList<QByteArray> ServiceTest::requestsAfterProbe() { return sim->requests().mid(1); }

// Both lock timers must exist, be precise, and be stopped until a button starts them. Their
// intervals, 1000 and 200 ms, match the lockMs column: 1000 for the factory reset and 200 for the
// locking buttons.
void ServiceTest::lockTimersStartIdle()
{
    for (const auto &[name, interval] : {std::pair{"Timer3", 1000}, std::pair{"Timer4", 200}}) {
        auto *timer = main->findChild<QTimer *>(name);
        QVERIFY2(timer, name);
        QCOMPARE(timer->interval(), interval);
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
        QVERIFY(!timer->isActive());
    }
}

void ServiceTest::buttonSendsItsRequestAndLocks_data()
{
    // The button's object name, as looked up by button().
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");  // put into the password box first
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("lockMs");            // 0: nothing locked
    QTest::addColumn<bool>("windowButtonsLocked");  // "退 出" and "设置串口" too
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("notice");  // the window's line once the request has left; empty: none

    // Turns a row's hex text into the command bytes that follow Head in the logged request.
    auto x = [](const char *hex) { return QByteArray::fromHex(hex); };
    const QStringList none;
    // Rows with lockMs 0 leave the tab widget enabled right after the click.
    QTest::newRow("查询版本") << "Command3" << "" << x("0B03") << 0 << false << none << "已发送：查询版本";
    QTest::newRow("读取开关量") << "Command18" << "" << x("0C03") << 0 << false << none << "已发送：读取开关量";
    QTest::newRow("读取模拟量") << "Command15" << "" << x("0901") << 200 << true << none << "已发送：读取模拟量";
    QTest::newRow("继电器1开") << "Command9" << "" << x("08315F") << 200 << false << none << "已发送：继电器1开";
    QTest::newRow("继电器1关") << "Command10" << "" << x("083151") << 200 << false << none << "已发送：继电器1关";
    QTest::newRow("继电器2开") << "Command11" << "" << x("08325F") << 200 << false << none << "已发送：继电器2开";
    QTest::newRow("继电器2关") << "Command12" << "" << x("083251") << 200 << false << none << "已发送：继电器2关";
    QTest::newRow("继电器3开") << "Command13" << "" << x("08335F") << 200 << false << none << "已发送：继电器3开";
    QTest::newRow("继电器3关") << "Command14" << "" << x("083351") << 200 << false << none << "已发送：继电器3关";
    QTest::newRow("查询密码") << "Command5" << "" << x("0103") << 200 << true << none << "已发送：查询密码";
    // "ab" goes out after 0101 as two bytes per character, high byte first: 'a' is 0061 and 'b' is
    // 0062.
    QTest::newRow("设置密码") << "Command4" << "ab" << x("010100610062") << 200 << true << none
                              << "已发送：设置密码（模块对此不作应答，无法确认是否已生效）";
    // Its own message tells what comes next.
    QTest::newRow("恢复出厂设置, Yes")
        << "Command6" << "" << x("00") << 1000 << false
        << QStringList{"警告！ / 是否将短信报警模块恢复出厂参数设置？", "KX51M0203 / 请重新给短信报警模块上电！"}
        << "";
}

// Clicks the row's button, then checks the lock at once, the lock's length, the one request
// logged, the boxes shown and the notice line.
void ServiceTest::buttonSendsItsRequestAndLocks()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QByteArray, request);
    QFETCH(int, lockMs);
    QFETCH(bool, windowButtonsLocked);
    QFETCH(QStringList, messages);
    QFETCH(QString, notice);

    // Rows with an empty password clear the box, so an earlier test leaves nothing behind.
    main->factoryPage->Text1->setText(password);
    // Expectations go in before the click, because the question box opens during the click itself.
    expectShown(*boxes, messages);
    QElapsedTimer clock;
    clock.start();
    button(name)->click();
    // Any positive lock disables the tab widget within the click; a zero lock leaves it enabled.
    QCOMPARE(main->SSTab1->isEnabled(), lockMs == 0);
    QCOMPARE(main->Command1->isEnabled(), !windowButtonsLocked);
    QCOMPARE(main->Command2->isEnabled(), !windowButtonsLocked);
    // The note about power comes when the lock ends, not before.
    QCOMPARE(boxes->shown.size(), qMin(messages.size(), qsizetype(1)));

    // Rows with lockMs 0 have no lock to time.
    if (lockMs > 0) {
        // The extra 2000 ms lets a late unlock still be measured, so it fails the range check
        // below instead of coming back as -1.
        const qint64 unlocked = unlockedAfter(main, clock, lockMs + 2000);
        // A lock must end no earlier than 10 ms before its length and less than 600 ms after it.
        // For the factory reset, that is from 990 up to 1599 ms.
        QVERIFY2(unlocked >= lockMs - 10 && unlocked < lockMs + 600, qPrintable(QString::number(unlocked)));
    }
    // Waits until the simulator has logged exactly one request after the probe, equal to Head
    // followed by the row's bytes.
    QTRY_COMPARE(requestsAfterProbe(), QList<QByteArray>{SimProcess::asLogged(Head + request)});
    QStringList texts;
    for (const Message &m : boxes->shown)
        texts << shown(m);
    QCOMPARE(texts, messages);
    // Only the first message, the question or the refusal, needs the warning icon.
    if (!messages.isEmpty())
        QCOMPARE(boxes->shown.first().icon, Icon::Warning);
    // The notice shows exactly when the row gives a text. The factory reset row expects none,
    // because its own messages say what comes next.
    auto *line = main->findChild<WriteNotice *>("WriteNotice");
    QCOMPARE(line->isVisible(), !notice.isEmpty());
    if (!notice.isEmpty())
        QCOMPARE(line->text(), notice);
}

// A No answer must show the single Yes/No question, leave the window unlocked, and send nothing.
// The 1300 ms wait outlasts the 1000 ms reset lock, so a delayed send or a second message would
// have appeared.
void ServiceTest::factoryResetNoSendsNothing()
{
    boxes->answer({Answer::No});
    button("Command6")->click();
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown[0].buttons, Buttons::YesNo);
    QCOMPARE(shown(boxes->shown[0]), QString("警告！ / 是否将短信报警模块恢复出厂参数设置？"));
    QVERIFY(main->SSTab1->isEnabled());
    QTest::qWait(1300);
    QCOMPARE(requestsAfterProbe(), QList<QByteArray>());
    QCOMPARE(boxes->shown.size(), 1);
    QVERIFY(main->SSTab1->isEnabled());
}

void ServiceTest::factoryResetEnterSendsNothing()
{
    // Enter alone on the question must not wipe the module.
    boxes->expectOnScreen("是否将短信报警模块恢复出厂参数设置？", Qt::Key_Return);
    button("Command6")->click();
    // Zero pending shows the script did meet the question and pressed Return on it.
    QCOMPARE(boxes->pending(), 0);
    QVERIFY(main->SSTab1->isEnabled());
    // 1300 ms outlasts the 1000 ms reset lock, so a request sent late would be logged by now.
    QTest::qWait(1300);
    QCOMPARE(requestsAfterProbe(), QList<QByteArray>());
    QCOMPARE(boxes->shown.size(), 1);
}

void ServiceTest::answersFillTheDisplays()
{
    PhonePage *phone = main->phonePage;
    DebugPage *debug = main->debugPage;

    // A stale version is put in first, so the test can see the click clear it before the answer
    // arrives.
    phone->Text29->setText("V0.0.0");
    button("Command3")->click();
    QCOMPARE(phone->Text29->text(), QString());
    QTRY_COMPARE(phone->Text29->text(), QString("V3.0.7"));

    // Read twice: two queries, nothing locked, the levels with their colours.
    button("Command18")->click();
    // The digital read does not lock the window, so the second click sends a second request right
    // away.
    button("Command18")->click();
    QVERIFY(main->SSTab1->isEnabled());
    const QStringList levels{"低", "高", "高", "低"};
    for (int k = 0; k < 4; ++k) {
        QTRY_COMPARE(debug->digitalValues[k]->text(), levels[k]);
        // A high level must show red and a low one green.
        const QColor expected = levels[k] == "高" ? QColor(255, 0, 0) : QColor(0, 255, 0);
        QCOMPARE(debug->digitalValues[k]->palette().color(QPalette::Window), expected);
    }

    // Earlier readings are replaced by stars until the answer comes.
    for (QLabel *value : debug->analogValues)
        value->setText("9.9");
    button("Command15")->click();
    for (QLabel *value : debug->analogValues)
        QCOMPARE(value->text(), QString("******"));
    const QStringList volts{"0.0", "2.0", "2.5", "10.0"};
    for (int k = 0; k < 4; ++k)
        QTRY_COMPARE(debug->analogValues[k]->text(), volts[k]);

    // Requests in the order clicked: version, the digital read twice, then the analog read.
    const QByteArray io = Head + QByteArray::fromHex("0C03");
    QTRY_COMPARE(requestsAfterProbe(), (QList<QByteArray>{Head + QByteArray::fromHex("0B03"), io, io,
                                                   Head + QByteArray::fromHex("0901")}));
}

// The password answer must fill the box hidden, show only on request, and never appear in the log.
void ServiceTest::passwordAnswerIsMaskedUntilRevealed()
{
    LogCapture log;
    FactoryPage *page = main->factoryPage;
    QLineEdit *box = page->Text1;
    // A typed key marks the box, so the test can see the query clear that mark.
    QTest::keyClicks(box, "x");
    QVERIFY(ui::isMarked(box));

    button("Command5")->click();
    // The query empties the box and resets its colour within the click, before any answer.
    QCOMPARE(box->text(), QString());
    QCOMPARE(ui::textColour(box), ui::NormalColour);
    QTRY_COMPARE(box->text(), QString("安全"));
    // The box hides what it holds: its display text differs from its text until ShowPassword is
    // clicked.
    QVERIFY(box->displayText() != box->text());
    // The password query holds a 200 ms lock; this waits it out before ShowPassword is clicked.
    QTRY_VERIFY(main->SSTab1->isEnabled());

    page->ShowPassword->click();
    QCOMPARE(box->displayText(), QString("安全"));
    // A second click hides the text again and leaves its value as it was.
    page->ShowPassword->click();
    QVERIFY(box->displayText() != box->text());
    QCOMPARE(box->text(), QString("安全"));
    QVERIFY(boxes->shown.isEmpty());
    for (const QString &line : LogCapture::lines)
        QVERIFY2(!line.contains("安全"), "the password was logged");
}

void ServiceTest::passwordSetNeedsTwoCharacters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("payload");  // empty: refused

    QTest::newRow("nothing") << "" << QByteArray();
    QTest::newRow("one character") << "密" << QByteArray();
    // 密 is U+5BC6, 码 U+7801: each goes out high byte first.
    QTest::newRow("two Chinese characters") << "密码" << QByteArray::fromHex("5BC67801");
}

void ServiceTest::passwordSetNeedsTwoCharacters()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, payload);
    LogCapture log;
    QLineEdit *box = main->factoryPage->Text1;
    // Backspace on the empty box marks it as edited, as typing would.
    QTest::keyClick(box, Qt::Key_Backspace);  // the box is edited and red
    typeThroughInputMethod(box, typed);
    QCOMPARE(box->text(), typed);
    QVERIFY(ui::isMarked(box));

    // The refusal box is expected before the click, because it opens inside the click.
    if (payload.isEmpty())
        boxes->expect("密码长度不足，请输入两位密码！");
    button("Command4")->click();
    // Pressing set resets the box's colour whether the password was refused or sent.
    QCOMPARE(ui::textColour(box), ui::NormalColour);
    if (payload.isEmpty()) {
        QCOMPARE(boxes->shown.size(), 1);
        QCOMPARE(shown(boxes->shown[0]), QString("警告！ / 密码长度不足，请输入两位密码！"));
        QCOMPARE(boxes->shown[0].icon, Icon::Warning);
        QVERIFY(main->SSTab1->isEnabled() && main->Command1->isEnabled());
        // 400 ms is longer than the 200 ms lock a set would take, so any request sent would be
        // logged by now.
        QTest::qWait(400);
        QCOMPARE(requestsAfterProbe(), QList<QByteArray>());
    } else {
        QVERIFY(boxes->shown.isEmpty());
        QTRY_COMPARE(requestsAfterProbe(), QList<QByteArray>{SimProcess::asLogged(Head + QByteArray::fromHex("0101") + payload)});
        // The simulator keeps the new password; it must read back as the two characters typed.
        QTRY_COMPARE(sim->state()["password"].toString(), typed);
    }
    // An empty input is skipped, because every line contains the empty string.
    for (const QString &line : LogCapture::lines)
        QVERIFY2(typed.isEmpty() || !line.contains(typed), "the password was logged");
}

void ServiceTest::passwordBoxTakesTwoCharactersAtMost_data()
{
    QTest::addColumn<QString>("keys");       // typed on the keyboard
    QTest::addColumn<QString>("committed");  // then through the input method
    QTest::addColumn<QString>("set");        // then set by the program
    QTest::addColumn<QString>("left");
    QTest::addColumn<int>("refusals");

    // A third key empties the box entirely and shows one refusal, rather than keeping the first
    // two characters.
    QTest::newRow("third key") << "abc" << "" << "" << "" << 1;
    QTest::newRow("third Chinese character") << "" << "安全码" << "" << "" << 1;
    QTest::newRow("two characters") << "a" << "全" << "" << "a全" << 0;
    // Six stars are set by the program and pass the two-character limit.
    QTest::newRow("the stars pass") << "" << "" << "******" << "******" << 0;
    // Text set by the program longer than two characters is refused like typed text, leaving the
    // box empty.
    QTest::newRow("an over-long answer") << "" << "" << "abc" << "" << 1;
}

void ServiceTest::passwordBoxTakesTwoCharactersAtMost()
{
    QFETCH(QString, keys);
    QFETCH(QString, committed);
    QFETCH(QString, set);
    QFETCH(QString, left);
    QFETCH(int, refusals);
    QLineEdit *box = main->factoryPage->Text1;
    // One expectation per refusal, queued before any key, since each refusal box opens while
    // typing.
    for (int k = 0; k < refusals; ++k)
        boxes->expect("请重新输入两个字节的汉字或字符！");
    QTest::keyClicks(box, keys);
    typeThroughInputMethod(box, committed);
    // An empty set column means the program sets nothing.
    if (!set.isEmpty())
        box->setText(set);
    QCOMPARE(box->text(), left);
    QCOMPARE(boxes->shown.size(), refusals);
    for (const Message &m : boxes->shown)
        QCOMPARE(shown(m), QString("KX51M0203 / 请重新输入两个字节的汉字或字符！"));
    // Only typing marks the box, and a refusal leaves the mark alone.
    QCOMPARE(ui::isMarked(box), !keys.isEmpty() || !committed.isEmpty());
}

QTEST_MAIN(ServiceTest)
#include "test_service.moc"
