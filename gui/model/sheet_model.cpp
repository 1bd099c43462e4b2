#include "gui/model/sheet_model.h"

#include "core/protocol/answers.h"
#include "core/protocol/codes.h"
#include "core/protocol/encoding.h"

namespace kx51 {

namespace {

constexpr int DI2 = 1;  // the one channel a fresh sheet shows enabled

int wholeOf(const QString &text) { return enc::wholeValue(text, 0, 255).value_or(0); }
int tenthsOf(const QString &text, int high) { return enc::tenthsValue(text, 0, high).value_or(0); }

// Highest tenths a box's text is read as: what the set request can carry.
constexpr int ThresholdTenthsHigh = 99;
constexpr int CoefficientTenthsHigh = 100;

}  // namespace

QList<MarkSpot> markSpots(FieldId field)
{
    if (field.kind != FieldKind::Numbers)
        return {{field}};
    QList<MarkSpot> boxes;
    for (int n = 0; n < PhoneCount; ++n)
        boxes << MarkSpot{field, n};
    return boxes;
}

SheetModel::SheetModel(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<MarkSpot>();
    shown_.channels[DI2].enabled = Qt::Checked;
}

// --- Values ---------------------------------------------------------------

void SheetModel::setEnabled(int channel, Qt::CheckState state)
{
    if (std::exchange(shown_.channels[channel].enabled, state) != state)
        emit valueChanged({FieldKind::Enabled, channel});
}

void SheetModel::setLevel(int channel, int level)
{
    if (std::exchange(shown_.channels[channel].level, level) != level)
        emit valueChanged({FieldKind::Level, channel});
}

void SheetModel::setThreshold(int channel, const QString &text)
{
    if (std::exchange(shown_.channels[channel].threshold, text) != text)
        emit valueChanged({FieldKind::Threshold, channel});
}

void SheetModel::setRelay(int channel, int relay)
{
    if (std::exchange(shown_.channels[channel].relay, relay) != relay)
        emit valueChanged({FieldKind::Relay, channel});
}

void SheetModel::setNumber(int channel, int box, bool ticked)
{
    const quint16 bit = quint16(1u << box);
    setNumbers(channel, ticked ? shown_.channels[channel].numbers | bit : shown_.channels[channel].numbers & ~bit);
}

void SheetModel::setNumbers(int channel, quint16 numbers)
{
    if (std::exchange(shown_.channels[channel].numbers, numbers) != numbers)
        emit valueChanged({FieldKind::Numbers, channel});
}

void SheetModel::setText(int channel, const QString &text)
{
    if (std::exchange(shown_.channels[channel].text, text) != text)
        emit valueChanged({FieldKind::Text, channel});
}

QString *SheetModel::boxTextOf(FieldId f)
{
    switch (f.kind) {
    case FieldKind::AlarmCount: return &shown_.count;
    case FieldKind::AlarmInterval: return &shown_.interval;
    case FieldKind::WindowCoefficient: return &shown_.coefficient;
    case FieldKind::DebounceDelay: return &shown_.delay;
    case FieldKind::Phone: return &shown_.phones[f.index];
    case FieldKind::Threshold: return &shown_.channels[f.index].threshold;
    case FieldKind::Text: return &shown_.channels[f.index].text;
    default: return nullptr;
    }
}

void SheetModel::setBoxText(FieldId field, const QString &text)
{
    QString *box = boxTextOf(field);
    Q_ASSERT(box);
    if (box && std::exchange(*box, text) != text)
        emit valueChanged(field);
}

QString SheetModel::boxText(FieldId field) const
{
    const QString *box = const_cast<SheetModel *>(this)->boxTextOf(field);
    return box ? *box : QString();
}

ModuleConfig SheetModel::values() const
{
    ModuleConfig c;
    for (int i = 0; i < ChannelCount; ++i) {
        const ShownChannel &shown = shown_.channels[i];
        ChannelConfig &ch = c.channels[i];
        ch.enabled = shown.enabled == Qt::Checked;
        if (isDigitalChannel(i))
            ch.highLevel = shown.level == 0;
        else
            ch.threshold = tenthsOf(shown.threshold, ThresholdTenthsHigh);
        ch.relay = shown.relay;
        ch.numbers = shown.numbers;
        ch.text = shown.text;
    }
    c.alarmCount = wholeOf(shown_.count);
    c.alarmInterval = wholeOf(shown_.interval);
    c.windowCoefficient = tenthsOf(shown_.coefficient, CoefficientTenthsHigh);
    c.debounceDelay = wholeOf(shown_.delay);
    c.phones = shown_.phones;
    return c;
}

FieldSet SheetModel::emptyFields() const
{
    FieldSet empty;
    for (int i = DigitalChannelCount; i < ChannelCount; ++i) {
        if (shown_.channels[i].threshold.isEmpty())
            empty.insert({FieldKind::Threshold, i});
    }
    for (FieldKind kind : {FieldKind::AlarmCount, FieldKind::AlarmInterval, FieldKind::WindowCoefficient,
                           FieldKind::DebounceDelay}) {
        if (boxText({kind}).isEmpty())
            empty.insert({kind});
    }
    for (int n = 0; n < PhoneCount; ++n) {
        if (shown_.phones[n].isEmpty())
            empty.insert({FieldKind::Phone, n});
    }
    return empty;
}

FieldSet SheetModel::valuelessFields() const
{
    FieldSet bad;
    const auto check = [&bad](const QString &text, FieldId f, bool hasValue) {
        if (!text.isEmpty() && !hasValue)
            bad.insert(f);
    };
    for (int i = DigitalChannelCount; i < ChannelCount; ++i) {
        const QString &t = shown_.channels[i].threshold;
        check(t, {FieldKind::Threshold, i}, enc::tenthsValue(t, 0, ThresholdTenthsHigh).has_value());
    }
    check(shown_.count, {FieldKind::AlarmCount}, enc::wholeValue(shown_.count, 0, 255).has_value());
    check(shown_.interval, {FieldKind::AlarmInterval}, enc::wholeValue(shown_.interval, 0, 255).has_value());
    check(shown_.coefficient, {FieldKind::WindowCoefficient},
          enc::tenthsValue(shown_.coefficient, 0, CoefficientTenthsHigh).has_value());
    check(shown_.delay, {FieldKind::DebounceDelay}, enc::wholeValue(shown_.delay, 0, 255).has_value());
    return bad;
}

void SheetModel::showConfig(const ModuleConfig &config, const FieldSet &fields)
{
    for (const FieldId f : fields.list()) {
        const int i = f.index;
        switch (f.kind) {
        case FieldKind::Enabled:
            setEnabled(i, config.channels[i].enabled ? Qt::Checked : Qt::Unchecked);
            break;
        case FieldKind::Level:
            setLevel(i, config.channels[i].highLevel ? 0 : 1);
            break;
        case FieldKind::Threshold:
            setThreshold(i, tenthsText(config.channels[i].threshold));
            break;
        case FieldKind::Relay:
            // A relay the lists do not have leaves the box as it is, as an answer would.
            if (config.channels[i].relay >= 0 && config.channels[i].relay < relayTexts().size())
                setRelay(i, config.channels[i].relay);
            break;
        case FieldKind::Numbers:
            setNumbers(i, config.channels[i].numbers);
            break;
        case FieldKind::Text:
            setText(i, config.channels[i].text);
            break;
        case FieldKind::AlarmCount:
            setBoxText(f, QString::number(config.alarmCount));
            break;
        case FieldKind::AlarmInterval:
            setBoxText(f, QString::number(config.alarmInterval));
            break;
        case FieldKind::WindowCoefficient:
            setBoxText(f, tenthsText(config.windowCoefficient));
            break;
        case FieldKind::DebounceDelay:
            setBoxText(f, QString::number(config.debounceDelay));
            break;
        case FieldKind::Phone:
            setBoxText(f, config.phones[i]);
            break;
        }
    }
}

FieldSet SheetModel::showAnswer(const QByteArray &answer)
{
    const auto cmd = rsp::acceptedAnswer(answer);
    if (!cmd)
        return {};
    switch (*cmd) {
    case Cmd::Alarm: {
        const rsp::Alarm a = rsp::alarm(answer);
        setBoxText({FieldKind::AlarmCount}, QString::number(a.count));
        setBoxText({FieldKind::AlarmInterval}, QString::number(a.interval));
        return {{FieldKind::AlarmCount}, {FieldKind::AlarmInterval}};
    }
    case Cmd::AlarmMsg: {
        const rsp::AlarmMsg m = rsp::alarmMsg(answer);
        const auto i = channelFromCode(m.channelByte);
        if (!i)
            return {};
        // Trailing spaces a module fills in stay: the box shows what came.
        setText(*i, rsp::shownText(m.text));
        return {{FieldKind::Text, *i}};
    }
    case Cmd::MsgSend: {
        const rsp::MsgSend m = rsp::msgSend(answer);
        const auto i = channelFromCode(m.channelByte);
        if (!i)
            return {};
        // A relay the list does not have leaves the box as it was; the
        // numbers are shown all the same.
        if (m.relay < relayTexts().size())
            setRelay(*i, m.relay);
        setNumbers(*i, quint16(m.maskHi << 8 | m.maskLo));
        return {{FieldKind::Relay, *i}, {FieldKind::Numbers, *i}};
    }
    case Cmd::MsgV: {
        const rsp::MsgV v = rsp::msgV(answer);
        FieldSet fields;
        for (int k = 0; k < DigitalChannelCount; ++k) {
            setLevel(k, (v.levels >> k & 1) ? 0 : 1);
            fields.insert({FieldKind::Level, k});
        }
        for (int k = 0; k < ThresholdCount; ++k) {
            setThreshold(DigitalChannelCount + k, analogText(v.thresholds[k]));
            fields.insert({FieldKind::Threshold, DigitalChannelCount + k});
        }
        return fields;
    }
    case Cmd::OpenChSend: {
        // 2 shows as the greyed third state; a byte no box can show ends
        // the answer there, and the channels before it keep their new state.
        const auto on = rsp::openCh(answer);
        FieldSet fields;
        for (int i = 0; i < ChannelCount; ++i)
            fields.insert({FieldKind::Enabled, i});
        for (int i = 0; i < ChannelCount && on[i] <= 2; ++i)
            setEnabled(i, on[i] == 2 ? Qt::PartiallyChecked : on[i] == 1 ? Qt::Checked : Qt::Unchecked);
        return fields;
    }
    case Cmd::WndCft:
        setBoxText({FieldKind::WindowCoefficient}, analogText(rsp::wndCft(answer)));
        return {{FieldKind::WindowCoefficient}};
    case Cmd::TimeDelayRead:
        setBoxText({FieldKind::DebounceDelay}, QString::number(rsp::timeDelay(answer)));
        return {{FieldKind::DebounceDelay}};
    case Cmd::TelNum: {
        const rsp::TelNum t = rsp::telNum(answer);
        const auto slot = slotFromCode(t.slotByte);
        if (!slot)
            return {};
        setBoxText({FieldKind::Phone, *slot - 1}, t.digits);
        return {{FieldKind::Phone, *slot - 1}};
    }
    default:
        return {};
    }
}

// --- Marks ----------------------------------------------------------------

Mark &SheetModel::markAt(MarkSpot spot)
{
    if (spot.field.kind == FieldKind::Numbers)
        return numberMarks_[spot.field.index][qBound(0, spot.box, PhoneCount - 1)];
    return marks_[fieldOrdinal(spot.field)];
}

Mark SheetModel::markOf(MarkSpot spot) const { return const_cast<SheetModel *>(this)->markAt(spot); }

FieldSet SheetModel::marked() const
{
    FieldSet set;
    for (const FieldId f : allFields()) {
        for (const MarkSpot &spot : markSpots(f)) {
            if (markOf(spot) == Mark::Marked) {
                set.insert(f);
                break;
            }
        }
    }
    return set;
}

// Taking a mark off draws the normal colour again even where it stands:
// a control the program has never coloured gets it then.
void SheetModel::setMark(MarkSpot spot, Mark mark)
{
    if (std::exchange(markAt(spot), mark) != mark || mark == Mark::Normal)
        emit markChanged(spot);
}

void SheetModel::setHeader(int box, Mark mark)
{
    if (std::exchange(headers_[box], mark) != mark || mark == Mark::Normal)
        emit headerMarkChanged(box);
}

void SheetModel::mark(MarkSpot spot) { setMark(spot, Mark::Marked); }

void SheetModel::markHeader(int box) { setHeader(box, Mark::Marked); }

void SheetModel::markFields(const FieldSet &fields)
{
    for (const FieldId f : fields.list()) {
        for (const MarkSpot &spot : markSpots(f))
            setMark(spot, Mark::Marked);
    }
}

void SheetModel::unmark(const FieldSet &fields)
{
    for (const FieldId f : fields.list()) {
        for (const MarkSpot &spot : markSpots(f))
            setMark(spot, Mark::Normal);
    }
}

void SheetModel::unmarkSheet()
{
    unmark(FieldSet::settings());
    unmarkHeaders();
}

void SheetModel::unmarkHeaders()
{
    for (int n = 0; n < PhoneCount; ++n)
        setHeader(n, Mark::Normal);
}

// --- Unread ---------------------------------------------------------------

void SheetModel::setUnread(const FieldSet &fields)
{
    const FieldSet changed = (unread_ - fields) | (fields - unread_);
    unread_ = fields;
    if (!changed.isEmpty())
        emit unreadChanged(changed);
}

// --- The module -----------------------------------------------------------

void SheetModel::moduleAnswered(QByteArrayView answer)
{
    module_.answered(answer);
    emit moduleChanged();
}

void SheetModel::moduleWritten(const ModuleConfig &values, const FieldSet &fields)
{
    module_.written(values, fields);
    emit moduleChanged();
}

void SheetModel::forgetModule()
{
    module_.forget();
    emit moduleChanged();
}

}  // namespace kx51
