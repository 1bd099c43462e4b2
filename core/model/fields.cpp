#include "core/model/fields.h"

#include <QCoreApplication>

namespace kx51 {

namespace {

QList<FieldId> makeAllFields()
{
    QList<FieldId> all;
    for (int i = 0; i < ChannelCount; ++i) {
        all << FieldId{FieldKind::Enabled, i} << levelOrThreshold(i) << FieldId{FieldKind::Relay, i}
            << FieldId{FieldKind::Numbers, i} << FieldId{FieldKind::Text, i};
    }
    all << FieldId{FieldKind::AlarmCount} << FieldId{FieldKind::AlarmInterval} << FieldId{FieldKind::WindowCoefficient}
        << FieldId{FieldKind::DebounceDelay};
    for (int n = 0; n < PhoneCount; ++n)
        all << FieldId{FieldKind::Phone, n};
    return all;
}

constexpr int ScalarsAt = ChannelCount * 5;
constexpr int PhonesAt = ScalarsAt + 4;

}  // namespace

const QList<FieldId> &allFields()
{
    static const QList<FieldId> all = makeAllFields();
    return all;
}

FieldId levelOrThreshold(int channel)
{
    return {isDigitalChannel(channel) ? FieldKind::Level : FieldKind::Threshold, channel};
}

int fieldOrdinal(FieldId f)
{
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
    return {{FieldKind::Enabled, i}, levelOrThreshold(i), {FieldKind::Relay, i}, {FieldKind::Numbers, i},
            {FieldKind::Text, i}};
}

QList<FieldId> FieldSet::list() const
{
    QList<FieldId> out;
    for (int k = 0; k < FieldCount; ++k) {
        if (bits_.test(k))
            out << allFields()[k];
    }
    return out;
}

namespace {

bool sameField(const ModuleConfig &a, const ModuleConfig &b, FieldId f)
{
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
    for (FieldId f : allFields()) {
        if (!sameField(a, b, f))
            changed.insert(f);
    }
    return changed;
}

void copyFields(ModuleConfig &into, const ModuleConfig &from, const FieldSet &fields)
{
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

namespace {

// The translators' context of the sheet's words.
struct Fields {
    Q_DECLARE_TR_FUNCTIONS(Fields)
};

constexpr const char *ChannelNames[ChannelCount] = {
    QT_TRANSLATE_NOOP("Fields", "DI1"),   QT_TRANSLATE_NOOP("Fields", "DI2"),   QT_TRANSLATE_NOOP("Fields", "DI3"),
    QT_TRANSLATE_NOOP("Fields", "DI4"),   QT_TRANSLATE_NOOP("Fields", "AI1高"), QT_TRANSLATE_NOOP("Fields", "AI2高"),
    QT_TRANSLATE_NOOP("Fields", "AI3高"), QT_TRANSLATE_NOOP("Fields", "AI4高"), QT_TRANSLATE_NOOP("Fields", "AI1低"),
    QT_TRANSLATE_NOOP("Fields", "AI2低"), QT_TRANSLATE_NOOP("Fields", "AI3低"), QT_TRANSLATE_NOOP("Fields", "AI4低"),
};

}  // namespace

QString channelName(int channel) { return Fields::tr(ChannelNames[channel]); }

QString channelId(int channel) { return QString::fromUtf8(ChannelNames[channel]); }

QStringList levelTexts() { return {Fields::tr("高"), Fields::tr("低")}; }

QStringList relayTexts() { return {Fields::tr("无"), Fields::tr("继电器1"), Fields::tr("继电器2"), Fields::tr("继电器3")}; }

FieldLabel fieldLabel(FieldId f)
{
    switch (f.kind) {
    case FieldKind::Enabled: return {channelName(f.index), Fields::tr("通道有效")};
    case FieldKind::Level:
    case FieldKind::Threshold: return {channelName(f.index), Fields::tr("报警电平")};
    case FieldKind::Relay: return {channelName(f.index), Fields::tr("报警继电器")};
    case FieldKind::Numbers: return {channelName(f.index), Fields::tr("报警号码")};
    case FieldKind::Text: return {channelName(f.index), Fields::tr("报警信息")};
    case FieldKind::AlarmCount: return {{}, Fields::tr("报警次数")};
    case FieldKind::AlarmInterval: return {{}, Fields::tr("报警时间间隔")};
    case FieldKind::WindowCoefficient: return {{}, Fields::tr("窗口系数")};
    case FieldKind::DebounceDelay: return {{}, Fields::tr("抖动延时")};
    case FieldKind::Phone: return {{}, Fields::tr("号码%1").arg(f.index + 1)};
    }
    return {};
}

QString fieldName(FieldId f)
{
    const FieldLabel l = fieldLabel(f);
    return l.channel.isEmpty() ? l.field : l.channel + QLatin1Char(' ') + l.field;
}

QString tenthsText(int tenths)
{
    const int a = tenths < 0 ? -tenths : tenths;
    return QStringLiteral("%1%2.%3").arg(tenths < 0 ? QStringLiteral("-") : QString()).arg(a / 10).arg(a % 10);
}

QString valueText(const ModuleConfig &c, FieldId f)
{
    const ChannelConfig *ch = f.index < ChannelCount ? &c.channels[f.index] : nullptr;
    switch (f.kind) {
    case FieldKind::Enabled: return ch->enabled ? Fields::tr("是") : Fields::tr("否");
    case FieldKind::Level: return levelTexts()[ch->highLevel ? 0 : 1];
    case FieldKind::Threshold: return tenthsText(ch->threshold) + QLatin1Char('V');
    case FieldKind::Relay: return relayTexts().value(ch->relay, QString::number(ch->relay));
    case FieldKind::Numbers: {
        QStringList on;
        for (int n = 0; n < PhoneCount; ++n) {
            if (ch->numbers >> n & 1)
                on << QString::number(n + 1);
        }
        return on.isEmpty() ? Fields::tr("无") : on.join(Fields::tr("、", "between the numbers of a list"));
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
