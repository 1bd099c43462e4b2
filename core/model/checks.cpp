#include "core/model/checks.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>

namespace kx51 {

namespace {

// The translators' context of the configuration's faults.
struct ConfigFile {
    Q_DECLARE_TR_FUNCTIONS(ConfigFile)
};

struct Limits {
    int low;
    int high;
};

Limits limits(FieldKind kind, Range range)
{
    const bool w = range == Range::Writable;
    switch (kind) {
    case FieldKind::AlarmCount: return w ? Limits{1, 15} : Limits{0, 255};
    case FieldKind::AlarmInterval: return w ? Limits{1, 255} : Limits{0, 255};
    case FieldKind::DebounceDelay: return {0, 255};
    case FieldKind::Threshold: return w ? Limits{0, 99} : Limits{0, 100};
    case FieldKind::WindowCoefficient: return w ? Limits{0, 20} : Limits{0, 100};
    case FieldKind::Relay: return w ? Limits{0, 3} : Limits{0, 255};
    case FieldKind::Text: return w ? Limits{0, 20} : Limits{0, 21};
    default: return {0, 0};
    }
}

int numberOf(const ModuleConfig &c, FieldId f)
{
    switch (f.kind) {
    case FieldKind::AlarmCount: return c.alarmCount;
    case FieldKind::AlarmInterval: return c.alarmInterval;
    case FieldKind::DebounceDelay: return c.debounceDelay;
    case FieldKind::Threshold: return c.channels[f.index].threshold;
    case FieldKind::WindowCoefficient: return c.windowCoefficient;
    case FieldKind::Relay: return c.channels[f.index].relay;
    case FieldKind::Text: return int(c.channels[f.index].text.size());
    default: return 0;
    }
}

bool phoneFits(const QString &digits, Range range)
{
    if (range == Range::Writable)
        return checkPhone(digits) == PhoneFault::None;
    static const QRegularExpression answerDigits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-F]{11}")));
    return answerDigits.match(digits).hasMatch();
}

}  // namespace

PhoneFault checkPhone(const QString &digits)
{
    if (!digits.startsWith(QLatin1Char('1')))
        return PhoneFault::NotStartingWith1;
    // A lone "1" has no second digit to test; the length check refuses it.
    if (digits.size() > 1 && !QStringLiteral("358").contains(digits.at(1)))
        return PhoneFault::BadPrefix;
    // Anchored whole: "^…$" would also take eleven digits and a final newline.
    static const QRegularExpression elevenDigits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{11}")));
    if (!elevenDigits.match(digits).hasMatch())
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
        bool ok = true;
        switch (f.kind) {
        case FieldKind::Enabled:
        case FieldKind::Level:
        case FieldKind::Numbers:
            break;
        case FieldKind::Phone:
            ok = phoneFits(c.phones[f.index], range);
            break;
        case FieldKind::Text:
            // A module keeps a text only up to a code 0, and shows other
            // control characters as it likes.
            if (hasControlCharacter(c.channels[f.index].text)) {
                problems.append({f, controlCharacterText(f)});
                continue;
            }
            [[fallthrough]];
        default: {
            const Limits l = limits(f.kind, range);
            const int v = numberOf(c, f);
            ok = v >= l.low && v <= l.high;
        }
        }
        if (!ok)
            problems.append({f, ruleText(f, range)});
    }
    return problems;
}

}  // namespace kx51
