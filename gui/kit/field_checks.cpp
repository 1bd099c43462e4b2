#include "gui/kit/field_checks.h"

#include "core/model/checks.h"
#include "core/model/text_values.h"
#include "gui/kit/messages.h"
#include "gui/kit/ui_kit.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <utility>

namespace kx51 {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
constexpr QChar Backspace(8);

// A whole number of plain digits; nullopt for anything else. Numbers too
// large to hold come out as the largest value, which is out of every range.
std::optional<qulonglong> wholeNumber(const QString &text)
{
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qulonglong n = text.toULongLong(&ok);
    return ok ? n : std::numeric_limits<qulonglong>::max();
}

// A text that is not a number yet but becomes one when typing goes on: a
// lone point.
bool numberInTheMaking(const QString &text) { return text == QLatin1String("."); }

void checkWhole(QLineEdit *box, Limits range)
{
    const auto low = qulonglong(range.low), high = qulonglong(range.high);
    const QString text = box->text();
    if (text.isEmpty())
        return;
    const auto n = wholeNumber(text);
    if (!n || *n < low || *n > high) {
        box->setText(QString());
        ask(box->window(), msg::outOfRange());
    }
}

void checkThreshold(QLineEdit *box)
{
    if (box->text().size() > 3) {
        box->setText(QString());
        ask(box->window(), msg::outOfRange());
    }
    const QString text = box->text();
    if (text.size() > 1 && text.at(1) != QLatin1Char('.')) {
        box->setText(QString());
        ask(box->window(), msg::badFormat());
    }
}

// Checks a decimal field against its range. A text that cannot become a
// number (two points) is refused like a value out of range.
void checkDecimal(QLineEdit *box, double high, const Message &rangeMessage)
{
    const QString text = box->text();
    if (text.isEmpty() || numberInTheMaking(text))
        return;
    const auto v = decimalValue(text);
    if (!v || *v < 0 || *v > high) {
        box->setText(QString());
        ask(box->window(), rangeMessage);
    }
}

// A plain decimal text rounded to one decimal, halves away from zero, digit
// by digit so that no digit of a long pasted number is lost ("1.26" ->
// "1.3", "9.96" -> "10.0"); empty when the text is not a number.
QString roundedToOneDecimal(const QString &text)
{
    if (!decimalValue(text))
        return {};
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString digits = whole + (fraction.isEmpty() ? QStringLiteral("0") : fraction.left(1));
    if (fraction.size() > 1 && fraction.at(1) >= QLatin1Char('5')) {
        qsizetype k = digits.size() - 1;
        while (k >= 0 && digits.at(k) == QLatin1Char('9'))
            digits[k--] = QLatin1Char('0');
        if (k < 0)
            digits.prepend(QLatin1Char('1'));
        else
            digits[k] = QChar(digits.at(k).unicode() + 1);
    }
    return digits.chopped(1) + QLatin1Char('.') + digits.back();
}

// The box whose check is rewriting its text: the check that the rewrite
// runs finds a text already rounded and does not round it again.
QLineEdit *rounding = nullptr;

void checkCoefficient(QLineEdit *box)
{
    const QString text = box->text();
    if (text.size() > 3 && rounding != box) {
        const QString rounded = roundedToOneDecimal(text);
        QLineEdit *const outer = std::exchange(rounding, box);
        box->setText(rounded);
        rounding = outer;
        ask(box->window(), rounded.isEmpty() ? msg::coefficientRange() : msg::oneDecimalAtMost());
    }
    checkDecimal(box, limits(FieldKind::WindowCoefficient, Range::Writable).high / 10.0, msg::coefficientRange());
}

void checkDelay(QLineEdit *box)
{
    if (box->text().size() > 3) {
        box->setText(QString());
        ask(box->window(), msg::delayRange());
    }
    checkDecimal(box, limits(FieldKind::DebounceDelay, Range::Writable).high, msg::delayRange());
}

}  // namespace

std::optional<Message> refusedKey(InputKind kind, QChar c)
{
    if (isDigit(c) || c == Backspace)
        return std::nullopt;
    switch (kind) {
    case InputKind::Count: return msg::countKeyRefused();
    case InputKind::Interval: return msg::intervalKeyRefused();
    case InputKind::Threshold:
        return c == QLatin1Char('.') ? std::nullopt : std::optional(msg::thresholdKeyRefused());
    case InputKind::Coefficient:
    case InputKind::Delay:
        return c == QLatin1Char('.') ? std::nullopt : std::optional(msg::digitKeyRefused());
    case InputKind::Phone: return msg::digitKeyRefused();
    case InputKind::Phone5: return msg::phone5KeyRefused();
    }
    return std::nullopt;
}

void guardKeystrokes(QLineEdit *box, InputKind kind)
{
    ui::watchInput(box, {.typed =
                             [box, kind](QChar c) {
                                 const auto refused = refusedKey(kind, c);
                                 if (refused)
                                     ask(box->window(), *refused);
                                 ui::setTextColour(box, ui::MarkColour);
                                 return !refused;
                             },
                         .pressed = {}});
}

void checkField(InputKind kind, QLineEdit *box)
{
    switch (kind) {
    case InputKind::Count: checkWhole(box, limits(FieldKind::AlarmCount, Range::Writable)); break;
    case InputKind::Interval: checkWhole(box, limits(FieldKind::AlarmInterval, Range::Writable)); break;
    case InputKind::Threshold: checkThreshold(box); break;
    case InputKind::Coefficient: checkCoefficient(box); break;
    case InputKind::Delay: checkDelay(box); break;
    case InputKind::Phone:
    case InputKind::Phone5: break;
    }
}

}  // namespace kx51
