#include "core/exchange/plans.h"

#include "core/model/checks.h"
#include "core/protocol/answers.h"
#include "core/protocol/encoding.h"
#include "core/protocol/requests.h"
#include "core/protocol/codes.h"

namespace kx51::exchange {

namespace {

constexpr int QueryFirstStep = 100;
constexpr int QueryStepMs = 5;
constexpr int PassMs = 5;  // a write step with nothing to send
constexpr int LockMs = 200;
constexpr int ResetLockMs = 1000;
constexpr int PhoneGapMs = 200;
constexpr int ProbeResendMs = 800;
constexpr int HandshakeGiveUpMs = 5000;

const QList<quint8> &queryAnswers()
{
    static const QList<quint8> kinds{3, 4, 5, 6, 7, 10, 13};
    return kinds;
}

FieldSet levelsAndThresholds()
{
    FieldSet s;
    for (int i = 0; i < ChannelCount; ++i)
        s.insert(levelOrThreshold(i));
    return s;
}

FieldSet enables()
{
    FieldSet s;
    for (int i = 0; i < ChannelCount; ++i)
        s.insert({FieldKind::Enabled, i});
    return s;
}

FieldSet relayRow(int i) { return {{FieldKind::Relay, i}, {FieldKind::Numbers, i}}; }

Step queryStep(int stepNo, const QByteArray &request, const FieldSet &fields, Progress progress)
{
    Step s;
    s.stepNo = stepNo;
    s.request = request;
    s.awaits = queryAnswers();
    s.pauseMs = QueryStepMs;
    s.fields = fields;
    s.progress = progress;
    s.retryProgress = progress;
    return s;
}

// A write step: sends `request` for `fields` when one of them changed.
Step writeStep(int stepNo, const FieldSet &fields, const FieldSet &changed, const FieldSet &valueless,
               const std::function<QByteArray()> &request, int sentMs, Progress progress)
{
    Step s;
    s.stepNo = stepNo;
    s.progress = progress;
    s.retryProgress = progress;
    if (!fields.intersects(changed)) {
        s.pauseMs = PassMs;
        return s;
    }
    s.pauseMs = sentMs;
    if ((fields & changed) - valueless == FieldSet()) {
        s.fields = fields & changed;  // nothing to send, but the step is done with them
        return s;
    }
    s.request = request();
    s.fields = fields;
    return s;
}

QByteArray onlyFrame(const std::optional<QByteArray> &frame) { return frame.value_or(QByteArray()); }

Plan single(Pace pace, const QByteArray &request, int pauseMs)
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
    Step first = queryStep(QueryFirstStep, req::Query(Cmd::Alarm),
                           {{FieldKind::AlarmCount}, {FieldKind::AlarmInterval}}, Progress::set(0));
    first.retryProgress = Progress::add(3);
    plan.steps << first;
    for (int i = 0; i < ChannelCount; ++i)
        plan.steps << queryStep(99 - i, req::AlarmMsgQuery(ChannelCode(i)), {{FieldKind::Text, i}}, Progress::add(3));
    // Step 86 has always moved the bar twice.
    for (int i = 0; i < ChannelCount; ++i)
        plan.steps << queryStep(87 - i, req::MsgSendQuery(ChannelCode(i)), relayRow(i),
                                Progress::add(87 - i == 86 ? 6 : 3));
    plan.steps << queryStep(75, req::Query(Cmd::MsgV), levelsAndThresholds(), Progress::add(3))
               << queryStep(74, req::Query(Cmd::WndCft), {{FieldKind::WindowCoefficient}}, Progress::set(98))
               << queryStep(73, req::Query(Cmd::TimeDelayRead), {{FieldKind::DebounceDelay}}, Progress::set(99))
               << queryStep(72, req::Query(Cmd::OpenChSend), enables(), Progress::set(100));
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
        s.awaits = {quint8(s.request[CmdCodeIndex])};
        s.awaitSelector = s.request.size() > PayloadIndex ? quint8(s.request[PayloadIndex]) : -1;
        s.progress = s.retryProgress = {};
        plan.steps << s;
    }
    for (int n = 1; n <= PhoneCount; ++n) {
        if (!fields.contains({FieldKind::Phone, n - 1}))
            continue;
        Step s;
        s.stepNo = n;
        s.request = req::TelNumQuery(QString::number(n));
        s.awaits = {code(Cmd::TelNum)};
        s.awaitSelector = SlotCode(n).unicode();
        s.pauseMs = QueryStepMs;
        s.fields = {{FieldKind::Phone, n - 1}};
        plan.steps << s;
    }
    return plan;
}

Plan writePlan(const ModuleConfig &v, const FieldSet &changed, const FieldSet &valueless, int firstPauseMs)
{
    Plan plan{Pace::Write, {}, Verb::Write};
    // The count and interval go out with the click.
    Step countInterval = writeStep(201, {{FieldKind::AlarmCount}, {FieldKind::AlarmInterval}}, changed, valueless,
                                   [&v] { return onlyFrame(req::AlarmSet(enc::CountIntervalText(v.alarmCount, v.alarmInterval))); },
                                   0, {});
    countInterval.pauseMs = firstPauseMs;
    plan.steps << countInterval;
    for (int i = 0; i < ChannelCount; ++i) {
        plan.steps << writeStep(200 - i, {{FieldKind::Text, i}}, changed, valueless,
                                [&v, i] { return req::AlarmMsgSet(enc::AlarmMsgText(i, v.channels[i].text)); }, 300,
                                Progress::add(3));
    }
    for (int i = 0; i < ChannelCount; ++i) {
        plan.steps << writeStep(188 - i, relayRow(i), changed, valueless,
                                [&v, i] {
                                    const ChannelConfig &ch = v.channels[i];
                                    return req::MsgSendSet(enc::MsgSendText(i, enc::splitNumberMask(ch.numbers),
                                                                            quint8(ch.relay)));
                                },
                                200, Progress::add(3));
    }
    plan.steps << writeStep(176, levelsAndThresholds(), changed, valueless,
                            [&v] {
                                std::array<int, ThresholdCount> tenths{};
                                for (int k = 0; k < ThresholdCount; ++k)
                                    tenths[k] = v.channels[DigitalChannelCount + k].threshold;
                                return req::MsgVSet(enc::MsgVText(levelMask(v), tenths));
                            },
                            200, Progress::add(3));
    plan.steps << writeStep(175, enables(), changed, valueless,
                            [&v] { return req::OpenChSet(enc::OpenChText(enableMask(v))); }, 250,
                            Progress::set(100));
    plan.steps << writeStep(174, {{FieldKind::WindowCoefficient}}, changed, valueless,
                            [&v] { return req::WndCftSet(enc::WndCftByte(v.windowCoefficient)); }, 200, {});
    plan.steps << writeStep(173, {{FieldKind::DebounceDelay}}, changed, valueless,
                            [&v] { return req::TimeDelaySet(enc::TimeDelayByte(v.debounceDelay)); }, 200, {});
    return plan;
}

Plan phoneWritePlan(const std::array<QString, PhoneCount> &numbers, const FieldSet &changed)
{
    Plan plan{Pace::PhoneBook, {}, Verb::Write};
    for (int n = 1; n <= PhoneCount; ++n) {
        Step s;
        s.stepNo = 22 - n;  // number 1 goes out with the click, before step 20
        s.progress = Progress::set(n == 1 ? 20 : n == 2 ? 40 : n == 3 ? 60 : n < PhoneCount ? 80 : 0);
        s.closesProgress = n == PhoneCount;
        const FieldId field{FieldKind::Phone, n - 1};
        const bool edited = changed.contains(field);
        s.pauseMs = edited || n == PhoneCount ? PhoneGapMs : PassMs;
        if (edited) {
            switch (checkPhone(numbers[n - 1])) {
            case PhoneFault::NotStartingWith1: s.notice = Notice{Notice::PhoneNotStartingWith1, n}; break;
            case PhoneFault::BadPrefix: s.notice = Notice{Notice::PhoneBadPrefix, n}; break;
            case PhoneFault::TooShort: s.notice = Notice{Notice::PhoneTooShort, n}; break;
            case PhoneFault::None:
                s.request = onlyFrame(req::TelNumSet(enc::TelNumText(n, numbers[n - 1])));
                s.fields = {field};
                break;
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
        s.stepNo = 42 - n;
        s.request = req::TelNumQuery(QString::number(n));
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
    probe.request = req::Query(Cmd::Alarm);
    probe.awaits = {code(Cmd::Alarm)};
    Plan plan{Pace::Handshake, {probe}};
    plan.answerTimeoutMs = ProbeResendMs;
    plan.tries = 0;
    plan.giveUpMs = HandshakeGiveUpMs;
    return plan;
}

Plan askPlan(const QByteArray &request, Cmd answer)
{
    Plan plan = single(Pace::Query, request, QueryStepMs);
    plan.steps[0].awaits = {code(answer)};
    return plan;
}

Plan versionPlan() { return single(Pace::Immediate, req::Query(Cmd::SoftVer), 0); }
Plan digitalInputsPlan() { return single(Pace::Immediate, req::Query(Cmd::IORead), 0); }
Plan analogInputsPlan() { return single(Pace::ShortLock, req::ADRead(), LockMs); }
Plan relayPlan(int relay, bool on) { return single(Pace::ShortLock, req::RelayCtrl(relaySwitchText(relay, on)), LockMs); }
Plan passwordQueryPlan() { return single(Pace::ShortLock, req::Query(Cmd::PWS), LockMs); }
Plan passwordSetPlan(const QString &password) { return single(Pace::ShortLock, onlyFrame(req::PwsSet(password)), LockMs); }
Plan factoryResetPlan() { return single(Pace::LongLock, req::FactoryReset(), ResetLockMs); }

QString relaySwitchText(int relay, bool on) { return QString::number(relay) + QLatin1Char(on ? '_' : 'Q'); }

namespace {
bool isSetRequest(const QByteArray &request)
{
    return request.size() > OpCodeIndex && quint8(request[OpCodeIndex]) == OpSet;
}
}  // namespace

bool setsFields(const Step &step) { return isSetRequest(step.request) && !step.fields.isEmpty(); }

bool changesModule(const Plan &plan)
{
    for (const Step &step : plan.steps) {
        if (step.request.size() <= CmdCodeIndex)
            continue;
        const auto cmd = Cmd(quint8(step.request[CmdCodeIndex]));
        // The factory reset is the bare command, without an operation code.
        if (cmd == Cmd::FactoryReset || (isSetRequest(step.request) && cmd != Cmd::RelayCtrl && cmd != Cmd::ADRead))
            return true;
    }
    return false;
}

}  // namespace kx51::exchange
