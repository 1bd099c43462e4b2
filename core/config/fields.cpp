/*
 * Fixes one order for every field of a configuration and builds sets, comparisons, copies and
 * display texts on that order. allFields lists each channel's five fields, then the four settings,
 * then the phones. fieldOrdinal gives a field's place in that list, which is its bit in a
 * FieldSet, and list() maps the bits back through allFields, so sets come out in that order. diff
 * and copyFields work field by field through matching switches, and fieldLabel and valueText give
 * the names and texts shown for a field.
 */
#include "core/config/fields.h"

namespace kx51 {

namespace {

QList<FieldId> makeAllFields()
{
    QList<FieldId> all;
    for (int i = 0; i < ChannelCount; ++i) {
        // Each channel's fields go in the order Enabled, level or threshold, Relay, Numbers, Text;
        // the index*5 offsets in fieldOrdinal must match this order.
        all << FieldId{FieldKind::Enabled, i} << levelOrThreshold(i) << FieldId{FieldKind::Relay, i}
            << FieldId{FieldKind::Numbers, i} << FieldId{FieldKind::Text, i};
    }
    all << FieldId{FieldKind::AlarmCount} << FieldId{FieldKind::AlarmInterval} << FieldId{FieldKind::WindowCoefficient}
        << FieldId{FieldKind::DebounceDelay};
    for (int n = 0; n < PhoneCount; ++n)
        all << FieldId{FieldKind::Phone, n};
    return all;
}

// With the twelve channels that channelName names, the four settings take places 60 to 63 and
// phone n takes place 64 + n.
constexpr int ScalarsAt = ChannelCount * 5;
constexpr int PhonesAt = ScalarsAt + 4;

}  // namespace

const QList<FieldId> &allFields()
{
    // Built once, on first use, and shared after that.
    static const QList<FieldId> all = makeAllFields();
    return all;
}

FieldId levelOrThreshold(int channel)
{
    // Digital channels carry a level and analog ones a threshold; both take the same place, so a
    // channel's second bit stands for whichever of the two it has.
    return {isDigitalChannel(channel) ? FieldKind::Level : FieldKind::Threshold, channel};
}

int fieldOrdinal(FieldId f)
{
    // This must agree with allFields, because list() reads allFields()[ordinal]; changing one
    // order without the other makes sets list the wrong fields.
    switch (f.kind) {
    case FieldKind::Enabled: return f.index * 5;
    case FieldKind::Level:
    case FieldKind::Threshold: return f.index * 5 + 1;
    case FieldKind::Relay: return f.index * 5 + 2;
    case FieldKind::Numbers: return f.index * 5 + 3;
    case FieldKind::Text: return f.index * 5 + 4;
    case FieldKind::AlarmCount: return ScalarsAt;
    case FieldKind::AlarmInterval: return ScalarsAt + 1;
    case FieldKind::WindowCoefficient: return ScalarsAt + 2;
    case FieldKind::DebounceDelay: return ScalarsAt + 3;
    case FieldKind::Phone: return PhonesAt + f.index;
    }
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
    // Sets every bit of the set; settings() below is this set minus the phones.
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

FieldSet FieldSet::settings() { return all() - phones(); }

FieldSet FieldSet::channel(int i)
{
    // Five fields per channel, with the second chosen by levelOrThreshold; these are the same keys
    // that readChannel accepts.
    return {{FieldKind::Enabled, i}, levelOrThreshold(i), {FieldKind::Relay, i}, {FieldKind::Numbers, i},
            {FieldKind::Text, i}};
}

QList<FieldId> FieldSet::list() const
{
    QList<FieldId> out;
    // Walks the bits from low to high, so the list follows the order of allFields whatever order
    // the fields were inserted in.
    for (int k = 0; k < FieldCount; ++k) {
        if (bits_.test(k))
            out << allFields()[k];
    }
    return out;
}

namespace {

bool sameField(const ModuleConfig &a, const ModuleConfig &b, FieldId f)
{
    // The channel pointers are dereferenced only for the channel kinds, whose index names a
    // channel.
    const ChannelConfig *ca = f.index < ChannelCount ? &a.channels[f.index] : nullptr;
    const ChannelConfig *cb = f.index < ChannelCount ? &b.channels[f.index] : nullptr;
    switch (f.kind) {
    case FieldKind::Enabled: return ca->enabled == cb->enabled;
    case FieldKind::Level: return ca->highLevel == cb->highLevel;
    case FieldKind::Threshold: return ca->threshold == cb->threshold;
    case FieldKind::Relay: return ca->relay == cb->relay;
    case FieldKind::Numbers: return ca->numbers == cb->numbers;
    case FieldKind::Text: return ca->text == cb->text;
    case FieldKind::AlarmCount: return a.alarmCount == b.alarmCount;
    case FieldKind::AlarmInterval: return a.alarmInterval == b.alarmInterval;
    case FieldKind::WindowCoefficient: return a.windowCoefficient == b.windowCoefficient;
    case FieldKind::DebounceDelay: return a.debounceDelay == b.debounceDelay;
    case FieldKind::Phone: return a.phones[f.index] == b.phones[f.index];
    }
    return true;
}

}  // namespace

FieldSet diff(const ModuleConfig &a, const ModuleConfig &b)
{
    FieldSet changed;
    // Compares every field, so two equal configurations give an empty set.
    for (FieldId f : allFields()) {
        if (!sameField(a, b, f))
            changed.insert(f);
    }
    return changed;
}

void copyFields(ModuleConfig &into, const ModuleConfig &from, const FieldSet &fields)
{
    // Only the listed fields are copied; every other field of `into` keeps its value.
    for (FieldId f : fields.list()) {
        switch (f.kind) {
        case FieldKind::Enabled: into.channels[f.index].enabled = from.channels[f.index].enabled; break;
        case FieldKind::Level: into.channels[f.index].highLevel = from.channels[f.index].highLevel; break;
        case FieldKind::Threshold: into.channels[f.index].threshold = from.channels[f.index].threshold; break;
        case FieldKind::Relay: into.channels[f.index].relay = from.channels[f.index].relay; break;
        case FieldKind::Numbers: into.channels[f.index].numbers = from.channels[f.index].numbers; break;
        case FieldKind::Text: into.channels[f.index].text = from.channels[f.index].text; break;
        case FieldKind::AlarmCount: into.alarmCount = from.alarmCount; break;
        case FieldKind::AlarmInterval: into.alarmInterval = from.alarmInterval; break;
        case FieldKind::WindowCoefficient: into.windowCoefficient = from.windowCoefficient; break;
        case FieldKind::DebounceDelay: into.debounceDelay = from.debounceDelay; break;
        case FieldKind::Phone: into.phones[f.index] = from.phones[f.index]; break;
        }
    }
}

QString channelName(int channel)
{
    static const QString names[ChannelCount] = {
        QStringLiteral("DI1"),   QStringLiteral("DI2"),   QStringLiteral("DI3"),   QStringLiteral("DI4"),
        QStringLiteral("AI1高"), QStringLiteral("AI2高"), QStringLiteral("AI3高"), QStringLiteral("AI4高"),
        QStringLiteral("AI1低"), QStringLiteral("AI2低"), QStringLiteral("AI3低"), QStringLiteral("AI4低"),
    };
    // There is no bounds check here: channel must be from 0 to ChannelCount - 1.
    return names[channel];
}

const QStringList &levelTexts()
{
    static const QStringList texts{QStringLiteral("高"), QStringLiteral("低")};
    return texts;
}

const QStringList &relayTexts()
{
    static const QStringList texts{QStringLiteral("无"), QStringLiteral("继电器1"), QStringLiteral("继电器2"),
                                   QStringLiteral("继电器3")};
    return texts;
}

FieldLabel fieldLabel(FieldId f)
{
    switch (f.kind) {
    case FieldKind::Enabled: return {channelName(f.index), QStringLiteral("通道有效")};
    case FieldKind::Level:
    case FieldKind::Threshold: return {channelName(f.index), QStringLiteral("报警电平")};
    case FieldKind::Relay: return {channelName(f.index), QStringLiteral("报警继电器")};
    case FieldKind::Numbers: return {channelName(f.index), QStringLiteral("报警号码")};
    case FieldKind::Text: return {channelName(f.index), QStringLiteral("报警信息")};
    case FieldKind::AlarmCount: return {{}, QStringLiteral("报警次数")};
    case FieldKind::AlarmInterval: return {{}, QStringLiteral("报警时间间隔")};
    case FieldKind::WindowCoefficient: return {{}, QStringLiteral("窗口系数")};
    case FieldKind::DebounceDelay: return {{}, QStringLiteral("抖动延时")};
    case FieldKind::Phone: return {{}, QStringLiteral("号码%1").arg(f.index + 1)};
    }
    return {};
}

QString fieldName(FieldId f)
{
    const FieldLabel l = fieldLabel(f);
    // A setting or phone has no channel, so its name is the label alone; a channel field is named
    // by the channel, a space, then the label.
    return l.channel.isEmpty() ? l.field : l.channel + QLatin1Char(' ') + l.field;
}

QString tenthsText(int tenths)
{
    // The sign is written on its own and the magnitude split, so -5 gives -0.5; splitting -5
    // directly would give 0 and -5.
    const int a = tenths < 0 ? -tenths : tenths;
    return QStringLiteral("%1%2.%3").arg(tenths < 0 ? QStringLiteral("-") : QString()).arg(a / 10).arg(a % 10);
}

QString valueText(const ModuleConfig &c, FieldId f)
{
    const ChannelConfig *ch = f.index < ChannelCount ? &c.channels[f.index] : nullptr;
    switch (f.kind) {
    case FieldKind::Enabled: return ch->enabled ? QStringLiteral("是") : QStringLiteral("否");
    // Index 0 of levelTexts is the high text and index 1 the low one, chosen by highLevel.
    case FieldKind::Level: return levelTexts()[ch->highLevel ? 0 : 1];
    case FieldKind::Threshold: return tenthsText(ch->threshold) + QLatin1Char('V');
    // A relay outside relayTexts is shown as its number, so relay 7 reads 7.
    case FieldKind::Relay: return relayTexts().value(ch->relay, QString::number(ch->relay));
    case FieldKind::Numbers: {
        QStringList on;
        for (int n = 0; n < PhoneCount; ++n) {
            // Bit n is number n+1, so mask 5 reads 1、3, and a mask with no bit set gives the none
            // text.
            if (ch->numbers >> n & 1)
                on << QString::number(n + 1);
        }
        return on.isEmpty() ? QStringLiteral("无") : on.join(QStringLiteral("、"));
    }
    case FieldKind::Text: return ch->text;
    case FieldKind::AlarmCount: return QString::number(c.alarmCount);
    case FieldKind::AlarmInterval: return QStringLiteral("%1min").arg(c.alarmInterval);
    case FieldKind::WindowCoefficient: return tenthsText(c.windowCoefficient) + QLatin1Char('V');
    case FieldKind::DebounceDelay: return QStringLiteral("%1s").arg(c.debounceDelay);
    case FieldKind::Phone: return c.phones[f.index];
    }
    return {};
}

}  // namespace kx51
