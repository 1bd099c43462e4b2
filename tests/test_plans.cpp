// The plans as tables: what each sequence puts on the wire, in which order,
// with which pauses and progress, compared without a line.
#include "core/exchange/plans.h"
#include "core/exchange/step_text.h"
#include "core/protocol/codec.h"
#include "support/random_config.h"
#include "support/set_frames.h"

#include <QTest>

using namespace kx51;
using namespace kx51::exchange;

Q_DECLARE_METATYPE(kx51::exchange::Plan)

namespace {

// The fixed prefix at the start of every expected frame, kept as raw bytes so the tables below
// spell out whole frames without going through the codec.
const QByteArray Head = QByteArray::fromHex("1F2F3F4F5F6F7F8F");

// Only steps with a non-empty request reach the wire, so a plan that passes over unchanged rows
// compares equal to just the frames it sends, in step order.
QList<QByteArray> requests(const Plan &plan)
{
    QList<QByteArray> out;
    for (const Step &s : plan.steps) {
        if (!s.request.isEmpty())
            out << s.request.bytes;
    }
    return out;
}

// The time a write takes from its first step to its end.
int pauses(const Plan &plan)
{
    int total = 0;
    // Starts at the second step, because the first step's pause is the wait before the write
    // begins, which the caller supplies, as writeSendsOnlyChangedRows checks.
    for (int k = 1; k < plan.steps.size(); ++k)
        total += plan.steps[k].pauseMs;
    return total;
}

// Replays the bar from 0, one value per step: each step's change is applied to the value the
// previous step left, so relative moves add up and absolute settings replace them.
QList<int> progress(const Plan &plan)
{
    QList<int> values;
    int v = 0;
    for (const Step &s : plan.steps) {
        v = s.progress.applied(v);
        values << v;
    }
    return values;
}

// A set frame is Head, the command byte, a byte 1 where query frames carry 3, then the payload;
// set(13, "\x1E") is Head, 13, 1, 30.
QByteArray set(quint8 cmd, const QByteArray &payload) { return Head + char(cmd) + char(1) + payload; }

}  // namespace

class PlansTest : public QObject {
    Q_OBJECT
private slots:
    void onlyPlansThatChangeTheModuleCallForABackup_data();
    void onlyPlansThatChangeTheModuleCallForABackup();
    void queryAsksForEverythingInItsOrder();
    void readBackAsksOnlyForWhatItChecks();
    void writeSendsOnlyChangedRows_data();
    void writeSendsOnlyChangedRows();
    void fullWriteFollowsItsSchedule();
    void phoneWriteChecksEveryEditedNumber();
    void phoneReadAsksForAllSixteen();
    void servicePlansLockForTheirTime();
    void stepsAreNamedForTheProgressDisplay_data();
    void stepsAreNamedForTheProgressDisplay();
};

void PlansTest::queryAsksForEverythingInItsOrder()
{
    const Plan plan = queryPlan();
    QCOMPARE(plan.pace, Pace::Query);
    // 29 is one opening row plus two runs of 12 channel rows plus four closing rows, the same
    // order the list below builds.
    QCOMPARE(plan.steps.size(), 29);
    QList<QByteArray> order{Head + "\x03\x03"};
    // Channels 0 to 11 are selected by the characters 1 to 9 and then A to C.
    for (char c : QByteArray("123456789ABC"))
        order << Head + "\x04\x03" + c;
    for (char c : QByteArray("123456789ABC"))
        order << Head + "\x05\x03" + c;
    order << Head + "\x06\x03" << Head + "\x0A\x03" << Head + "\x0D\x03" << Head + "\x07\x03";
    QCOMPARE(requests(plan), order);
    QCOMPARE(plan.steps.first().stepNo, 100);
    // Step numbers count down one per step, and 100 down to 72 is exactly 29 steps.
    QCOMPARE(plan.steps.last().stepNo, 72);
    for (const Step &s : plan.steps) {
        QVERIFY(s.awaitsAnswer());
        QCOMPARE(s.awaitSelector, -1);  // any answer of the query kinds moves it on
        QCOMPARE(s.pauseMs, 5);
    }
    QCOMPARE(plan.fields(), FieldSet::settings());
    const QList<int> bar = progress(plan);
    // The first step leaves the bar at 0, and each later step adds 3, giving 0, 3, 6, 9.
    QCOMPARE(bar.mid(0, 4), QList<int>({0, 3, 6, 9}));
    // Nine more steps of 3 from 9 would reach 39 at index 13 and 42 at index 14; index 14 is step
    // 86 (100 - 14), and it reads 45 because that step adds 6.
    QCOMPARE(bar[14], 45);  // step 86 moves the bar twice
    QCOMPARE(bar.mid(25), QList<int>({78, 98, 99, 100}));
    QCOMPARE(plan.steps[0].retryProgress, Progress::add(3));
}

void PlansTest::readBackAsksOnlyForWhatItChecks()
{
    // Channel index 10 and phone index 11 both become "B": channels use 1 to C, while phones use 0
    // to F, as phoneReadAsksForAllSixteen shows.
    const Plan plan = readBackPlan({{FieldKind::Numbers, 10}, {FieldKind::Threshold, 5}, {FieldKind::Phone, 11}});
    QCOMPARE(requests(plan), QList<QByteArray>({Head + "\x05\x03" + "B", Head + "\x06\x03", Head + "\x02\x03" + "B"}));
    // Each waits for the answer naming what its request named.
    QCOMPARE(plan.steps[0].awaits, QList<Cmd>({Cmd::MsgSend}));
    QCOMPARE(plan.steps[0].awaitSelector, 10);
    // The threshold request has no selector, since one row carries every threshold, so any answer
    // of its kind is accepted.
    QCOMPARE(plan.steps[1].awaitSelector, -1);
    QCOMPARE(plan.steps[2].awaits, QList<Cmd>({Cmd::TelNum}));
    QCOMPARE(plan.steps[2].awaitSelector, 11);
    QCOMPARE(plan.steps[2].request.kind, codec::Request::Query);
    QCOMPARE(plan.steps[2].request.fields, FieldSet({{FieldKind::Phone, 11}}));
    // With every field marked, the 29 settings rows are followed by one query for each of the 16
    // phones.
    QCOMPARE(readBackPlan(FieldSet::all()).steps.size(), 29 + 16);
}

void PlansTest::writeSendsOnlyChangedRows_data()
{
    QTest::addColumn<FieldSet>("changed");
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::newRow("nothing") << FieldSet() << QList<QByteArray>{};
    // Count and interval share one row, so marking only the interval still sends the count of 5
    // that the test function sets.
    QTest::newRow("interval: count and interval together")
        << FieldSet({{FieldKind::AlarmInterval}}) << QList<QByteArray>{set(3, "50A")};
    // One edited threshold resends the whole levels-and-thresholds row, so the values set for
    // channels 4 and 11 both appear in it.
    QTest::newRow("one threshold: all levels and thresholds")
        << FieldSet({{FieldKind::Threshold, 11}}) << QList<QByteArray>{set(6, "053500000000000001")};
    QTest::newRow("a channel's numbers: its relay-and-number row")
        << FieldSet({{FieldKind::Numbers, 5}}) << QList<QByteArray>{set(5, QByteArray("6\x10\x01\x02", 4))};
    QTest::newRow("two texts, in channel order")
        << FieldSet({{FieldKind::Text, 10}, {FieldKind::Text, 5}})
        << QList<QByteArray>{test::textSet(5, "温度高"), test::textSet(10, "B")};
    QTest::newRow("an enable: all enables") << FieldSet({{FieldKind::Enabled, 4}}) << QList<QByteArray>{set(7, "0108")};
    QTest::newRow("coefficient 1.0 is byte 26")
        << FieldSet({{FieldKind::WindowCoefficient}}) << QList<QByteArray>{set(10, QByteArray(1, char(26)))};
    // The debounce delay of 30 set below goes out as the single byte 0x1E.
    QTest::newRow("delay") << FieldSet({{FieldKind::DebounceDelay}}) << QList<QByteArray>{set(13, "\x1E")};
}

void PlansTest::writeSendsOnlyChangedRows()
{
    QFETCH(FieldSet, changed);
    QFETCH(QList<QByteArray>, frames);
    // Every row gets a value that differs from the factory config, so each data row can show
    // exactly which values its frame carries.
    ModuleConfig v = factoryConfig();
    v.alarmCount = 5;
    v.alarmInterval = 10;
    v.channels[0].highLevel = true;
    v.channels[2].highLevel = true;
    v.channels[4].threshold = 35;
    v.channels[11].threshold = 1;
    v.channels[5].numbers = 0x1001;
    v.channels[5].relay = 2;
    v.channels[5].text = "温度高";
    v.channels[10].text = "B";
    v.channels[0].enabled = v.channels[11].enabled = true;
    v.windowCoefficient = 10;
    v.debounceDelay = 30;
    const Plan plan = writePlan(v, changed);
    QCOMPARE(plan.pace, Pace::Write);
    // The plan keeps all 29 steps whatever was marked; rows that are not sent stay as steps with
    // an empty request.
    QCOMPARE(plan.steps.size(), 29);
    QCOMPARE(requests(plan), frames);
    // The first text's step waits what the write timer holds: told by the caller.
    QCOMPARE(plan.steps[0].pauseMs, times::FirstWritePauseMs);
    // The fourth argument overrides the first pause; it applies only to the first step.
    QCOMPARE(writePlan(v, changed, {}, 200).steps[0].pauseMs, 200);
    for (const Step &s : plan.steps.mid(1))
        QCOMPARE(s.pauseMs, s.request.isEmpty() ? 5 : s.stepNo >= 189 ? 300 : s.stepNo == 175 ? 250 : 200);
    // The bar: 3 more at steps 200 to 176, 100 at 175, whatever was sent.
    QCOMPARE(progress(plan).mid(25), QList<int>({75, 100, 100, 100}));
}

void PlansTest::fullWriteFollowsItsSchedule()
{
    // All settings are marked, so every one of the 29 steps sends a frame.
    const Plan plan = writePlan(test::randomConfig(3), FieldSet::settings());
    QCOMPARE(requests(plan).size(), 29);
    // These are the 28 pauses after the first step: twelve at 300, one at 250 and fifteen at 200,
    // which totals 6850 ms.
    QCOMPARE(pauses(plan), 12 * 300 + 12 * 200 + 200 + 250 + 200 + 200);
    QCOMPARE(plan.fields(), FieldSet::settings());

    // An emptied delay sends nothing, and takes its time all the same.
    const FieldSet delay{{FieldKind::DebounceDelay}};
    // The third argument marks the delay as emptied: its step sends no frame but keeps the 200 ms
    // pause and still reports its field.
    const Plan empty = writePlan(test::randomConfig(3), delay, delay);
    QVERIFY(requests(empty).isEmpty());
    QCOMPARE(empty.steps.last().pauseMs, 200);
    QCOMPARE(empty.steps.last().fields, delay);
}

void PlansTest::phoneWriteChecksEveryEditedNumber()
{
    // Every number starts out the same, but only the four edited ones are checked, and only index
    // 11 passes the checks and is sent.
    std::array<QString, PhoneCount> numbers;
    numbers.fill("13500000000");
    numbers[2] = "12345678901";
    numbers[8] = "1350000";
    numbers[0] = "23500000000";
    numbers[11] = "18912345678";
    const FieldSet edited{{FieldKind::Phone, 0}, {FieldKind::Phone, 2}, {FieldKind::Phone, 8}, {FieldKind::Phone, 11}};
    const Plan plan = phoneWritePlan(numbers, edited);
    QCOMPARE(plan.pace, Pace::PhoneBook);
    // Phone selectors run from 0 to F, so index 11 is sent with "B".
    QCOMPARE(requests(plan), QList<QByteArray>({Head + "\x02\x01" + "B18912345678"}));
    // Notices give one-based positions, so index 0 is reported as 1, 2 as 3 and 8 as 9.
    QCOMPARE(plan.steps[0].notice, std::optional<Notice>(Notice{Notice::PhoneNotStartingWith1, 1}));
    QCOMPARE(plan.steps[2].notice, std::optional<Notice>(Notice{Notice::PhoneBadPrefix, 3}));
    QCOMPARE(plan.steps[8].notice, std::optional<Notice>(Notice{Notice::PhoneTooShort, 9}));
    QCOMPARE(plan.steps[11].stepNo, 10);
    QList<int> gaps;
    for (const Step &s : plan.steps)
        gaps << s.pauseMs;
    // Each edited step waits 200 ms whether it was sent or refused, and so does the last step;
    // every other step waits 5 ms.
    QCOMPARE(gaps, QList<int>({200, 5, 200, 5, 5, 5, 5, 5, 200, 5, 5, 200, 5, 5, 5, 200}));
    // The bar rises by 20 across the first four steps, holds at 80, and drops to 0 at the last
    // step, which closes the display.
    QCOMPARE(progress(plan), QList<int>({20, 40, 60, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 0}));
    QVERIFY(plan.steps.last().closesProgress);
}

void PlansTest::phoneReadAsksForAllSixteen()
{
    const Plan plan = phoneReadPlan();
    QCOMPARE(requests(plan).size(), 16);
    QCOMPARE(requests(plan).first(), Head + "\x02\x03" + "0");
    QCOMPARE(requests(plan).last(), Head + "\x02\x03" + "F");
    // Unlike the phone write, the phone read moves the bar in a repeating 40, 60, 80 pattern and
    // still ends at 0.
    QCOMPARE(progress(plan), QList<int>({20, 40, 60, 80, 40, 60, 80, 40, 60, 80, 40, 60, 80, 60, 60, 0}));
    for (const Step &s : plan.steps) {
        // No read step waits for an answer; each one simply takes its 200 ms.
        QVERIFY(!s.awaitsAnswer());
        QCOMPARE(s.pauseMs, 200);
    }
}

void PlansTest::servicePlansLockForTheirTime()
{
    QCOMPARE(versionPlan().pace, Pace::Immediate);
    QCOMPARE(digitalInputsPlan().pace, Pace::Immediate);
    QCOMPARE(analogInputsPlan().steps[0].request.bytes, Head + "\x09\x01");
    QCOMPARE(relayPlan(2, false).steps[0].request.bytes, Head + "\x08" + "2Q");
    QCOMPARE(relayPlan(1, true).steps[0].request.bytes, Head + "\x08" + "1_");
    // These four plans each lock for 200 ms after their single request, while version and digital
    // inputs run immediately.
    for (const Plan &p : {analogInputsPlan(), relayPlan(3, true), passwordQueryPlan(), passwordSetPlan("ab")}) {
        QCOMPARE(p.pace, Pace::ShortLock);
        QCOMPARE(p.steps[0].pauseMs, 200);
    }
    QCOMPARE(factoryResetPlan().pace, Pace::LongLock);
    // The factory reset frame is Head followed by a single zero byte, and it locks for a full
    // second.
    QCOMPARE(factoryResetPlan().steps[0].request.bytes, Head + QByteArray(1, '\0'));
    QCOMPARE(factoryResetPlan().steps[0].pauseMs, 1000);
}

void PlansTest::stepsAreNamedForTheProgressDisplay_data()
{
    QTest::addColumn<Plan>("plan");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("text");

    const Plan query = queryPlan();
    QTest::newRow("query first") << query << 0 << "读取 报警次数";
    QTest::newRow("query alarm text 7") << query << 7 << "读取 通道 7/12";
    // Index 24 is the last of the second run of channel rows (indices 13 to 24), so it is named
    // 12/12 like the first run's last row.
    QTest::newRow("query relay row 12") << query << 24 << "读取 通道 12/12";
    QTest::newRow("query levels and thresholds") << query << 25 << "读取 报警电平";
    QTest::newRow("query last") << query << 28 << "读取 通道有效";

    const Plan write = writePlan(test::randomConfig(3), FieldSet::settings());
    QTest::newRow("write first") << write << 0 << "写入 报警次数";
    QTest::newRow("write alarm text 3") << write << 3 << "写入 通道 3/12";
    QTest::newRow("write last") << write << 28 << "写入 抖动延时";
    // Only channel index 4 is marked, and text rows sit at step k for channel k, so step 5 sends
    // and is named 5/12 while step 3 passes with no name.
    const Plan oneText = writePlan(test::randomConfig(3), {{FieldKind::Text, 4}});
    QTest::newRow("write passing a row") << oneText << 3 << "";
    QTest::newRow("write sending a row") << oneText << 5 << "写入 通道 5/12";

    std::array<QString, PhoneCount> numbers;
    numbers.fill("13500000000");
    // Phones 0 and 10 are edited, so steps 0 and 10 are named with their one-based positions and
    // step 5 is blank.
    const Plan phones = phoneWritePlan(numbers, {{FieldKind::Phone, 0}, {FieldKind::Phone, 10}});
    QTest::newRow("phone write first") << phones << 0 << "写入 号码 1/16";
    QTest::newRow("phone write passing") << phones << 5 << "";
    QTest::newRow("phone write 11") << phones << 10 << "写入 号码 11/16";
    QTest::newRow("phone read first") << phoneReadPlan() << 0 << "读取 号码 1/16";
    QTest::newRow("phone read middle") << phoneReadPlan() << 4 << "读取 号码 5/16";
    QTest::newRow("phone read last") << phoneReadPlan() << 15 << "读取 号码 16/16";

    // The read-back's first step is the relay row for channel index 1, named by its one-based
    // position 2.
    QTest::newRow("read-back") << readBackPlan({{FieldKind::Relay, 1}, {FieldKind::Phone, 3}}) << 0 << "回读 通道 2/12";
    // Service plans name no steps.
    QTest::newRow("service button") << versionPlan() << 0 << "";
}

void PlansTest::stepsAreNamedForTheProgressDisplay()
{
    QFETCH(Plan, plan);
    QFETCH(int, step);
    QFETCH(QString, text);
    QCOMPARE(stepText(plan, step), text);
}

void PlansTest::onlyPlansThatChangeTheModuleCallForABackup_data()
{
    QTest::addColumn<Plan>("plan");
    QTest::addColumn<bool>("changes");
    const ModuleConfig c = factoryConfig();
    QTest::newRow("query") << queryPlan() << false;
    QTest::newRow("read-back") << readBackPlan(FieldSet::all()) << false;
    QTest::newRow("write") << writePlan(c, {{FieldKind::AlarmCount}}) << true;
    // A write with nothing marked sends no frame, so it needs no backup.
    QTest::newRow("write, nothing marked") << writePlan(c, {}) << false;
    QTest::newRow("phone write") << phoneWritePlan(c.phones, {{FieldKind::Phone, 3}}) << true;
    QTest::newRow("phone read") << phoneReadPlan() << false;
    QTest::newRow("version") << versionPlan() << false;
    QTest::newRow("inputs") << analogInputsPlan() << false;
    // Switching a relay does not count as changing the module, though it does lock the way other
    // service plans do.
    QTest::newRow("relay") << relayPlan(2, true) << false;
    QTest::newRow("password query") << passwordQueryPlan() << false;
    QTest::newRow("password set") << passwordSetPlan("12") << true;
    QTest::newRow("factory reset") << factoryResetPlan() << true;
}

void PlansTest::onlyPlansThatChangeTheModuleCallForABackup()
{
    QFETCH(Plan, plan);
    QFETCH(bool, changes);
    // The comparison depends only on the plan's own contents, so the same plan always gives the
    // same answer.
    QCOMPARE(changesModule(plan), changes);
}

QTEST_GUILESS_MAIN(PlansTest)
#include "test_plans.moc"
