/*
 * Checks a configuration's fields against the limits and patterns in each kind's row of the
 * field-kind table, for one of three ranges, and words each fault in the sheet's language.
 * checkFields walks the given fields, reads each value through numberOf and, for text kinds,
 * textOf, and collects a Problem with a rule or length text for each field that fails. Patterns
 * are compiled once, on first use, from every pattern in the table.
 */
#include "core/model/checks.h"

#include "core/model/text_values.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace kx51 {

namespace {

// The translators' context of the configuration's faults.
struct ConfigFile {
    Q_DECLARE_TR_FUNCTIONS(ConfigFile)
};

const Bound &bound(FieldKind kind, Range range)
{
    const FieldKindInfo &k = kindInfo(kind);
    // Any range other than Writable or Carried takes the reported bound, so Module maps to it.
    return range == Range::Writable ? k.writable : range == Range::Carried ? k.carried : k.reported;
}

bool isText(FieldKind kind)
{
    const ValueForm form = kindInfo(kind).form;
    // Only these two forms have a text that is matched against a pattern.
    return form == ValueForm::Text || form == ValueForm::Digits;
}

// The whole text must match: "\n" after eleven digits is no phone number.
bool matches(const char *pattern, const QString &text)
{
    if (!pattern)
        return true;
    // Built once on the first call; keyed by the pattern's address, so only pattern pointers taken
    // from the kind table find their compiled expression.
    static const QHash<const char *, QRegularExpression> compiled = [] {
        QHash<const char *, QRegularExpression> all;
        for (const FieldKindInfo &k : fieldKinds()) {
            for (const Bound *b : {&k.writable, &k.carried, &k.reported}) {
                if (b->pattern)
                    all.insert(b->pattern, QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(b->pattern))));
            }
        }
        return all;
    }();
    return compiled.value(pattern).match(text).hasMatch();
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
    return kindInfo(kind).form == ValueForm::Volts ? tenthsValue(text, l.low, l.high) : wholeValue(text, l.low, l.high);
}

PhoneFault checkPhone(const QString &digits)
{
    // The tests run in order and the first failure is returned: "2…" is NotStartingWith1 and "16…"
    // is BadPrefix.
    if (!digits.startsWith(QLatin1Char('1')))
        return PhoneFault::NotStartingWith1;
    // A lone "1" has no second digit to test; the length check refuses it.
    if (digits.size() > 1 && !QStringLiteral("358").contains(digits.at(1)))
        return PhoneFault::BadPrefix;
    // Whatever else fails the anchored pattern is reported as TooShort: "135" does, and so does a
    // twelfth digit or a non-digit after the prefix.
    if (!matches(bound(FieldKind::Phone, Range::Writable).pattern, digits))
        return PhoneFault::TooShort;
    return PhoneFault::None;
}

bool hasControlCharacter(const QString &text)
{
    // Tests UTF-16 units one by one; surrogate halves lie far above 0x7F and never count.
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
    switch (kindInfo(f.kind).form) {
    case ValueForm::Volts:
        return ConfigFile::tr("%1应为%2V到%3V之间、最多一位小数的数值").arg(name, tenthsText(l.low), tenthsText(l.high));
    case ValueForm::Relay: return ConfigFile::tr("%1应为0（无）到%2").arg(name).arg(l.high);
    case ValueForm::Text: return ConfigFile::tr("%1最多%2个字符").arg(name).arg(AlarmTextChars);
    case ValueForm::Digits:
        return range == Range::Writable ? ConfigFile::tr("%1应为以13、15或18开头的11位数字").arg(name)
                                        : ConfigFile::tr("%1应为11位数字").arg(name);
    default: return ConfigFile::tr("%1应为%2到%3之间的整数").arg(name).arg(l.low).arg(l.high);
    }
}

// Named by what can be written in every range: a module's answer may show
// a 21st unit, but no file or box can write one, and a user told of two
// limits could not tell which holds.
QString textLengthText(FieldId f, const QString &text)
{
    // seen counts characters as the user sees them (grapheme clusters), widest the most UTF-16
    // units one of them takes: "a😀" gives seen 2, widest 2, and text.size() 3.
    int seen = 0;
    qsizetype widest = 1;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    // At the end toNextBoundary returns -1, which is not above from, and the loop stops.
    for (qsizetype from = 0, to = characters.toNextBoundary(); to > from; from = to, to = characters.toNextBoundary()) {
        ++seen;
        widest = std::max(widest, to - from);
    }
    const QString name = fieldLabel(f).field;
    if (widest == 1)
        return ConfigFile::tr("%1最多%2个字符（现有%3个）").arg(name).arg(AlarmTextChars).arg(seen);
    const QString wide = widest == 2
        ? ConfigFile::tr("%1最多%2个字符（现有%3个；表情符号等字符每个占两个字符的位置，共占%4个）")
        : ConfigFile::tr("%1最多%2个字符（现有%3个；表情符号等字符每个占两个或更多字符的位置，共占%4个）");
    return wide.arg(name).arg(AlarmTextChars).arg(seen).arg(text.size());
}

QList<Problem> checkFields(const ModuleConfig &c, const FieldSet &fields, Range range)
{
    QList<Problem> problems;
    for (FieldId f : fields.list()) {
        const FieldKindInfo &k = kindInfo(f.kind);
        // Non-text kinds get an empty text, and the pattern test below is skipped for them.
        const QString text = isText(f.kind) ? textOf(c, f) : QString();
        // A module keeps a text only up to a code 0, and shows other
        // control characters as it likes.
        if (k.form == ValueForm::Text && hasControlCharacter(text)) {
            problems.append({f, controlCharacterText(f)});
            // continue keeps a field with a control character to this one problem.
            continue;
        }
        const Bound &b = bound(f.kind, range);
        const int v = numberOf(c, f);
        // Every field is checked by the number numberOf gives against the range's limits, and text
        // kinds also against the range's pattern.
        if (v < b.limits.low || v > b.limits.high || (isText(f.kind) && !matches(b.pattern, text)))
            problems.append({f, k.form == ValueForm::Text ? textLengthText(f, text) : ruleText(f, range)});
    }
    return problems;
}

}  // namespace kx51
