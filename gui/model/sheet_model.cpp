#include "gui/model/sheet_model.h"

#include "core/model/checks.h"
#include "core/protocol/codes.h"

namespace kx51 {

namespace {

constexpr int DI2 = 1;  // the one channel a fresh sheet shows enabled

// The range a box's text is read in. A threshold can be written only as
// the sheet takes it; the others as far as a module could hold them, so
// that a value the module reported and the user left alone keeps its value.
Range readingRange(FieldKind kind) { return kind == FieldKind::Threshold ? Range::Writable : Range::Module; }

std::optional<int> valueOf(FieldKind kind, const QString &text) { return valueOfText(kind, text, readingRange(kind)); }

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
            ch.threshold = valueOf(FieldKind::Threshold, shown.threshold).value_or(0);
        ch.relay = shown.relay;
        ch.numbers = shown.numbers;
        ch.text = shown.text;
    }
    c.alarmCount = valueOf(FieldKind::AlarmCount, shown_.count).value_or(0);
    c.alarmInterval = valueOf(FieldKind::AlarmInterval, shown_.interval).value_or(0);
    c.windowCoefficient = valueOf(FieldKind::WindowCoefficient, shown_.coefficient).value_or(0);
    c.debounceDelay = valueOf(FieldKind::DebounceDelay, shown_.delay).value_or(0);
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
    const auto check = [this, &bad](FieldId f) {
        const QString text = boxText(f);
        if (!text.isEmpty() && !valueOf(f.kind, text))
            bad.insert(f);
    };
    for (int i = DigitalChannelCount; i < ChannelCount; ++i)
        check({FieldKind::Threshold, i});
    for (FieldKind kind : {FieldKind::AlarmCount, FieldKind::AlarmInterval, FieldKind::WindowCoefficient,
                           FieldKind::DebounceDelay})
        check({kind});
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

FieldSet SheetModel::showAnswer(const codec::Answer &answer)
{
    const ModuleConfig &v = answer.values;
    const int i = answer.selector;
    switch (answer.cmd) {
    case Cmd::Alarm:
        setBoxText({FieldKind::AlarmCount}, QString::number(v.alarmCount));
        setBoxText({FieldKind::AlarmInterval}, QString::number(v.alarmInterval));
        break;
    case Cmd::AlarmMsg:
        // Trailing spaces a module fills in stay: the box shows what came.
        if (i >= 0)
            setText(i, answer.shownText());
        break;
    case Cmd::MsgSend:
        if (i < 0)
            break;
        // A relay the list does not have leaves the box as it was; the
        // numbers are shown all the same.
        if (v.channels[i].relay >= 0 && v.channels[i].relay < relayTexts().size())
            setRelay(i, v.channels[i].relay);
        setNumbers(i, v.channels[i].numbers);
        break;
    case Cmd::MsgV:
        for (int k = 0; k < DigitalChannelCount; ++k)
            setLevel(k, v.channels[k].highLevel ? 0 : 1);
        for (int k = DigitalChannelCount; k < ChannelCount; ++k)
            setThreshold(k, tenthsText(v.channels[k].threshold));
        break;
    case Cmd::OpenChSend:
        // 2 shows as the greyed third state; a byte no box can show ends
        // the answer there, and the channels before it keep their new state.
        for (int k = 0; k < ChannelCount && answer.enableBytes[k] <= 2; ++k) {
            const quint8 on = answer.enableBytes[k];
            setEnabled(k, on == 2 ? Qt::PartiallyChecked : on == 1 ? Qt::Checked : Qt::Unchecked);
        }
        break;
    case Cmd::WndCft:
        setBoxText({FieldKind::WindowCoefficient}, tenthsText(v.windowCoefficient));
        break;
    case Cmd::TimeDelayRead:
        setBoxText({FieldKind::DebounceDelay}, QString::number(v.debounceDelay));
        break;
    case Cmd::TelNum:
        if (i >= 0)
            setBoxText({FieldKind::Phone, i}, v.phones[i]);
        break;
    default:
        break;
    }
    return answer.fields;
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

void SheetModel::moduleAnswered(const codec::Answer &answer)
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
