// "写入后回读校验" against the module simulator: a module that lost a set
// request is caught and the field stays red with its written value, a
// healthy module leaves nothing red and says nothing, without the check
// nothing is read back, and the choice outlives the window.
#include "core/model/fields.h"
#include "core/exchange/plans.h"
#include "gui/kit/settings.h"
#include "gui/kit/ui_kit.h"
#include "gui/kit/wait_window.h"
#include "gui/kit/write_notice.h"
#include "gui/sheet/sheet.h"
#include "gui/sheet/sheet_page.h"
#include "gui/shell/main_window.h"
#include "support/random_config.h"
#include "support/sim_process.h"
#include "support/tool_session.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kx51;
using namespace kx51::test;

namespace {

const QByteArray Probe = QByteArray::fromHex("1F2F3F4F5F6F7F8F0303");
constexpr int OpCodeAt = 9;
constexpr char SetOp = 1;

// Three alarm texts (one with a trailing space, which a module does not
// keep), the count and one relay row, marked as a user's edits mark them.
// Returns the fields their requests carry.
FieldSet editSome(SheetPage &p)
{
    const QList<std::pair<int, QString>> texts{{4, "收到"}, {5, "丢失"}, {6, "abc "}};
    for (const auto &[i, text] : texts) {
        p.alarmTexts[i]->setText(text);
        mark(p.alarmTexts[i]);
    }
    p.Text27->setText("7");
    mark(p.Text27);
    p.Combo2[8]->setCurrentIndex(2);
    mark(p.Combo2[8]);
    return {{FieldKind::Text, 4},     {FieldKind::Text, 5},  {FieldKind::Text, 6},     {FieldKind::AlarmCount},
            {FieldKind::AlarmInterval}, {FieldKind::Relay, 8}, {FieldKind::Numbers, 8}};
}

// Requests after the connection probe: the sets, then what was read back
// (beginning with the probe's own query).
QList<QByteArray> afterProbe(const SimProcess &sim)
{
    QList<QByteArray> out = sim.requests();
    while (!out.isEmpty() && out.first() == Probe)
        out.removeFirst();
    return out;
}

QList<QByteArray> readBackOf(const FieldSet &fields)
{
    QList<QByteArray> out;
    for (const exchange::Step &s : exchange::readBackPlan(fields).steps)
        out << s.request.bytes;
    return out;
}

}  // namespace

class ReadBackTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void lostSetStaysRedWithTheValueWritten();
    void healthyModuleConfirmsEveryField();
    void silentModuleLeavesEverySentFieldRed();
    void uncheckedNothingIsReadBack();
    void choiceIsRemembered();

private:
    // Settings of its own: a ticked box must not reach the other tests.
    QTemporaryDir home_;
};

void ReadBackTest::initTestCase()
{
    QVERIFY(home_.isValid());
    qputenv("XDG_CONFIG_HOME", home_.path().toLocal8Bit());
}

// Every test starts as a first run does: the box off.
void ReadBackTest::init() { appSettings().remove(setting::ReadBack); }

void ReadBackTest::lostSetStaysRedWithTheValueWritten()
{
    SimProcess sim({"--blank", "--ignore-set", "channels[5].text"});
    ToolSession tool(sim.path());
    QVERIFY(tool.connectToModule());
    SheetPage &p = tool.sheet();
    p.ReadBackCheck->click();
    const FieldSet sent = editSome(p);
    tool.boxes.answer({Answer::Ok});
    QVERIFY(tool.runSequence("Command17", 15000));

    const FieldSet lost{{FieldKind::Text, 5}};
    QCOMPARE(tool.main().sheet()->markedFields(), lost);
    QCOMPARE(p.alarmTexts[5]->text(), QString("丢失"));
    QCOMPARE(configOfState(sim.state()).channels[5].text, QString());
    const Message m = tool.boxes.shown.last();
    QCOMPARE(m.title, QString("警告！"));
    QCOMPARE(m.text, QString("以下参数写入后回读的值与写入的值不同，仍标为红色：\nAI2高 报警信息：写入 丢失，回读 （空）"));
    QCOMPARE(afterProbe(sim).mid(5), readBackOf(sent));
    // Five edits went out (the interval and a row's numbers with them, unedited).
    QCOMPARE(tool.main().findChild<WriteNotice *>("WriteNotice")->text(), QString("已写入 5 项，校验通过 4 项"));
}

void ReadBackTest::healthyModuleConfirmsEveryField()
{
    SimProcess sim({"--blank"});
    ToolSession tool(sim.path());
    QVERIFY(tool.connectToModule());
    SheetPage &p = tool.sheet();
    p.ReadBackCheck->click();
    const FieldSet sent = editSome(p);
    QVERIFY(tool.runSequence("Command17", 15000));

    QCOMPARE(tool.main().sheet()->markedFields(), FieldSet());
    QCOMPARE(tool.boxes.shown.size(), 1);  // the connection's question, no other
    const QList<QByteArray> requests = afterProbe(sim);
    QCOMPARE(requests.size(), 5 + 5);
    QCOMPARE(requests.mid(5), readBackOf(sent));
    QCOMPARE(configOfState(sim.state()).channels[6].text, QString("abc"));
    QVERIFY(!tool.main().wait()->isVisible());
    QCOMPARE(tool.main().findChild<WriteNotice *>("WriteNotice")->text(), QString("已写入 5 项，校验通过 5 项"));
}

void ReadBackTest::silentModuleLeavesEverySentFieldRed()
{
    // Sets are applied but nothing is answered: the first query of the
    // read-back gives up after its three sends.
    SimProcess sim({"--blank", "--silent"});
    ToolSession tool(sim.path());
    QVERIFY(tool.openWithoutHandshake());
    SheetPage &p = tool.sheet();
    p.ReadBackCheck->click();
    const FieldSet sent = editSome(p);
    tool.boxes.answer({Answer::Ok});
    QVERIFY(tool.runSequence("Command17", 15000));

    QCOMPARE(tool.main().sheet()->markedFields(), sent);
    QCOMPARE(p.Text28->text(), QString("5"));
    QCOMPARE(tool.boxes.shown.size(), 1);
    const QString text = tool.boxes.shown.last().text;
    QVERIFY2(text.startsWith("写入后回读校验没有完成，以下参数未能确认已写入，仍标为红色：\n"), qPrintable(text));
    QVERIFY2(text.contains("报警次数：写入 7，未读回"), qPrintable(text));
    QCOMPARE(text.count("未读回"), sent.size());
    QCOMPARE(tool.main().findChild<WriteNotice *>("WriteNotice")->text(), QString("已写入 5 项，校验通过 0 项"));
}

void ReadBackTest::uncheckedNothingIsReadBack()
{
    SimProcess sim({"--blank", "--ignore-set", "channels[5].text"});
    ToolSession tool(sim.path());
    QVERIFY(tool.connectToModule());
    QVERIFY(!tool.sheet().ReadBackCheck->isChecked());
    editSome(tool.sheet());
    QVERIFY(tool.runSequence("Command17", 15000));
    QTest::qWait(300);

    const QList<QByteArray> requests = afterProbe(sim);
    QCOMPARE(requests.size(), 5);
    for (const QByteArray &r : requests)
        QCOMPARE(r[OpCodeAt], SetOp);
    QCOMPARE(tool.main().sheet()->markedFields(), FieldSet());
    QCOMPARE(tool.main().findChild<WriteNotice *>("WriteNotice")->text(), QString("已写入 5 项"));
}

void ReadBackTest::choiceIsRemembered()
{
    const auto ticked = [] {
        WaitWindow wait([] { return false; });
        MainWindow window(&wait);
        return window.sheetPage->ReadBackCheck->isChecked();
    };
    QVERIFY(!ticked());
    {
        WaitWindow wait([] { return false; });
        MainWindow window(&wait);
        window.sheetPage->ReadBackCheck->click();
    }
    QVERIFY(ticked());
    {
        WaitWindow wait([] { return false; });
        MainWindow window(&wait);
        window.sheetPage->ReadBackCheck->click();
    }
    QVERIFY(!ticked());
}

QTEST_MAIN(ReadBackTest)
#include "test_read_back.moc"
