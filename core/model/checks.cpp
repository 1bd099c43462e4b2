#include "core/model/checks.h"

#include "core/model/text_values.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace kx51 {

namespace {

// The translators' context of the configuration's faults.
struct ConfigFile {
    Q_DECLARE_TR_FUNCTIONS(ConfigFile)
};

// One range of a field kind: its limits and, for texts, the pattern the
// whole text must match (none: any characters).
struct Bound {
    Limits limits;
    const char *pattern = nullptr;
};

struct Rule {
    FieldKind kind;
    Bound writable;
    Bound carried;
    Bound reported;
};

// A set request carries the alarm count as one hex digit, thresholds as
// two decimal digits of tenths, the coefficient as a byte a module reads
// as up to 10.0 V, a relay 0..3, twenty characters of text and eleven
// decimal digits of a phone number. A module answers with whole bytes
// and 21 characters of text; its phone digits are hex digits.
constexpr Rule Rules[] = {
    {FieldKind::Enabled, {{0, 1}}, {{0, 1}}, {{0, 1}}},
    {FieldKind::Level, {{0, 1}}, {{0, 1}}, {{0, 1}}},
    {FieldKind::Threshold, {{0, 99}}, {{0, 99}}, {{0, 100}}},
    {FieldKind::Relay, {{0, 3}}, {{0, 3}}, {{0, 255}}},
    {FieldKind::Numbers, {{0, 0xFFFF}}, {{0, 0xFFFF}}, {{0, 0xFFFF}}},
    {FieldKind::Text, {{0, AlarmTextChars}}, {{0, AlarmTextChars}}, {{0, AlarmTextChars + 1}}},
    {FieldKind::AlarmCount, {{1, 15}}, {{0, 15}}, {{0, 255}}},
    {FieldKind::AlarmInterval, {{1, 255}}, {{0, 255}}, {{0, 255}}},
    {FieldKind::WindowCoefficient, {{0, 20}}, {{0, 100}}, {{0, 100}}},
    {FieldKind::DebounceDelay, {{0, 255}}, {{0, 255}}, {{0, 255}}},
    {FieldKind::Phone, {{PhoneDigits, PhoneDigits}, "1[358][0-9]{9}"}, {{PhoneDigits, PhoneDigits}, "[0-9]{11}"},
     {{PhoneDigits, PhoneDigits}, "[0-9A-F]{11}"}},
};

const Bound &bound(FieldKind kind, Range range)
{
    for (const Rule &r : Rules) {
        if (r.kind == kind)
            return range == Range::Writable ? r.writable : range == Range::Carried ? r.carried : r.reported;
    }
    Q_UNREACHABLE();
}

bool isVolts(FieldKind kind) { return kind == FieldKind::Threshold || kind == FieldKind::WindowCoefficient; }

// The number a field's limits apply to.
int measure(const ModuleConfig &c, FieldId f)
{
    const ChannelConfig *ch = f.index < ChannelCount ? &c.channels[f.index] : nullptr;
    switch (f.kind) {
    case FieldKind::Enabled: return ch->enabled ? 1 : 0;
    case FieldKind::Level: return ch->highLevel ? 1 : 0;
    case FieldKind::Threshold: return ch->threshold;
    case FieldKind::Relay: return ch->relay;
    case FieldKind::Numbers: return ch->numbers;
    case FieldKind::Text: return int(ch->text.size());
    case FieldKind::AlarmCount: return c.alarmCount;
    case FieldKind::AlarmInterval: return c.alarmInterval;
    case FieldKind::WindowCoefficient: return c.windowCoefficient;
    case FieldKind::DebounceDelay: return c.debounceDelay;
    case FieldKind::Phone: return int(c.phones[f.index].size());
    }
    return 0;
}

// The whole text must match: "\n" after eleven digits is no phone number.
bool matches(const char *pattern, const QString &text)
{
    if (!pattern)
        return true;
    static const QHash<const char *, QRegularExpression> compiled = [] {
        QHash<const char *, QRegularExpression> all;
        for (const Rule &r : Rules) {
            for (const Bound *b : {&r.writable, &r.carried, &r.reported}) {
                if (b->pattern)
                    all.insert(b->pattern, QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(b->pattern))));
            }
        }
        return all;
    }();
    return compiled.value(pattern).match(text).hasMatch();
}

const QString *textOf(const ModuleConfig &c, FieldId f)
{
    if (f.kind == FieldKind::Text)
        return &c.channels[f.index].text;
    if (f.kind == FieldKind::Phone)
        return &c.phones[f.index];
    return nullptr;
}

}  // namespace

Limits limits(FieldKind kind, Range range) { return bound(kind, range).limits; }

int carried(FieldKind kind, int value)
{
    const Limits l = limits(kind, Range::Carried);
    return std::clamp(value, l.low, l.high);
}

std::optional<int> valueOfText(FieldKind kind, const QString &text, Range range)
{
    const Limits l = limits(kind, range);
    return isVolts(kind) ? tenthsValue(text, l.low, l.high) : wholeValue(text, l.low, l.high);
}

PhoneFault checkPhone(const QString &digits)
{
    if (!digits.startsWith(QLatin1Char('1')))
        return PhoneFault::NotStartingWith1;
    // A lone "1" has no second digit to test; the length check refuses it.
    if (digits.size() > 1 && !QStringLiteral("358").contains(digits.at(1)))
        return PhoneFault::BadPrefix;
    if (!matches(bound(FieldKind::Phone, Range::Writable).pattern, digits))
        return PhoneFault::TooShort;
    return PhoneFault::None;
}

bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

QString controlCharacterText(FieldId field)
{
    return ConfigFile::tr("%1不能含控制字符（如换行、制表符）").arg(fieldLabel(field).field);
}

QString ruleText(FieldId f, Range range)
{
    const Limits l = limits(f.kind, range);
    const QString name = fieldLabel(f).field;
    switch (f.kind) {
    case FieldKind::Threshold:
    case FieldKind::WindowCoefficient:
        return ConfigFile::tr("%1应为%2V到%3V之间、最多一位小数的数值").arg(name, tenthsText(l.low), tenthsText(l.high));
    case FieldKind::Relay: return ConfigFile::tr("%1应为0（无）到%2").arg(name).arg(l.high);
    case FieldKind::Text: return ConfigFile::tr("%1最多%2个字符").arg(name).arg(l.high);
    case FieldKind::Phone:
        return range == Range::Writable ? ConfigFile::tr("%1应为以13、15或18开头的11位数字").arg(name)
                                        : ConfigFile::tr("%1应为11位数字").arg(name);
    default: return ConfigFile::tr("%1应为%2到%3之间的整数").arg(name).arg(l.low).arg(l.high);
    }
}

QList<Problem> checkFields(const ModuleConfig &c, const FieldSet &fields, Range range)
{
    QList<Problem> problems;
    for (FieldId f : fields.list()) {
        // A module keeps a text only up to a code 0, and shows other
        // control characters as it likes.
        if (f.kind == FieldKind::Text && hasControlCharacter(c.channels[f.index].text)) {
            problems.append({f, controlCharacterText(f)});
            continue;
        }
        const Bound &b = bound(f.kind, range);
        const int v = measure(c, f);
        const QString *text = textOf(c, f);
        if (v < b.limits.low || v > b.limits.high || (text && !matches(b.pattern, *text)))
            problems.append({f, ruleText(f, range)});
    }
    return problems;
}

}  // namespace kx51
