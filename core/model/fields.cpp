/*
 * Turns the per-kind table into one numbering of every setting and the operations built on it.
 * makeAllFields lays the ids out channel by channel, then the four settings, then the sixteen
 * phones, while fieldOrdinal computes each id's position from its kind's scope and column;
 * FieldSet keeps ids as bits at those ordinals, and list() maps bits back through allFields(), so
 * the two orders must agree. Values are reached through each kind's accessor, a variant pointer
 * into the ModuleConfig, so reading, writing, diffing and copying dispatch on the pointed-to type
 * rather than on the kind. The sheet's texts are chosen by the kind's value form.
 */
#include "core/model/fields.h"

#include <QCoreApplication>

namespace kx51 {

namespace {

QList<FieldId> makeAllFields()
{
    QList<FieldId> all;
    for (int i = 0; i < ChannelCount; ++i) {
        for (const FieldKindInfo &k : fieldKinds()) {
            // Kinds this channel has no field of are left out, so a channel gets either a level or
            // a threshold id, never both.
            if (hasField(k.kind, i))
                all << FieldId{k.kind, i};
        }
    }
    for (const FieldKindInfo &k : fieldKinds()) {
        if (k.scope == FieldScope::Setting)
            all << FieldId{k.kind};
    }
    for (int n = 0; n < PhoneCount; ++n)
        all << FieldId{FieldKind::Phone, n};
    return all;
}

// With 12 channels of 5 columns the settings start at ordinal 60 and the phones at 64, which makes
// 80 ordinals in all.
constexpr int SettingsAt = ChannelCount * ChannelColumns;
constexpr int PhonesAt = SettingsAt + SettingCount;

// Reading only: the table's accessors serve both.
ValueRef valueAt(const ModuleConfig &c, FieldId f)
{
    // The pointer returned here must only be read from, since the caller's configuration is const.
    return kindInfo(f.kind).value(const_cast<ModuleConfig &>(c), f.index);
}

}  // namespace

const QList<FieldId> &allFields()
{
    // Built once, on the first call; every later call returns the same list.
    static const QList<FieldId> all = makeAllFields();
    return all;
}

FieldId levelOrThreshold(int channel)
{
    return {isDigitalChannel(channel) ? FieldKind::Level : FieldKind::Threshold, channel};
}

int fieldOrdinal(FieldId f)
{
    const FieldKindInfo &k = kindInfo(f.kind);
    switch (k.scope) {
    // Channel 2's field in column 3 is ordinal 2 * 5 + 3 = 13; phone index 3 is 64 + 3 = 67.
    case FieldScope::Channel: return f.index * ChannelColumns + k.column;
    case FieldScope::Setting: return SettingsAt + k.column;
    case FieldScope::Phone: return PhonesAt + f.index;
    }
    // Reached only for a scope value outside the enum.
    return 0;
}

FieldSet::FieldSet(std::initializer_list<FieldId> fields)
{
    for (FieldId f : fields)
        insert(f);
}

FieldSet FieldSet::all()
{
    FieldSet s;
    // Sets all 80 bits, one for every ordinal.
    s.bits_.set();
    return s;
}

FieldSet FieldSet::phones()
{
    FieldSet s;
    for (int n = 0; n < PhoneCount; ++n)
        s.insert({FieldKind::Phone, n});
    return s;
}

// Removing the 16 phone bits leaves the 64 channel and setting ordinals.
FieldSet FieldSet::settings() { return all() - phones(); }

FieldSet FieldSet::channel(int i)
{
    FieldSet s;
    for (const FieldKindInfo &k : fieldKinds()) {
        if (hasField(k.kind, i))
            s.insert({k.kind, i});
    }
    return s;
}

QList<FieldId> FieldSet::list() const
{
    QList<FieldId> out;
    // Walks the ordinals upward, so the list comes out in sheet order; bit k is taken to be
    // allFields()[k].
    for (int k = 0; k < FieldCount; ++k) {
        if (bits_.test(k))
            out << allFields()[k];
    }
    return out;
}

int numberOf(const ModuleConfig &c, FieldId f)
{
    return std::visit(
        [](auto *v) {
            // int(*v) gives a flag as 0 or 1 and a mask or count as it stands.
            if constexpr (std::is_same_v<decltype(v), QString *>)
                return int(v->size());
            else
                return int(*v);
        },
        valueAt(c, f));
}

QString textOf(const ModuleConfig &c, FieldId f)
{
    const ValueRef v = valueAt(c, f);
    // Any field whose accessor points at a number gives an empty text.
    return std::holds_alternative<QString *>(v) ? *std::get<QString *>(v) : QString();
}

void setNumber(ModuleConfig &c, FieldId f, int value)
{
    std::visit(
        [value](auto *v) {
            using T = std::remove_pointer_t<decltype(v)>;
            // A text target is left untouched, so setNumber on a text or phone field does nothing.
            if constexpr (std::is_same_v<T, bool>)
                *v = value != 0;
            else if constexpr (!std::is_same_v<T, QString>)
                *v = T(value);
        },
        kindInfo(f.kind).value(c, f.index));
}

void setText(ModuleConfig &c, FieldId f, const QString &text)
{
    const ValueRef v = kindInfo(f.kind).value(c, f.index);
    // Number fields are left untouched.
    if (std::holds_alternative<QString *>(v))
        *std::get<QString *>(v) = text;
}

FieldSet diff(const ModuleConfig &a, const ModuleConfig &b)
{
    FieldSet changed;
    for (FieldId f : allFields()) {
        const bool same = std::visit(
            [](auto *x, auto *y) {
                // Both pointers come from the same kind's accessor, so they share a type; a
                // mismatch would count as a change.
                if constexpr (std::is_same_v<decltype(x), decltype(y)>)
                    return *x == *y;
                else
                    return false;
            },
            valueAt(a, f), valueAt(b, f));
        if (!same)
            changed.insert(f);
    }
    return changed;
}

void copyFields(ModuleConfig &into, const ModuleConfig &from, const FieldSet &fields)
{
    for (FieldId f : fields.list()) {
        std::visit(
            [](auto *to, auto *value) {
                if constexpr (std::is_same_v<decltype(to), decltype(value)>)
                    *to = *value;
            },
            kindInfo(f.kind).value(into, f.index), valueAt(from, f));
    }
}

namespace {

// The translators' context of the sheet's words.
struct Fields {
    // Gives Fields::tr the context "Fields", the one the QT_TRANSLATE_NOOP entries below are
    // extracted under.
    Q_DECLARE_TR_FUNCTIONS(Fields)
};

// In channel index order, not sheet order: index 4 is AI1高 and index 8 is AI1低; the macros only
// mark the strings, translation happens at lookup.
constexpr const char *ChannelNames[ChannelCount] = {
    QT_TRANSLATE_NOOP("Fields", "DI1"),   QT_TRANSLATE_NOOP("Fields", "DI2"),   QT_TRANSLATE_NOOP("Fields", "DI3"),
    QT_TRANSLATE_NOOP("Fields", "DI4"),   QT_TRANSLATE_NOOP("Fields", "AI1高"), QT_TRANSLATE_NOOP("Fields", "AI2高"),
    QT_TRANSLATE_NOOP("Fields", "AI3高"), QT_TRANSLATE_NOOP("Fields", "AI4高"), QT_TRANSLATE_NOOP("Fields", "AI1低"),
    QT_TRANSLATE_NOOP("Fields", "AI2低"), QT_TRANSLATE_NOOP("Fields", "AI3低"), QT_TRANSLATE_NOOP("Fields", "AI4低"),
};

}  // namespace

// The channel must be 0..11; the array is indexed unchecked.
QString channelName(int channel) { return Fields::tr(ChannelNames[channel]); }

QString channelId(int channel) { return QString::fromUtf8(ChannelNames[channel]); }

QStringList levelTexts() { return {Fields::tr("高"), Fields::tr("低")}; }

QStringList relayTexts() { return {Fields::tr("无"), Fields::tr("继电器1"), Fields::tr("继电器2"), Fields::tr("继电器3")}; }

QStringList choices(FieldKind kind)
{
    switch (kindInfo(kind).form) {
    case ValueForm::HighLow: return levelTexts();
    case ValueForm::Relay: return relayTexts();
    default: return {};
    }
}

// The levels' list shows high first.
std::optional<int> choiceOf(FieldKind kind, int value)
{
    // A level of 1 shows entry 0 ("高") and any other value entry 1; a relay of 2 shows entry 2,
    // while 5 gives nullopt because the list has four entries; a kind without a list always gives
    // nullopt.
    const int choice = kindInfo(kind).form == ValueForm::HighLow ? (value ? 0 : 1) : value;
    return choice >= 0 && choice < choices(kind).size() ? std::optional<int>(choice) : std::nullopt;
}

int valueOfChoice(FieldKind kind, int choice)
{
    // Undoes choiceOf: entry 0 gives level 1, entry 1 gives 0; relay entries are their own values.
    return kindInfo(kind).form == ValueForm::HighLow ? (choice == 0 ? 1 : 0) : choice;
}

FieldLabel fieldLabel(FieldId f)
{
    const FieldKindInfo &k = kindInfo(f.kind);
    const QString caption = Fields::tr(k.label);
    switch (k.scope) {
    case FieldScope::Channel: return {channelName(f.index), caption};
    case FieldScope::Setting: return {{}, caption};
    // The phone caption's %1 takes the number, not the index: index 2 gives "号码3".
    case FieldScope::Phone: return {{}, caption.arg(f.index + 1)};
    }
    return {};
}

QString fieldName(FieldId f)
{
    const FieldLabel l = fieldLabel(f);
    // The space is put in only when there is a channel name.
    return l.channel.isEmpty() ? l.field : l.channel + QLatin1Char(' ') + l.field;
}

QString tenthsText(int tenths)
{
    // The sign is written apart from the digits, so -5 becomes "-0.5" and 25 becomes "2.5".
    const int a = tenths < 0 ? -tenths : tenths;
    return QStringLiteral("%1%2.%3").arg(tenths < 0 ? QStringLiteral("-") : QString()).arg(a / 10).arg(a % 10);
}

QString boxText(const ModuleConfig &c, FieldId f)
{
    const int v = numberOf(c, f);
    switch (kindInfo(f.kind).form) {
    case ValueForm::Volts: return tenthsText(v);
    case ValueForm::Text:
    case ValueForm::Digits: return textOf(c, f);
    // Flags, levels, relays, masks and whole numbers show their raw number here.
    default: return QString::number(v);
    }
}

QString valueText(const ModuleConfig &c, FieldId f)
{
    const FieldKindInfo &k = kindInfo(f.kind);
    const int v = numberOf(c, f);
    switch (k.form) {
    case ValueForm::YesNo: return v ? Fields::tr("是") : Fields::tr("否");
    case ValueForm::HighLow:
    case ValueForm::Relay: {
        const auto choice = choiceOf(f.kind, v);
        return choice ? choices(f.kind)[*choice] : QString::number(v);
    }
    case ValueForm::PhoneSet: {
        QStringList on;
        for (int n = 0; n < PhoneCount; ++n) {
            // Bit n stands for phone n + 1: mask 0x8003 gives "1、2、16".
            if (v >> n & 1)
                on << QString::number(n + 1);
        }
        return on.isEmpty() ? Fields::tr("无") : on.join(Fields::tr("、", "between the numbers of a list"));
    }
    case ValueForm::Volts:
    // The unit follows without a space: threshold 25 gives "2.5V", interval 5 gives "5min".
    case ValueForm::Whole: return boxText(c, f) + QLatin1String(k.unit);
    case ValueForm::Text:
    case ValueForm::Digits: return textOf(c, f);
    }
    return {};
}

}  // namespace kx51
