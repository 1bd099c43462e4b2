// "查  询" against the module simulator: a whole sheet read exactly, and a
// module that is silent, loses answers, splits or cuts them.
#include "link/frame_link.h"
#include "sheet/sheet_page.h"
#include "shell/main_window.h"
#include "shell/port_window.h"
#include "shell/ui_kit.h"
#include "shell/wait_window.h"
#include "support/pty_pair.h"
#include "support/sheet_compare.h"
#include "support/sim_process.h"
#include "support/tool_session.h"

#include <QJsonArray>
#include <QTest>

using namespace kx51;
using namespace kx51::test;

namespace {
const QByteArray Probe = QByteArray::fromHex("1F2F3F4F5F6F7F8F0303");

// The 29 query frames in the order the sequence sends them.
QList<QByteArray> queryOrder()
{
    const QByteArray head = QByteArray::fromHex("1F2F3F4F5F6F7F8F");
    QList<QByteArray> frames{head + "\x03\x03"};
    for (char c : QByteArray("123456789ABC"))
        frames << head + "\x04\x03" + c;
    for (char c : QByteArray("123456789ABC"))
        frames << head + "\x05\x03" + c;
    frames << head + "\x06\x03" << head + "\x0A\x03" << head + "\x0D\x03" << head + "\x07\x03";
    return frames;
}

// The requests the tool sent, after the connection probe when there was one.
QList<LoggedFrame> queryRequests(const SimProcess &sim, bool handshake = true)
{
    QList<LoggedFrame> out;
    bool connected = !handshake;
    for (const LoggedFrame &f : sim.log()) {
        if (!f.fromTool)
            continue;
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
    void cutAnswersNeverLockTheWindow();
    void refusedValuesAreClearedAndTheQueryGoesOn();
};

void QueryTest::readsTheWholeSheetExactly()
{
    SimProcess sim;
    ToolSession tool(sim.path());
    QVERIFY(tool.connectToModule());
    // Edits made before the query are wiped and unmarked.
    tool.sheet().Text31->setText("99");
    ui::setTextColour(tool.sheet().Text31, ui::MarkColour);
    ui::setTextColour(tool.sheet().headers[3], ui::MarkColour);

    QVERIFY(tool.runSequence("Command16", 15000));
    QCOMPARE(sheetDifferences(tool.sheet(), sim.state()), QStringList());
    QList<QByteArray> sent;
    for (const LoggedFrame &f : queryRequests(sim))
        sent << f.bytes;
    QCOMPARE(sent, queryOrder());
    QVERIFY(tool.boxes.shown.size() == 1);  // only the connection question
    QCOMPARE(int(tool.main().link()->StepNo), 71);
    QCOMPARE(tool.main().wait()->ProgressBar1->value(), 0);
    QVERIFY(!ui::isMarked(tool.sheet().Text31));
    QVERIFY(!ui::isMarked(tool.sheet().headers[3]));
}

void QueryTest::silentModuleGetsThreeSendsThenTheMessage()
{
    // The test plays a module that answers the probe and nothing else.
    PtyPair pty;
    ToolSession tool(pty.slavePath());
    tool.app.form1()->Command1->click();
    QCOMPARE(pty.read(), Probe);
    pty.write(QByteArray::fromHex("1F2F3F4F5F6F7F8F03030305"));
    QVERIFY(QTest::qWaitFor([&] { return tool.main().isVisible(); }, 2000));
    tool.sheet().Text27->setText("7");

    tool.sheet().Command16->click();
    QVERIFY(tool.locked());
    QVERIFY(tool.main().wait()->isVisible());
    QList<qint64> sentAt;
    QElapsedTimer clock;
    clock.start();
    while (tool.locked() && clock.elapsed() < 8000) {
        const QByteArray got = pty.read(20, 5);
        if (!got.isEmpty()) {
            QCOMPARE(got, Probe);  // the alarm query, sent again
            sentAt << clock.elapsed();
        }
    }
    QVERIFY(!tool.locked());
    QVERIFY(clock.elapsed() >= 4700);
    QCOMPARE(sentAt.size(), 3);
    for (int k = 1; k < 3; ++k) {
        const qint64 gap = sentAt[k] - sentAt[k - 1];
        QVERIFY2(gap > 1500 && gap < 1800, qPrintable(QString::number(gap)));
    }
    QCOMPARE(tool.boxes.shown.last().text, QString("无正确的返回信息，请确认连接及模块正确后，重新点“查询”按钮。"));
    QCOMPARE(tool.boxes.shown.last().title, QString("KX51M0203"));
    QVERIFY(!tool.main().wait()->isVisible());
    QCOMPARE(tool.sheet().Text27->text(), QString());
    QCOMPARE(int(tool.main().link()->StepNo), 0);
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
    QVERIFY2(sent.size() > 29, "some queries must have been repeated");
    QCOMPARE(sheetDifferences(tool.sheet(), sim.state()), QStringList());
    for (int k = 1; k < sent.size(); ++k) {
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
    QCOMPARE(sheetDifferences(tool.sheet(), sim.state()), QStringList());
}

void QueryTest::cutAnswersNeverLockTheWindow()
{
    // Answers cut short, or split by a gap long enough to end a frame,
    // bring stale bytes into the sheet; the query still comes to its end.
    for (const QStringList &faults : {QStringList{"--truncate", "1", "--seed", "3"}, QStringList{"--split", "200"}}) {
        SimProcess sim(faults);
        ToolSession tool(sim.path());
        QVERIFY(tool.openWithoutHandshake());
        QVERIFY2(tool.runSequence("Command16", 60000), qPrintable(faults.join(' ')));
        QVERIFY(!tool.main().wait()->isVisible());
    }
}

void QueryTest::refusedValuesAreClearedAndTheQueryGoesOn()
{
    SimProcess original;
    QJsonObject state = original.state();
    original.stop();
    state["alarmCount"] = 0;
    QJsonArray thresholds = state["thresholds"].toArray();
    thresholds[2] = 255;
    state["thresholds"] = thresholds;
    state["windowCoefficient"] = 60;
    QTemporaryDir dir;
    const QString file = dir.filePath("odd.json");
    QVERIFY(SimProcess::writeStateFile(file, state));

    SimProcess sim({}, file);
    ToolSession tool(sim.path());
    QVERIFY(tool.connectToModule());
    QVERIFY(tool.runSequence("Command16", 20000));
    QCOMPARE(tool.boxes.texts().mid(1),
             QStringList({"输入数据超出范围！", "输入数据超出范围！", "请输入0到2.0V之间的数值！"}));
    SheetPage &p = tool.sheet();
    QCOMPARE(p.Text27->text(), QString());
    QCOMPARE(p.thresholds[2]->text(), QString());
    QCOMPARE(p.Text30->text(), QString());
    QCOMPARE(p.Text28->text(), QString::number(state["alarmInterval"].toInt()));
    QVERIFY(!p.alarmTexts[0]->text().isEmpty());
    QVERIFY(p.Check6[0]->isChecked());
}

QTEST_MAIN(QueryTest)
#include "test_query.moc"
