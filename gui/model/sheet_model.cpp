#include "gui/model/sheet_model.h"

#include "core/model/checks.h"
#include "core/protocol/codes.h"

namespace kx51 {

namespace {

constexpr int DI2 = 1;  // the one channel a fresh sheet shows enabled

// Where a field's value stands among what the windows show: a check box's
// state, a list's entry, the ticked boxes, a box's text.
using ShownRef = std::variant<Qt::CheckState *, int *, quint16 *, QString *>;

// One row per kind: where its values stand, and the range a box's text is
// read in. A threshold can be written only as the sheet takes it; the
// others as far as a module could hold them, so that a value the module
// reported and the user left alone keeps its value.
struct ShownKind {
    FieldKind kind;
    Range reading;
    ShownRef (*at)(ShownValues &shown, int index);
};

template <auto Member>
ShownRef inRow(ShownValues &s, int i)
{
    return &(s.channels[i].*Member);
}

template <auto Member>
ShownRef belowGrid(ShownValues &s, int)
{
    return &(s.*Member);
}

ShownRef phoneBox(ShownValues &s, int n) { return &s.phones[n]; }

constexpr ShownKind ShownKinds[] = {
    {FieldKind::Enabled, Range::Module, inRow<&ShownChannel::enabled>},
    {FieldKind::Level, Range::Module, inRow<&ShownChannel::level>},
    {FieldKind::Threshold, Range::Writable, inRow<&ShownChannel::threshold>},
    {FieldKind::Relay, Range::Module, inRow<&ShownChannel::relay>},
    {FieldKind::Numbers, Range::Module, inRow<&ShownChannel::numbers>},
    {FieldKind::Text, Range::Module, inRow<&ShownChannel::text>},
    {FieldKind::AlarmCount, Range::Module, belowGrid<&ShownValues::count>},
    {FieldKind::AlarmInterval, Range::Module, belowGrid<&ShownValues::interval>},
    {FieldKind::WindowCoefficient, Range::Module, belowGrid<&ShownValues::coefficient>},
    {FieldKind::DebounceDelay, Range::Module, belowGrid<&ShownValues::delay>},
    {FieldKind::Phone, Range::Module, phoneBox},
};

static_assert(rowPerKind(ShownKinds), "one row per kind, in the order of FieldKind");

// Reading only where the values are const: one accessor serves both.
ShownRef shownAt(const ShownValues &shown, FieldId f)
{
    return ShownKinds[std::size_t(f.kind)].at(const_cast<ShownValues &>(shown), f.index);
}

// Stores a value; true when it differs from the one it replaces.
template <class T>
bool changeShown(ShownValues &shown, FieldId f, T value)
{
    return std::exchange(*std::get<T *>(shownAt(shown, f)), value) != value;
}

std::optional<int> valueOf(FieldKind kind, const QString &text)
{
    return valueOfText(kind, text, ShownKinds[std::size_t(kind)].reading);
}

// A box whose text is read as a number (a threshold, a setting below the grid).
bool isNumberBox(FieldKind kind)
{
    const ValueForm form = kindInfo(kind).form;
    return form == ValueForm::Volts || form == ValueForm::Whole;
}

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

QList<MarkSpot> markSpots(FieldId field)
{
    if (kindInfo(field.kind).control != SheetControl::Ticks)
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
    if (changeShown(shown_, {FieldKind::Enabled, channel}, state))
        emit valueChanged({FieldKind::Enabled, channel});
}

void SheetModel::setLevel(int channel, int level)
{
    if (changeShown(shown_, {FieldKind::Level, channel}, level))
        emit valueChanged({FieldKind::Level, channel});
}

void SheetModel::setThreshold(int channel, const QString &text) { setBoxText({FieldKind::Threshold, channel}, text); }

void SheetModel::setRelay(int channel, int relay)
{
    if (changeShown(shown_, {FieldKind::Relay, channel}, relay))
        emit valueChanged({FieldKind::Relay, channel});
}

void SheetModel::setNumber(int channel, int box, bool ticked)
{
    const quint16 bit = quint16(1u << box);
    setNumbers(channel, ticked ? shown_.channels[channel].numbers | bit : shown_.channels[channel].numbers & ~bit);
}

void SheetModel::setNumbers(int channel, quint16 numbers)
{
    if (changeShown(shown_, {FieldKind::Numbers, channel}, numbers))
        emit valueChanged({FieldKind::Numbers, channel});
}

void SheetModel::setText(int channel, const QString &text) { setBoxText({FieldKind::Text, channel}, text); }

ShownValue SheetModel::shown(FieldId field) const
{
    return std::visit([](auto *value) { return ShownValue(*value); }, shownAt(shown_, field));
}

QString *SheetModel::boxTextOf(FieldId f)
{
    const ShownRef at = shownAt(shown_, f);
    return std::holds_alternative<QString *>(at) ? std::get<QString *>(at) : nullptr;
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
    for (const FieldId f : allFields()) {
        std::visit(Overloaded{
                       [&](Qt::CheckState *state) { kx51::setNumber(c, f, *state == Qt::Checked); },
                       [&](int *choice) { kx51::setNumber(c, f, valueOfChoice(f.kind, *choice)); },
                       [&](quint16 *mask) { kx51::setNumber(c, f, *mask); },
                       [&](QString *text) {
                           if (isNumberBox(f.kind))
                               kx51::setNumber(c, f, valueOf(f.kind, *text).value_or(0));
                           else
                               kx51::setText(c, f, *text);
                       },
                   },
                   shownAt(shown_, f));
    }
    return c;
}

FieldSet SheetModel::emptyFields() const
{
    // An empty alarm text is a text.
    FieldSet empty;
    for (const FieldId f : allFields()) {
        const ShownRef at = shownAt(shown_, f);
        if (std::holds_alternative<QString *>(at) && kindInfo(f.kind).form != ValueForm::Text &&
            std::get<QString *>(at)->isEmpty())
            empty.insert(f);
    }
    return empty;
}

FieldSet SheetModel::valuelessFields() const
{
    FieldSet bad;
    for (const FieldId f : allFields()) {
        if (!isNumberBox(f.kind))
            continue;
        const QString text = boxText(f);
        if (!text.isEmpty() && !valueOf(f.kind, text))
            bad.insert(f);
    }
    return bad;
}

void SheetModel::showConfig(const ModuleConfig &config, const FieldSet &fields)
{
    for (const FieldId f : fields.list()) {
        const int v = numberOf(config, f);
        const bool changed = std::visit(
            Overloaded{
                [&](Qt::CheckState *) { return changeShown(shown_, f, v ? Qt::Checked : Qt::Unchecked); },
                // A relay the list does not have leaves the box as it is, as an answer would.
                [&](int *) {
                    const auto choice = choiceOf(f.kind, v);
                    return choice && changeShown(shown_, f, *choice);
                },
                [&](quint16 *) { return changeShown(shown_, f, quint16(v)); },
                [&](QString *) { return changeShown(shown_, f, kx51::boxText(config, f)); },
            },
            shownAt(shown_, f));
        if (changed)
            emit valueChanged(f);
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
    if (kindInfo(spot.field.kind).control == SheetControl::Ticks)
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

void SheetModel::mark(MarkSpot spot)
{
    setMark(spot, Mark::Marked);
    setUnread(unread_ - FieldSet{spot.field});
}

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

FieldSet SheetModel::known() const { return (FieldSet::all() - unread_) | marked(); }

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

void SheetModel::moduleReset()
{
    forgetModule();
    setUnread(FieldSet::all() - marked());
}

}  // namespace kx51
