// "设  置" against the module simulator: exactly the marked rows go out, in
// their order and at their pace, with the defaults filled in.
#include "core/protocol/codes.h"
#include "gui/kit/ui_kit.h"
#include "gui/kit/wait_window.h"
#include "gui/kit/write_notice.h"
#include "gui/sheet/sheet.h"
#include "gui/sheet/sheet_page.h"
#include "gui/shell/main_window.h"
#include "support/random_config.h"
#include "support/sim_process.h"
#include "support/tool_session.h"

#include <QTest>
#include <functional>

using namespace kx51;
using namespace kx51::test;

namespace {
// Every logged request starts with these eight bytes, so byte 8 of a frame is its command and byte
// 10 its first payload byte.
const QByteArray Head = QByteArray::fromHex("1F2F3F4F5F6F7F8F");
// The expected form of a set request is prefix, command, a byte of 1, then the payload unchanged:
// set(3, "50A") is 8 + 1 + 1 + 3 = 13 bytes.
QByteArray set(quint8 cmd, const QByteArray &payload) { return Head + char(cmd) + char(1) + payload; }

using Setup = std::function<void(SheetPage &)>;

// Requests received after the connection probe.
QList<LoggedFrame> writes(const SimProcess &sim)
{
    QList<LoggedFrame> out;
    for (const LoggedFrame &f : sim.log()) {
        // Matching by content drops every copy of the probe frame wherever it falls, and the kept
        // frames keep their timestamps for the gap checks.
        if (f.fromTool && f.bytes != Head + "\x03\x03")
            out << f;
    }
    return out;
}

// Pads to 20 characters with spaces and writes each UTF-16 unit high byte first, so "B" gives 00
// 42 and then nineteen 00 20 pairs. Longer text is not cut.
QByteArray spacesAfter(const QString &text)
{
    QByteArray wide;
    const QString padded = text.leftJustified(20, ' ');
    for (QChar c : padded)
        wide += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xFF));
    return wide;
}

void markAll(Sheet &sheet)
{
    for (QWidget *w : sheet.markedControls())
        mark(w);
}

// Every field gets a valid value so that no row is skipped or defaulted. The relay combos cycle
// through 0 to 3, every third channel is enabled, channel i ticks only numbers[i][i], and
// threshold k reads "k.(k+1)".
void fillSheet(SheetPage &p)
{
    p.Text27->setText("5");
    p.Text28->setText("60");
    p.Text30->setText("1.0");
    p.Text31->setText("30");
    for (int i = 0; i < ChannelCount; ++i) {
        p.alarmTexts[i]->setText(QString("报警%1").arg(i));
        p.Combo2[i]->setCurrentIndex(i % 4);
        p.Check6[i]->setChecked(i % 3 == 0);
        p.numbers[i][i]->setChecked(true);
    }
    for (int k = 0; k < 8; ++k)
        p.thresholds[k]->setText(QString("%1.%2").arg(k).arg(k + 1));
}
}  // namespace

// Without this, Setup could not be a QTest data column or be read back with QFETCH.
Q_DECLARE_METATYPE(Setup)

class WriteTest : public QObject {
    Q_OBJECT
private slots:
    void sendsExactlyTheMarkedRows_data();
    void sendsExactlyTheMarkedRows();
    void nothingMarkedSendsNothing();
    void fullyMarkedSheetFollowsItsSchedule_data();
    void fullyMarkedSheetFollowsItsSchedule();
    void textsWithoutAValueAreNotSent();
    void saysHowManyFieldsWentOut_data();
    void saysHowManyFieldsWentOut();
};

void WriteTest::sendsExactlyTheMarkedRows_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::addColumn<QStringList>("afterwards");  // box=text the sheet shows afterwards

    // The interval is unmarked but goes along with the count: 5 and 10 encode as "5", the low
    // digit of "05", and "0A".
    QTest::newRow("count only")
        << Setup([](SheetPage &p) {
               p.Text27->setText("5");
               p.Text28->setText("10");
               mark(p.Text27);
           })
        << QList<QByteArray>{set(3, "50A")} << QStringList{"Text27=5", "Text28=10"};
    // The empty count is sent as 3, giving "3" followed by 60 as "3C", and the box is expected to
    // show 3 afterwards.
    QTest::newRow("empty count gets 3")
        << Setup([](SheetPage &p) {
               p.Text28->setText("60");
               mark(p.Text27);
           })
        << QList<QByteArray>{set(3, "33C")} << QStringList{"Text27=3"};
    // Both defaults fill in although only the interval is marked: count 3 gives "3" and interval 5
    // gives "05".
    QTest::newRow("empty count and interval get 3 and 5")
        << Setup([](SheetPage &p) { mark(p.Text28); }) << QList<QByteArray>{set(3, "305")}
        << QStringList{"Text27=3", "Text28=5"};
    // Expects command 6 carrying the level mask "05" and then all eight thresholds in tenths: 3.5
    // as "35", 0.1 as "01" and the six empty ones as "00".
    QTest::newRow("one threshold sends levels and all thresholds")
        << Setup([](SheetPage &p) {
               p.Combo1[1]->setCurrentIndex(1);
               p.Combo1[3]->setCurrentIndex(1);
               p.thresholds[0]->setText("3.5");
               p.thresholds[7]->setText("0.1");
               mark(p.thresholds[7]);
           })
        << QList<QByteArray>{set(6, "053500000000000001")} << QStringList{"Text8=0.0", "Text14=0.1"};
    // Expects channel code "6", then number 13 as 0x10 in the high byte, number 1 as 0x01 in the
    // low byte and relay index 2, all as raw bytes.
    QTest::newRow("one number box sends its row")
        << Setup([](SheetPage &p) {
               p.numbers[12][5]->setChecked(true);
               p.numbers[0][5]->setChecked(true);
               p.Combo2[5]->setCurrentIndex(2);
               mark(p.numbers[12][5]);
           })
        << QList<QByteArray>{set(5, QByteArray("6") + char(0x10) + char(0x01) + char(0x02))} << QStringList{};
    // The texts are marked in the order 10 then 5 but are expected in channel order.
    QTest::newRow("two alarm texts, in channel order")
        << Setup([](SheetPage &p) {
               p.alarmTexts[10]->setText("B");
               p.alarmTexts[5]->setText(QString::fromUtf8("温度高"));
               mark(p.alarmTexts[10]);
               mark(p.alarmTexts[5]);
           })
        << QList<QByteArray>{set(4, QByteArray("6\x14") + spacesAfter("温度高")),
                             set(4, QByteArray("B\x14") + spacesAfter("B"))}
        << QStringList{};
    // The marked box is unticked, yet the expected mask is non-zero, so the request carries the
    // state of every enable box.
    QTest::newRow("enables")
        << Setup([](SheetPage &p) {
               p.Check6[1]->setChecked(false);
               p.Check6[0]->setChecked(true);
               p.Check6[11]->setChecked(true);
               mark(p.Check6[4]);
           })
        << QList<QByteArray>{set(7, "0108")} << QStringList{};
    // There is no mark() call here: the keyboard toggle alone must make the box count as marked.
    QTest::newRow("an enable box toggled with Space")
        << Setup([](SheetPage &p) {
               p.Check6[0]->setFocus();
               QTest::keyClick(p.Check6[0], Qt::Key_Space);
           })
        << QList<QByteArray>{set(7, "0300")} << QStringList{};
    // Expects channel 2 as code "3", high byte 0, number 4 as 0x08 in the low byte, and relay 0.
    QTest::newRow("a number box toggled with Space")
        << Setup([](SheetPage &p) {
               p.numbers[3][2]->setFocus();
               QTest::keyClick(p.numbers[3][2], Qt::Key_Space);
           })
        << QList<QByteArray>{set(5, QByteArray("3") + char(0) + char(0x08) + char(0))} << QStringList{};
    // 1.0 × 255 / 10 = 25.5, which rounds half to even to 26.
    QTest::newRow("window coefficient 1.0 is byte 26")
        << Setup([](SheetPage &p) {
               p.Text30->setText("1.0");
               mark(p.Text30);
           })
        << QList<QByteArray>{set(10, QByteArray(1, char(26)))} << QStringList{};
    QTest::newRow("delay 2.5 goes out as 2")
        << Setup([](SheetPage &p) {
               p.Text31->setText("2.5");
               mark(p.Text31);
           })
        << QList<QByteArray>{set(13, QByteArray(1, char(2)))} << QStringList{};
    // A marked empty delay sends nothing and stays empty, unlike count and interval, which get
    // defaults.
    QTest::newRow("an empty delay is not sent")
        << Setup([](SheetPage &p) { mark(p.Text31); }) << QList<QByteArray>{} << QStringList{"Text31="};
}

void WriteTest::sendsExactlyTheMarkedRows()
{
    QFETCH(Setup, setup);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(QStringList, afterwards);
    SimProcess sim({"--blank"});
    ToolSession tool(sim.path());
    QVERIFY(tool.connectToModule());
    setup(tool.sheet());
    QVERIFY(tool.runSequence("Command17", 5000));
    QList<QByteArray> sent;
    for (const LoggedFrame &f : writes(sim))
        sent << f.bytes;
    // The list comparison fails on any extra, missing or reordered frame.
    QCOMPARE(sent, frames);
    // Every markable control must lose its mark, including those whose row sent nothing.
    for (QWidget *w : tool.main().sheet()->markedControls())
        QVERIFY2(!ui::isMarked(w), qPrintable(w->objectName()));
    for (const QString &expected : afterwards) {
        auto *box = tool.main().findChild<QLineEdit *>(expected.section('=', 0, 0));
        QCOMPARE(box->text(), expected.section('=', 1));
    }
    // The wait window must be closed with its bar back at 0 when the run ends.
    QVERIFY(!tool.main().wait()->isVisible());
    QCOMPARE(tool.main().wait()->ProgressBar1->value(), 0);
}

void WriteTest::nothingMarkedSendsNothing()
{
    SimProcess sim({"--blank"});
    ToolSession tool(sim.path());
    QVERIFY(tool.connectToModule());
    // A header in the mark colour must not cause a request by itself, and the write must clear
    // that colour.
    ui::setTextColour(tool.sheet().headers[4], ui::MarkColour);
    QList<int> bars;
    QTimer watch;
    // Samples the bar every millisecond while the wait window is shown and records each new value
    // once.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const int v = tool.main().wait()->ProgressBar1->value();
        if (tool.main().wait()->isVisible() && (bars.isEmpty() || bars.last() != v))
            bars << v;
    });
    watch.start(1);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(tool.runSequence("Command17", 5000));
    // 500 ms before the first step on the first run, then 28 steps of 5 ms.
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(writes(sim).size(), 0);
    QVERIFY(!ui::isMarked(tool.sheet().headers[4]));
    QCOMPARE(bars.first(), 0);
    QCOMPARE(bars.last(), 100);
    QVERIFY(bars.contains(75));

    // The write went out whole, with nothing in it; the word of it stays a while.
    auto *notice = tool.main().findChild<WriteNotice *>("WriteNotice");
    // The notice reports zero fields, stays visible past the run, and must hide itself within
    // ShownMs plus 2 s.
    QCOMPARE(notice->text(), QString("已写入 0 项"));
    QVERIFY(notice->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(notice->isHidden(), WriteNotice::ShownMs + 2000);
}

void WriteTest::fullyMarkedSheetFollowsItsSchedule_data()
{
    QTest::addColumn<QStringList>("simArgs");
    // Both rows expect one schedule, so whether the module answers a write does not change the
    // pace.
    QTest::newRow("module that does not answer writes") << QStringList{"--blank"};
    QTest::newRow("module that answers every write") << QStringList{"--blank", "--ack-writes"};
}

void WriteTest::fullyMarkedSheetFollowsItsSchedule()
{
    QFETCH(QStringList, simArgs);
    SimProcess sim(simArgs);
    ToolSession tool(sim.path());
    QVERIFY(tool.connectToModule());
    fillSheet(tool.sheet());
    markAll(*tool.main().sheet());
    QElapsedTimer clock;
    clock.start();
    tool.sheet().Command17->click();
    QVERIFY(tool.locked());
    QVERIFY(QTest::qWaitFor([&] { return !tool.locked(); }, 12000));
    const qint64 took = clock.elapsed();
    // 500 ms to the first step, then 12 x 300 + 12 x 200 + 200 + 250 + 200 + 200.
    QVERIFY2(took >= 7300 && took < 8500, qPrintable(QString::number(took)));

    const QList<LoggedFrame> sent = writes(sim);
    // That is one count request, twelve alarm texts, twelve number rows, and one request each for
    // commands 6, 7, 10 and 13.
    QCOMPARE(sent.size(), 29);
    QList<quint8> commands;
    for (const LoggedFrame &f : sent)
        commands << quint8(f.bytes[8]);
    QList<quint8> order{3};
    for (int i = 0; i < 12; ++i)
        order << 4;
    for (int i = 0; i < 12; ++i)
        order << 5;
    order << 6 << 7 << 10 << 13;
    QCOMPARE(commands, order);
    for (int i = 0; i < 12; ++i) {
        // Both runs of twelve must go in channel order, checked through the channel code in byte
        // 10.
        QCOMPARE(sent[1 + i].bytes[10], ChannelCode(i).toLatin1());
        QCOMPARE(sent[13 + i].bytes[10], ChannelCode(i).toLatin1());
    }
    // Every alarm text is followed by 300 ms, every other row by 200 or 250.
    for (int k = 2; k < sent.size(); ++k) {
        const qint64 gap = sent[k].ms - sent[k - 1].ms;
        // Gap k follows frame k-1: gaps 2 to 13 follow the alarm texts, gap 27 follows the enable
        // frame at index 26, and the gap after the count frame is not checked.
        const int wanted = k <= 13 ? 300 : k == 27 ? 250 : 200;
        QVERIFY2(qAbs(gap - wanted) < 60, qPrintable(QString("frame %1: %2 ms").arg(k).arg(gap)));
    }
    // Reads the simulator's state back, so the values are shown to have taken effect, not just to
    // have been sent.
    const ModuleConfig module = configOfState(sim.state());
    QCOMPARE(module.alarmCount, 5);
    QCOMPARE(module.alarmInterval, 60);
    QCOMPARE(module.windowCoefficient, 10);
    QCOMPARE(module.debounceDelay, 30);
    QCOMPARE(module.channels[7].text, QString::fromUtf8("报警7"));
}

void WriteTest::textsWithoutAValueAreNotSent()
{
    SimProcess sim({"--blank"});
    ToolSession tool(sim.path());
    QVERIFY(tool.connectToModule());
    SheetPage &p = tool.sheet();
    // Neither "." nor ".." contains a digit, so neither has a value.
    p.Text30->setText(".");
    mark(p.Text30);
    p.thresholds[3]->setText("..");
    // Marking a level sends the thresholds along, so the unmarked threshold "..", which has no
    // value, is expected to block the write.
    mark(p.Combo1[0]);
    mark(p.alarmTexts[0]);
    tool.boxes.answer({Answer::Ok});
    p.Command17->click();
    QCOMPARE(tool.boxes.shown.size(), 2);
    const Message m = tool.boxes.shown.last();
    QCOMPARE(m.title, QString("警告！"));
    QVERIFY(m.text.contains("窗口系数"));
    QVERIFY(m.text.contains("AI4高"));
    // The tool is unlocked after the warning, nothing has gone out even after waiting past the 500
    // ms start delay, and the marks stay in place.
    QVERIFY(!tool.locked());
    QTest::qWait(700);
    QCOMPARE(writes(sim).size(), 0);
    QVERIFY(ui::isMarked(p.Text30));
    QVERIFY(ui::isMarked(p.alarmTexts[0]));
}

void WriteTest::saysHowManyFieldsWentOut_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("notice");
    // Fields are counted, not requests: the interval goes out too but does not count.
    QTest::newRow("the count: the interval goes with it, unedited")
        << Setup([](SheetPage &p) {
               p.Text27->setText("5");
               mark(p.Text27);
           })
        << "已写入 1 项";
    // One command 6 request carries both, yet they count as two fields.
    QTest::newRow("a level and a threshold in one request")
        << Setup([](SheetPage &p) {
               mark(p.Combo1[2]);
               p.thresholds[3]->setText("1.5");
               mark(p.thresholds[3]);
           })
        << "已写入 2 项";
    // The empty delay is marked but adds nothing to the count.
    QTest::newRow("three rows, an empty delay not sent")
        << Setup([](SheetPage &p) {
               mark(p.alarmTexts[0]);
               mark(p.numbers[3][7]);
               mark(p.Check6[11]);
               mark(p.Text31);
           })
        << "已写入 3 项";
}

void WriteTest::saysHowManyFieldsWentOut()
{
    QFETCH(Setup, setup);
    QFETCH(QString, notice);
    SimProcess sim({"--blank"});
    ToolSession tool(sim.path());
    QVERIFY(tool.connectToModule());
    auto *line = tool.main().findChild<WriteNotice *>("WriteNotice");
    QVERIFY(line->isHidden());
    setup(tool.sheet());
    QVERIFY(tool.runSequence("Command17", 8000));
    QCOMPARE(line->text(), notice);
    QVERIFY(line->isVisible());
    // In nobody's way: it covers none of the window's controls.
    for (QWidget *other : line->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other != line)
            QVERIFY2(!line->geometry().intersects(other->geometry()), qPrintable(other->objectName()));
    }
}

QTEST_MAIN(WriteTest)
#include "test_write.moc"
