// The phone book driven as a user would: reading all sixteen numbers from
// the module simulator, writing back exactly the edited ones after their
// checks, the default-number question, the keystroke filters and marks, and
// the lock and progress of both runs. A silent module is played on a pty.
#include "core/protocol/codes.h"
#include "gui/kit/ui_kit.h"
#include "gui/kit/wait_window.h"
#include "gui/phones/phone_page.h"
#include "gui/shell/app.h"
#include "gui/shell/main_window.h"
#include "gui/shell/port_window.h"
#include "support/message_script.h"
#include "support/pty_pair.h"
#include "support/sim_process.h"
#include "support/tool_session.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <algorithm>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace kx51;
using kx51::test::MessageScript;
using kx51::test::PtyPair;
using kx51::test::SimProcess;

namespace {

// Eight bytes that open every request built below and the probe seen on the pty; phoneRequestTimes
// depends on this length being eight.
const QByteArray Head = QByteArray::fromHex("1F2F3F4F5F6F7F8F");
// The number a write run sends for an emptied box once the default-number question is answered
// Yes, and the text such a box then shows.
const QString DefaultNumber = QStringLiteral("13500000000");
// Slot character of each number, indexed by number minus one: number 12 gives 'B', number 16 gives
// 'F'. QByteArray(SlotCodes) stops at the terminating NUL, so indexOf on it searches only these
// sixteen.
const char SlotCodes[] = "0123456789ABCDEF";

// Sixteen different numbers, as a module in service would hold them.
QStringList modulePhones()
{
    QStringList phones;
    // The count is padded to two digits, so number 1 is "13900000001" and number 16 is
    // "13900000016": all eleven digits and all different.
    for (int n = 1; n <= 16; ++n)
        phones << QStringLiteral("139000000%1").arg(n, 2, 10, QLatin1Char('0'));
    return phones;
}

// n must lie in 1..16; readRequest(11) is Head, the bytes 02 03, then 'A'.
QByteArray readRequest(int n) { return Head + QByteArray::fromHex("0203") + SlotCodes[n - 1]; }
// slotAndDigits is a slot character followed by the digits, as in the sent column, e.g.
// "B13912345678" for number 12.
QByteArray writeRequest(const QString &slotAndDigits) { return Head + QByteArray::fromHex("0201") + slotAndDigits.toLatin1(); }

// Joins title and text with " / ", the form in which the messages column states its expected
// boxes.
QString shown(const Message &m) { return m.title + " / " + m.text; }
// section(" / ", 1) returns everything after the first separator, so a text that itself holds " /
// " comes back whole.
QString textOf(const QString &titleAndText) { return titleAndText.section(" / ", 1); }

// What the module received after the connection probe.
QList<QByteArray> afterProbe(const QList<QByteArray> &received) { return received.mid(1); }

// When the module received each phone-number request, in ms.
QList<qint64> phoneRequestTimes(const QList<test::LoggedFrame> &log)
{
    QList<qint64> at;
    for (const test::LoggedFrame &f : log) {
        // Byte 8 is the first after Head; readRequest and writeRequest both put 0x02 there, while
        // the connection probe has 0x03, so only phone-number requests are timed. The size check
        // skips frames too short to reach it.
        if (f.fromTool && f.bytes.size() > 8 && f.bytes.at(8) == 2)
            at << f.ms;
    }
    return at;
}

// When the progress window closed and when the window was unlocked, in ms
// since `clock` started; -1 where that did not happen within timeoutMs.
struct RunEnd {
    // -1 stays when the state was not seen before the deadline or before the unlock ended polling.
    qint64 waitHidden = -1;
    qint64 unlocked = -1;
};

// Polls every 5 ms and records the first time each state holds, measured from clock, which callers
// start just before the click. Polling stops at the unlock, so a progress window still visible
// then leaves waitHidden at -1; if both happen between two polls they get the same time.
RunEnd waitForRunEnd(MainWindow *main, const QElapsedTimer &clock, int timeoutMs)
{
    RunEnd end;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && end.unlocked < 0) {
        if (end.waitHidden < 0 && !main->wait()->isVisible())
            end.waitHidden = clock.elapsed();
        // Unlocked means the tab widget and both buttons are all enabled again; lockedWhole checks
        // that all three are disabled, so a partly locked window passes neither.
        if (main->SSTab1->isEnabled() && main->Command1->isEnabled() && main->Command2->isEnabled())
            end.unlocked = clock.elapsed();
        // qWait runs the event loop, so the run's timers and port traffic go on while this waits.
        QTest::qWait(5);
    }
    return end;
}

bool lockedWhole(const MainWindow *main)
{
    return !main->SSTab1->isEnabled() && !main->Command1->isEnabled() && !main->Command2->isEnabled();
}

// Takes the first argument of each recorded signal, giving the progress bar's values in the order
// they were set.
QList<int> values(const QSignalSpy &spy)
{
    QList<int> v;
    for (const QList<QVariant> &args : spy)
        v << args.at(0).toInt();
    return v;
}

}  // namespace

// Each test function, and each data row, gets a fresh MessageScript from init; the app and the
// simulator are made by the test body and destroyed in cleanup.
class PhoneBookTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void phoneTimerStartsIdle();
    void keystrokesAreFilteredAndMark_data();
    void keystrokesAreFilteredAndMark();
    void pastedTextIsHeldToDigits_data();
    void pastedTextIsHeldToDigits();
    void readFillsEveryBox();
    void readFromASilentModuleLeavesTheBoxesEmpty();
    void writeSendsTheEditedNumbersOnly_data();
    void writeSendsTheEditedNumbersOnly();
    void writeLocksAndShowsItsProgress();

private:
    // Starts the simulator with the phones of modulePhones() and connects.
    void connectToSimulator();
    // Starts the app with the port as its argument, expects the module-ready question, clicks
    // Command1 and turns to the phone page. It does not wait for the main window; callers do that
    // with QTRY_VERIFY.
    void connectTo(const QString &port);
    // Numbers run 1 to 16, as on the page.
    QLineEdit *box(int n) const { return main->phonePage->number(n); }
    // The user replaces the box's text by typing; an empty text is typed
    // and erased again.
    void edit(int n, const QString &digits);

    // Holds per-function state files for the simulator.
    QTemporaryDir dir;
    // Held by pointer so cleanup can destroy them in a set order and each test can create them
    // afresh.
    std::unique_ptr<MessageScript> boxes;
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<App> app;
    // Borrowed from app, not owned; valid only while app lives.
    MainWindow *main = nullptr;
};

void PhoneBookTest::init() { boxes = std::make_unique<MessageScript>(); }

void PhoneBookTest::cleanup()
{
    // The app goes first, while the port it opened and the scripted message handling still exist.
    app.reset();
    sim.reset();
    boxes.reset();
}

void PhoneBookTest::connectTo(const QString &port)
{
    app = std::make_unique<App>(QStringList{port});
    app->form1()->show();
    boxes->expect(test::ModuleReadyQuestion);
    // Command1 starts the connection; the expected question is answered by the script when it
    // appears.
    app->form1()->Command1->click();
    main = app->mainWindow();
    main->SSTab1->setCurrentWidget(main->phonePage);
}

void PhoneBookTest::connectToSimulator()
{
    // Rows of one data-driven function share this name, so the file is removed before writing so
    // each row gets a freshly written file.
    const QString stateFile = dir.filePath(QTest::currentTestFunction() + QStringLiteral(".json"));
    QFile::remove(stateFile);
    QVERIFY(SimProcess::writeStateFile(stateFile,
                                       {{"format", 2}, {"phones", QJsonArray::fromStringList(modulePhones())}}));
    sim = std::make_unique<SimProcess>(QStringList{}, stateFile);
    // An empty path means the simulator did not come up, and nothing after could connect.
    QVERIFY(!sim->path().isEmpty());
    connectTo(sim->path());
    QTRY_VERIFY(main->isVisible());
    // Drops the messages shown while connecting, so each test checks only what its own actions
    // bring up.
    boxes->shown.clear();
}

void PhoneBookTest::edit(int n, const QString &digits)
{
    // An empty text is reached by typing "1" and erasing it, so the box is emptied through
    // keystrokes as a user would, not by clear() alone.
    box(n)->clear();
    QTest::keyClicks(box(n), digits.isEmpty() ? QStringLiteral("1") : digits);
    if (digits.isEmpty())
        QTest::keyClick(box(n), Qt::Key_Backspace);
}

// Timer2 belongs to the phone runs: 500 ms, precise, and not running before any run; the
// silent-module test checks it stopped again.
void PhoneBookTest::phoneTimerStartsIdle()
{
    app = std::make_unique<App>();
    auto *timer = app->mainWindow()->findChild<QTimer *>("Timer2");
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 500);
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    QVERIFY(!timer->isActive());
}

void PhoneBookTest::keystrokesAreFilteredAndMark_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    // An empty message means the key is accepted; a filled one is the box expected to appear,
    // whose wording differs between boxes 1 and 6 and box 5.
    QTest::addColumn<QString>("message");  // empty: taken

    QTest::newRow("digit in 1") << 1 << int(Qt::Key_7) << "7" << "";
    QTest::newRow("Backspace in 2") << 2 << int(Qt::Key_Backspace) << "\b" << "";
    QTest::newRow("letter in 1") << 1 << int(Qt::Key_A) << "a" << "请输入数字符！";
    QTest::newRow("letter in 5") << 5 << int(Qt::Key_A) << "a" << "请输入数字！";
    QTest::newRow("point in 5") << 5 << int(Qt::Key_Period) << "." << "请输入数字！";
    QTest::newRow("space in 6") << 6 << int(Qt::Key_Space) << " " << "请输入数字符！";
}

void PhoneBookTest::keystrokesAreFilteredAndMark()
{
    QFETCH(int, number);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, message);
    app = std::make_unique<App>();
    main = app->mainWindow();
    QLineEdit *b = box(number);
    b->setText("139");
    bool markedWhileAsked = false;
    // Records whether the box was marked at the moment a message appeared; with no message it
    // stays false.
    boxes->onNext([&] { markedWhileAsked = ui::isMarked(b); });
    if (!message.isEmpty())
        boxes->expect(message);

    QTest::sendKeyEvent(QTest::Click, b, Qt::Key(key), text, Qt::NoModifier);
    // Key_7 on "139" gives "1397", Backspace gives "13"; a rejected key leaves "139".
    const QString taken = key == Qt::Key_Backspace ? QString("13") : "139" + text;
    QCOMPARE(b->text(), message.isEmpty() ? taken : QString("139"));
    QVERIFY(ui::isMarked(b));
    QCOMPARE(boxes->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // The mark is set only after the message closes, yet it is set in every row.
    QVERIFY(!markedWhileAsked);
    // Only the box typed into is marked.
    for (int n = 1; n <= 16; ++n)
        QCOMPARE(ui::isMarked(box(n)), n == number);
}

void PhoneBookTest::pastedTextIsHeldToDigits_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("how");  // "clipboard": the context menu's paste; "insert": a drop
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");  // empty: taken
    QTest::newRow("letters pasted into 号码12") << 12 << "clipboard" << "1380013abcd" << "请输入数字符！";
    // "13８00" holds a full-width eight, which is refused like a letter.
    QTest::newRow("letters dropped into 号码5") << 5 << "insert" << "13８00" << "请输入数字！";
    QTest::newRow("digits pasted into 号码3") << 3 << "clipboard" << "13800138000" << "";
}

void PhoneBookTest::pastedTextIsHeldToDigits()
{
    QFETCH(int, number);
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QString, message);
    app = std::make_unique<App>();
    main = app->mainWindow();
    QLineEdit *b = box(number);
    if (!message.isEmpty())
        boxes->expect(message);
    if (how == "clipboard") {
        QGuiApplication::clipboard()->setText(text);
        b->paste();
    } else {
        b->insert(text);
    }
    // Refused text leaves the box empty rather than partly filled; accepted text goes in whole,
    // and the box is marked either way.
    QCOMPARE(b->text(), message.isEmpty() ? text : QString());
    QCOMPARE(boxes->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(ui::isMarked(b));

    // A number from the module that is not all digits can still be edited.
    b->setText("13x");
    // end(false) puts the cursor after the 'x' without selecting, so Backspace removes just that
    // character.
    b->end(false);
    QTest::keyClick(b, Qt::Key_Backspace);
    QCOMPARE(b->text(), QString("13"));
}

void PhoneBookTest::readFillsEveryBox()
{
    connectToSimulator();
    // Every box starts filled and box 3 marked by editing, so the checks after the click show a
    // read empties all sixteen and drops every mark colour.
    for (int n = 1; n <= 16; ++n)
        box(n)->setText("1");
    edit(3, "1380");
    QSignalSpy bar(main->wait()->ProgressBar1, &QProgressBar::valueChanged);
    QElapsedTimer clock;
    clock.start();
    main->phonePage->Command8->click();
    for (int n = 1; n <= 16; ++n) {
        QCOMPARE(box(n)->text(), QString());
        QCOMPARE(ui::textColour(box(n)), ui::NormalColour);
    }
    QVERIFY(lockedWhole(main));
    QVERIFY(main->wait()->isVisible());

    const RunEnd end = waitForRunEnd(main, clock, 10000);
    QVERIFY(end.unlocked > 0);
    // Sixteen requests 200 ms apart, the progress window closed with the
    // last one, the window given back 200 ms after that.
    QVERIFY2(end.waitHidden >= 2950, qPrintable(QString::number(end.waitHidden)));
    QVERIFY2(end.unlocked - end.waitHidden >= 150, qPrintable(QString::number(end.unlocked - end.waitHidden)));
    // The bar is back at 0 once the run ends, as is ProgressVal.
    QCOMPARE(values(bar), (QList<int>{20, 40, 60, 80, 40, 60, 80, 40, 60, 80, 40, 60, 80, 60, 0}));
    QCOMPARE(main->wait()->ProgressVal, quint8(0));

    QList<QByteArray> expected;
    for (int n = 1; n <= 16; ++n)
        expected << readRequest(n);
    // The first request is the connection probe; afterProbe drops it.
    QTRY_COMPARE(afterProbe(sim->requests()), expected);
    const QList<qint64> sentAt = phoneRequestTimes(sim->log());
    // 150 ms leaves room below the 200 ms spacing for timer jitter.
    for (int k = 1; k < sentAt.size(); ++k)
        QVERIFY2(sentAt[k] - sentAt[k - 1] >= 150, qPrintable(QString("request %1 after %2 ms").arg(k + 1).arg(sentAt[k] - sentAt[k - 1])));

    const QStringList phones = modulePhones();
    // QTRY because replies may still be arriving after the window is unlocked.
    for (int n = 1; n <= 16; ++n)
        QTRY_COMPARE(box(n)->text(), phones[n - 1]);
}

void PhoneBookTest::readFromASilentModuleLeavesTheBoxesEmpty()
{
    // The app opens the slave end; the test plays a module that answers only the connection probe.
    PtyPair pty;
    connectTo(pty.slavePath());
    // The probe is Head then 02 03's sibling 03 03; the written reply lets connecting finish.
    QCOMPARE(pty.read(), Head + QByteArray::fromHex("0303"));
    pty.write(Head + QByteArray::fromHex("03030305"));
    QTRY_VERIFY(main->isVisible());
    boxes->shown.clear();
    for (int n = 1; n <= 16; ++n)
        box(n)->setText(DefaultNumber);

    QElapsedTimer clock;
    clock.start();
    main->phonePage->Command8->click();
    // Each request read as it comes, so the gaps between them show.
    QList<QByteArray> received;
    QList<qint64> at;
    while (received.size() < 16) {
        const QByteArray r = pty.read(1000, 20);
        // An empty read means the requests stopped coming, so the loop ends before sixteen.
        if (r.isEmpty())
            break;
        received << r;
        at << clock.elapsed();
    }
    QList<QByteArray> expected;
    for (int n = 1; n <= 16; ++n)
        expected << readRequest(n);
    QCOMPARE(received, expected);
    for (int k = 1; k < at.size(); ++k)
        QVERIFY2(at[k] - at[k - 1] >= 150, qPrintable(QString::number(at[k] - at[k - 1])));

    const RunEnd end = waitForRunEnd(main, clock, 5000);
    QVERIFY(end.unlocked > 0);
    // A read with no replies still stops Timer2 and sends nothing more, checked over the next 300
    // ms.
    QVERIFY(!main->findChild<QTimer *>("Timer2")->isActive());
    QCOMPARE(pty.read(300), QByteArray());
    for (int n = 1; n <= 16; ++n)
        QCOMPARE(box(n)->text(), QString());
    QVERIFY(boxes->shown.isEmpty());
}

void PhoneBookTest::writeSendsTheEditedNumbersOnly_data()
{
    // Each edit is "number=digits"; an empty digits part means typed and erased.
    QTest::addColumn<QStringList>("edits");  // "number=digits"; nothing after "=": typed and erased
    QTest::addColumn<QString>("reply");      // to the default-number question: "Yes", "No" or "Enter"
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("sent");   // slot code and digits, in order

    const QString warn = QStringLiteral("警告！ / ");
    const QString plain = QStringLiteral("KX51M0203 / ");
    // The default-number question, shown when an emptied box calls for it.
    const QString askDefault = warn + "号码存在未设定的电话号码，若采用默认的电话号码“13500000000”。";

    QTest::newRow("nothing edited") << QStringList() << "Yes" << QStringList() << QStringList();
    QTest::newRow("number 12") << QStringList{"12=13912345678"} << "Yes" << QStringList() << QStringList{"B13912345678"};
    // Numbers go out in slot order, not edit order: 1 as '0', 9 as '8', 16 as 'F'.
    QTest::newRow("numbers 1, 9 and 16")
        << QStringList{"16=13500000016", "1=15800000001", "9=18600000009"} << "Yes" << QStringList()
        << QStringList{"015800000001", "818600000009", "F13500000016"};
    QTest::newRow("number 1 begins with 2")
        << QStringList{"1=23500000000"} << "Yes"
        << QStringList{plain + "您输入的 号码1 非1开头，请重新设置号码后，再次设置号码。"} << QStringList();
    // A refused number does not stop the run: number 4 is still sent.
    QTest::newRow("number 3 is 12345678901, number 4 goes on")
        << QStringList{"3=12345678901", "4=13700000004"} << "Yes"
        << QStringList{plain + "您输入的 号码3 非13、15、18开头，请重新设置号码后，再次设置号码。"}
        << QStringList{"313700000004"};
    QTest::newRow("number 14 begins with 12")
        << QStringList{"14=12500000014"} << "Yes"
        << QStringList{plain + "您输入的 号码14 非13、15、18开头，请重新设置号码后，再次设置号码。"} << QStringList();
    QTest::newRow("number 9 of seven digits")
        << QStringList{"9=1391234"} << "Yes" << QStringList{warn + "号码9，输入手机号码位数不足，将不修改该手机号码！"}
        << QStringList();
    QTest::newRow("number 7 a lone 1")
        << QStringList{"7=1"} << "Yes" << QStringList{warn + "号码7，输入手机号码位数不足，将不修改该手机号码！"}
        << QStringList();
    // Emptying number 12 sends the default with no question, while emptying number 2 asks it.
    QTest::newRow("number 12 emptied") << QStringList{"12="} << "Yes" << QStringList()
                                       << QStringList{"B13500000000"};
    QTest::newRow("number 2 emptied, Yes") << QStringList{"2="} << "Yes" << QStringList{askDefault}
                                           << QStringList{"113500000000"};
    // Declining sends nothing, not even the valid number 5.
    QTest::newRow("number 2 emptied, No") << QStringList{"2=", "5=13800000005"} << "No" << QStringList{askDefault}
                                          << QStringList();
    QTest::newRow("number 2 emptied, Enter") << QStringList{"2=", "5=13800000005"} << "Enter" << QStringList{askDefault}
                                             << QStringList();
}

void PhoneBookTest::writeSendsTheEditedNumbersOnly()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, reply);
    QFETCH(QStringList, messages);
    // Enter is counted with No: both decline the default.
    const bool sayNo = reply != "Yes";
    QFETCH(QStringList, sent);

    connectToSimulator();
    // The boxes hold what a read brought; then the user edits some.
    const QStringList before = modulePhones();
    for (int n = 1; n <= 16; ++n)
        box(n)->setText(before[n - 1]);
    QStringList typed = before;
    for (const QString &e : edits) {
        // "12=13912345678" gives n = 12 and typed[11] = "13912345678".
        const int n = e.section('=', 0, 0).toInt();
        typed[n - 1] = e.section('=', 1);
        edit(n, typed[n - 1]);
    }
    for (const QString &m : messages) {
        if (reply == "Enter")
            boxes->expectOnScreen(textOf(m), Qt::Key_Return);
        else
            boxes->expect(textOf(m), sayNo ? std::optional(Answer::No) : std::nullopt);
    }

    main->phonePage->Command7->click();
    if (sayNo) {
        QVERIFY(!lockedWhole(main) && main->SSTab1->isEnabled());
        QVERIFY(!main->wait()->isVisible());
        // Gives any stray sending time to reach the simulator before the request list is checked.
        QTest::qWait(400);
    } else {
        QTRY_VERIFY(main->SSTab1->isEnabled() && main->Command1->isEnabled() && !main->wait()->isVisible());
    }

    QStringList texts;
    for (const Message &m : boxes->shown)
        texts << shown(m);
    QCOMPARE(texts, messages);
    // The default-number question is checked for its Yes and No buttons and its warning icon.
    if (!messages.isEmpty() && messages[0].contains("13500000000”")) {
        QCOMPARE(boxes->shown[0].buttons, Buttons::YesNo);
        QCOMPARE(boxes->shown[0].icon, Icon::Warning);
    }

    QList<QByteArray> expected;
    for (const QString &s : sent)
        expected << writeRequest(s);
    QTRY_COMPARE(afterProbe(sim->requests()), expected);

    // What arrived is the module's state; the boxes keep their texts, and
    // an edited number keeps its mark unless it went out.
    QStringList phones = before;
    for (const QString &s : sent)
        phones[QByteArray(SlotCodes).indexOf(s.at(0).toLatin1())] = s.mid(1);
    QTRY_COMPARE(sim->state()["phones"].toVariant().toStringList(), phones);
    for (int n = 1; n <= 16; ++n) {
        const bool edited = typed[n - 1] != before[n - 1];
        const bool wentOut = std::any_of(sent.begin(), sent.end(), [n](const QString &s) { return s.at(0) == SlotCodes[n - 1]; });
        // An emptied box shows DefaultNumber after a Yes run and stays empty after declining.
        const QString shownText = typed[n - 1].isEmpty() && !sayNo ? DefaultNumber : typed[n - 1];
        QCOMPARE(box(n)->text(), shownText);
        // A mark stays only on numbers that were edited but not sent.
        QCOMPARE(ui::isMarked(box(n)), edited && !wentOut);
    }
    // A run that went to its end says how many numbers it wrote.
    auto *notice = main->findChild<QLabel *>("WriteNotice");
    // Shown only after a run that went to its end, counting the numbers sent.
    QCOMPARE(notice->isVisible(), !sayNo);
    if (!sayNo)
        QCOMPARE(notice->text(), QString("已写入 %1 项").arg(sent.size()));
}

void PhoneBookTest::writeLocksAndShowsItsProgress()
{
    connectToSimulator();
    // Only numbers 1 and 16 are edited, so fourteen slots in between are passed over.
    edit(1, "13500000001");
    edit(16, "13500000016");
    QSignalSpy bar(main->wait()->ProgressBar1, &QProgressBar::valueChanged);
    QElapsedTimer clock;
    clock.start();
    main->phonePage->Command7->click();
    // Number 1 goes out with the click.
    QVERIFY(lockedWhole(main));
    QVERIFY(main->wait()->isVisible());
    // Number 1 is sent with the click, so the bar already stands at 20.
    QCOMPARE(main->wait()->ProgressBar1->value(), 20);

    const RunEnd end = waitForRunEnd(main, clock, 5000);
    QVERIFY(end.unlocked > 0);
    // 200 ms after number 1, fourteen idle steps of 5 ms, number 16 and the
    // progress window closed, the window given back 200 ms later.
    QVERIFY2(end.waitHidden >= 250, qPrintable(QString::number(end.waitHidden)));
    QVERIFY2(end.unlocked - end.waitHidden >= 150, qPrintable(QString::number(end.unlocked - end.waitHidden)));
    // The fourteen skipped slots take little time; a full 200 ms each would exceed this bound.
    QVERIFY2(end.unlocked < 2000, qPrintable(QString::number(end.unlocked)));
    QCOMPARE(values(bar), (QList<int>{20, 40, 60, 80, 0}));

    QTRY_COMPARE(afterProbe(sim->requests()),
                 (QList<QByteArray>{writeRequest("013500000001"), writeRequest("F13500000016")}));
    const QList<qint64> sentAt = phoneRequestTimes(sim->log());
    // Number 16 follows number 1 by at least 250 ms, though fourteen slots lie between them.
    QVERIFY2(sentAt[1] - sentAt[0] >= 250, qPrintable(QString::number(sentAt[1] - sentAt[0])));
}

QTEST_MAIN(PhoneBookTest)
#include "test_phone_book.moc"
