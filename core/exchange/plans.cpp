/*
 * Builds each exchange's Plan as a pure value from the codec's requests and the pauses in times.
 * The query, read-back and write plans start with the Alarm command, then each channel's AlarmMsg,
 * then each channel's MsgSend, then the single-row commands, with step numbers counting down.
 * readBackPlan reuses queryPlan's steps, keeps only those whose fields are asked for, and appends
 * the phone queries. The phone-book plans have one step per number, and each service plan has a
 * single step.
 */
#include "core/exchange/plans.h"

#include "core/model/checks.h"
#include "core/protocol/codec.h"
#include "core/protocol/times.h"

#include <algorithm>

namespace kx51::exchange {

namespace {

using namespace times;

// With the 29 queries the header gives, ChannelCount is 12, so channel texts are steps 99 to 88
// and channel rows are steps 87 to 76.
constexpr int QueryFirstStep = 100;

// The answers that move the query on.
const QList<Cmd> &queryAnswers()
{
    // Built once, on first use, by walking the codec's table from entry 0 until entry() yields
    // null and keeping every command marked advancesQuery.
    static const QList<Cmd> kinds = [] {
        QList<Cmd> all;
        for (quint8 c = 0; codec::entry(c); ++c) {
            if (codec::entry(c)->advancesQuery)
                all << codec::entry(c)->cmd;
        }
        return all;
    }();
    return kinds;
}

// A step of the query: the query of `cmd` (for a channel, where it has a
// selector), accounting for the fields its answer carries.
Step queryStep(int stepNo, Cmd cmd, int selector, Progress progress)
{
    // retryProgress equals progress, so a repeated send moves the bar as the first did. The fields
    // come from the request, so the step accounts for whatever its query reads.
    Step s;
    s.stepNo = stepNo;
    s.request = codec::query(cmd, selector);
    s.awaits = queryAnswers();
    s.pauseMs = QueryStepMs;
    s.fields = s.request.fields;
    s.progress = progress;
    s.retryProgress = progress;
    return s;
}

// A write step: sends the set request of `cmd` for `selector`, with the
// values of `v`, when one of the fields it carries changed.
Step writeStep(int stepNo, Cmd cmd, int selector, const ModuleConfig &v, const FieldSet &changed,
               const FieldSet &valueless, int sentMs, Progress progress)
{
    // There are three cases. When no carried field changed, the step passes in PassMs with no
    // request and no fields. When every changed field is valueless, it takes sentMs and sends
    // nothing. Otherwise it sends the whole row.
    const FieldSet fields = codec::carriedFields(cmd, selector);
    Step s;
    s.stepNo = stepNo;
    s.progress = progress;
    s.retryProgress = progress;
    if (!fields.intersects(changed)) {
        s.pauseMs = PassMs;
        return s;
    }
    s.pauseMs = sentMs;
    // For example, on a row where only an emptied debounce delay changed, the intersection minus
    // valueless is empty, so the step takes sentMs and sends nothing.
    if ((fields & changed) - valueless == FieldSet()) {
        s.fields = fields & changed;  // nothing to send, but the step is done with them
        return s;
    }
    // When codec::set yields nothing, the request stays empty, so nothing goes out, yet s.fields
    // still names the whole row.
    s.request = codec::set(cmd, v, selector).value_or(codec::ToolRequest());
    s.fields = fields;
    return s;
}

// The step awaits nothing, so the run moves on when the pause ends.
Plan single(Pace pace, const codec::ToolRequest &request, int pauseMs)
{
    Step s;
    s.stepNo = 1;
    s.request = request;
    s.pauseMs = pauseMs;
    return {pace, {s}};
}

}  // namespace

Plan queryPlan()
{
    Plan plan{Pace::Query, {}, Verb::Read};
    // The first send shows 0 on the bar; sends repeated after a time-out add 3.
    Step first = queryStep(QueryFirstStep, Cmd::Alarm, -1, Progress::set(0));
    first.retryProgress = Progress::add(3);
    plan.steps << first;
    for (int i = 0; i < ChannelCount; ++i)
        plan.steps << queryStep(99 - i, Cmd::AlarmMsg, i, Progress::add(3));
    // Step 86 has always moved the bar twice.
    for (int i = 0; i < ChannelCount; ++i)
        plan.steps << queryStep(87 - i, Cmd::MsgSend, i, Progress::add(87 - i == 86 ? 6 : 3));
    // These last steps set the bar outright, so it ends at 100 however much the repeated sends
    // added.
    plan.steps << queryStep(75, Cmd::MsgV, -1, Progress::add(3))
               << queryStep(74, Cmd::WndCft, -1, Progress::set(98))
               << queryStep(73, Cmd::TimeDelayRead, -1, Progress::set(99))
               << queryStep(72, Cmd::OpenChSend, -1, Progress::set(100));
    return plan;
}

Plan readBackPlan(const FieldSet &fields)
{
    Plan plan{Pace::Query, {}, Verb::ReadBack};
    for (Step s : queryPlan().steps) {
        if (!s.fields.intersects(fields))
            continue;
        // Each step waits for its own answer: the command, and the channel
        // for the per-channel queries.
        s.awaits = {s.request.cmd};
        s.awaitSelector = s.request.selector;
        // An empty Progress is Keep, so a read-back never moves the bar.
        s.progress = s.retryProgress = {};
        plan.steps << s;
    }
    // The phone steps follow the query steps, with the step number equal to the phone number and
    // no progress.
    for (int n = 1; n <= PhoneCount; ++n) {
        if (!fields.contains({FieldKind::Phone, n - 1}))
            continue;
        Step s;
        s.stepNo = n;
        s.request = codec::query(Cmd::TelNum, n - 1);
        s.awaits = {Cmd::TelNum};
        s.awaitSelector = n - 1;
        s.pauseMs = QueryStepMs;
        s.fields = s.request.fields;
        plan.steps << s;
    }
    return plan;
}

Plan writePlan(const ModuleConfig &v, const FieldSet &changed, const FieldSet &valueless, int firstPauseMs)
{
    Plan plan{Pace::Write, {}, Verb::Write};
    // The count and interval go out with the click; the pause after them is
    // what the write timer holds (500 ms before the first run).
    Step countInterval = writeStep(201, Cmd::Alarm, -1, v, changed, valueless, 0, {});
    // The pause is replaced whether or not the step sends, so the first alarm text always follows
    // after firstPauseMs.
    countInterval.pauseMs = firstPauseMs;
    plan.steps << countInterval;
    for (int i = 0; i < ChannelCount; ++i)
        plan.steps << writeStep(200 - i, Cmd::AlarmMsg, i, v, changed, valueless, TextWriteMs, Progress::add(3));
    for (int i = 0; i < ChannelCount; ++i)
        plan.steps << writeStep(188 - i, Cmd::MsgSend, i, v, changed, valueless, RowWriteMs, Progress::add(3));
    plan.steps << writeStep(176, Cmd::MsgV, -1, v, changed, valueless, RowWriteMs, Progress::add(3))
               << writeStep(175, Cmd::OpenChSend, -1, v, changed, valueless, EnableWriteMs, Progress::set(100))
               << writeStep(174, Cmd::WndCft, -1, v, changed, valueless, RowWriteMs, {})
               << writeStep(173, Cmd::TimeDelayRead, -1, v, changed, valueless, RowWriteMs, {});
    return plan;
}

Plan phoneWritePlan(const std::array<QString, PhoneCount> &numbers, const FieldSet &changed)
{
    Plan plan{Pace::PhoneBook, {}, Verb::Write};
    for (int n = 1; n <= PhoneCount; ++n) {
        Step s;
        s.stepNo = 22 - n;  // number 1 goes out with the click, before step 20
        // For example, number 1 sets 20, number 3 sets 60, numbers 4 to 15 set 80, and number 16
        // sets 0 as the display closes.
        s.progress = Progress::set(n == 1 ? 20 : n == 2 ? 40 : n == 3 ? 60 : n < PhoneCount ? 80 : 0);
        s.closesProgress = n == PhoneCount;
        const FieldId field{FieldKind::Phone, n - 1};
        const bool edited = changed.contains(field);
        // The last number always takes PhoneGapMs, edited or not.
        s.pauseMs = edited || n == PhoneCount ? PhoneGapMs : PassMs;
        if (edited) {
            // A faulty number gets a notice but no request and no fields, so its step sends
            // nothing and accounts for nothing.
            switch (checkPhone(numbers[n - 1])) {
            case PhoneFault::NotStartingWith1: s.notice = Notice{Notice::PhoneNotStartingWith1, n}; break;
            case PhoneFault::BadPrefix: s.notice = Notice{Notice::PhoneBadPrefix, n}; break;
            case PhoneFault::TooShort: s.notice = Notice{Notice::PhoneTooShort, n}; break;
            case PhoneFault::None: {
                // A fresh configuration carries only this number, since set() takes its values
                // from a ModuleConfig.
                ModuleConfig values;
                values.phones[n - 1] = numbers[n - 1];
                s.request = codec::set(Cmd::TelNum, values, n - 1).value_or(codec::ToolRequest());
                s.fields = {field};
                break;
            }
            }
        }
        plan.steps << s;
    }
    return plan;
}

Plan phoneReadPlan()
{
    // The bar while numbers 1 to 16 are read; it closes with the last.
    static constexpr int Bar[PhoneCount] = {20, 40, 60, 80, 40, 60, 80, 40, 60, 80, 40, 60, 80, 60, 60, 0};
    Plan plan{Pace::PhoneBook, {}, Verb::Read};
    for (int n = 1; n <= PhoneCount; ++n) {
        Step s;
        // These are steps 41 down to 26. None awaits an answer, so only the step timer moves the
        // run on.
        s.stepNo = 42 - n;
        s.request = codec::query(Cmd::TelNum, n - 1);
        s.pauseMs = PhoneGapMs;
        s.fields = {{FieldKind::Phone, n - 1}};
        s.progress = Progress::set(Bar[n - 1]);
        s.closesProgress = n == PhoneCount;
        plan.steps << s;
    }
    return plan;
}

Plan handshakePlan()
{
    Step probe;
    probe.request = codec::query(Cmd::Alarm);
    probe.awaits = {Cmd::Alarm};
    Plan plan{Pace::Handshake, {probe}};
    plan.answerTimeoutMs = ProbeResendMs;
    // With tries at 0 there is no limit, so the probe repeats every ProbeResendMs until it is
    // answered or the give-up time ends the run.
    plan.tries = 0;
    plan.giveUpMs = HandshakeGiveUpMs;
    return plan;
}

Plan askPlan(Cmd cmd)
{
    Plan plan = single(Pace::Query, codec::query(cmd), QueryStepMs);
    // The step waits only for the asked command's own answer, unlike the query plan's steps, which
    // accept any query kind.
    plan.steps[0].awaits = {cmd};
    return plan;
}

Plan versionPlan() { return single(Pace::Immediate, codec::query(Cmd::SoftVer), 0); }
Plan digitalInputsPlan() { return single(Pace::Immediate, codec::query(Cmd::IORead), 0); }
// For the lock plans, the pause is how long the step timer holds the run after its single request.
Plan analogInputsPlan() { return single(Pace::ShortLock, codec::query(Cmd::ADRead), LockMs); }
Plan relayPlan(int relay, bool on) { return single(Pace::ShortLock, codec::relaySwitch(relay, on), LockMs); }
Plan passwordQueryPlan() { return single(Pace::ShortLock, codec::query(Cmd::PWS), LockMs); }
Plan passwordSetPlan(const QString &password)
{
    // A password that passwordSet rejects leaves the request empty, so the run sends nothing.
    return single(Pace::ShortLock, codec::passwordSet(password).value_or(codec::ToolRequest()), LockMs);
}
Plan factoryResetPlan() { return single(Pace::LongLock, codec::factoryReset(), ResetLockMs); }

// This counts a phone-write step or a settings row, but not a password set, because single() gives
// its step no fields.
bool setsFields(const Step &step) { return step.request.kind == codec::Request::Set && !step.fields.isEmpty(); }

bool changesModule(const Plan &plan)
{
    return std::any_of(plan.steps.begin(), plan.steps.end(), [](const Step &s) { return s.request.changesModule(); });
}

}  // namespace kx51::exchange
