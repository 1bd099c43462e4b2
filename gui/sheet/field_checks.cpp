/*
 * Guards the sheet's edit boxes. refusedKey decides, by field kind, which typed characters pass;
 * guardKeystrokes applies that to a box; checkField tests the finished text against the kind's
 * format and range. A refused key shows a message. A failed check also empties the box, or rounds
 * an over-long coefficient. Digits and backspace pass for every kind.
 */
#include "sheet/field_checks.h"

#include "shell/messages.h"
#include "shell/ui_kit.h"
#include "write/encoding.h"
#include "protocol/codes.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace kx51 {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
// Backspace arrives among the typed characters as code 8 and must pass so the user can delete.
constexpr QChar Backspace(8);

// A whole number of plain digits; nullopt for anything else. Numbers too
// large to hold come out as the largest value, which is out of every range.
std::optional<qulonglong> wholeNumber(const QString &text)
{
    // The anchored pattern lets only plain digits reach toULongLong, so signs, spaces and points
    // give nullopt.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qulonglong n = text.toULongLong(&ok);
    // Twenty-five digits fail to convert, so the largest value comes back and fails any high
    // bound.
    return ok ? n : std::numeric_limits<qulonglong>::max();
}

// A text that is not a number yet but becomes one when typing goes on: a
// lone point.
bool numberInTheMaking(const QString &text) { return text == QLatin1String("."); }

void checkWhole(QLineEdit *box, qulonglong low, qulonglong high)
{
    const QString text = box->text();
    // An empty box passes without a message.
    if (text.isEmpty())
        return;
    const auto n = wholeNumber(text);
    // For Count (1..15), "16" is too high and "0" too low; both empty the box.
    if (!n || *n < low || *n > high) {
        box->setText(QString());
        ask(box->window(), msg::outOfRange());
    }
}

void checkThreshold(QLineEdit *box)
{
    // More than three characters is out of range; the format test then runs on whatever text
    // remains.
    if (box->text().size() > 3) {
        box->setText(QString());
        ask(box->window(), msg::outOfRange());
    }
    const QString text = box->text();
    // The second character must be the point: "1.5" and "3." pass, while "12" and ".5" fail.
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
    // A lone point is left for more typing.
    if (text.isEmpty() || numberInTheMaking(text))
        return;
    const auto v = enc::decimalValue(text);
    // For a Delay, "300" is above 255, so the box is emptied.
    if (!v || *v < 0 || *v > high) {
        box->setText(QString());
        ask(box->window(), rangeMessage);
    }
}

void checkCoefficient(QLineEdit *box)
{
    const QString text = box->text();
    // "1.25" is rounded to one decimal with a message, and the range test below then runs on the
    // rounded text; an unreadable text is emptied instead.
    if (text.size() > 3) {
        const auto v = enc::decimalValue(text);
        box->setText(v ? oneDecimal(*v) : QString());
        ask(box->window(), v ? msg::oneDecimalAtMost() : msg::coefficientRange());
    }
    checkDecimal(box, 2.0, msg::coefficientRange());
}

void checkDelay(QLineEdit *box)
{
    // "25.5" has four characters, so a delay is emptied here even though it is below 255.
    if (box->text().size() > 3) {
        box->setText(QString());
        ask(box->window(), msg::delayRange());
    }
    checkDecimal(box, 255.0, msg::delayRange());
}

}  // namespace

std::optional<Message> refusedKey(FieldKind kind, QChar c)
{
    // Digits and backspace are accepted before the kind is looked at.
    if (isDigit(c) || c == Backspace)
        return std::nullopt;
    switch (kind) {
    case FieldKind::Count: return msg::countKeyRefused();
    case FieldKind::Interval: return msg::intervalKeyRefused();
    case FieldKind::Threshold:
        // Threshold, Coefficient and Delay also accept a point, each with its own message for
        // other keys.
        return c == QLatin1Char('.') ? std::nullopt : std::optional(msg::thresholdKeyRefused());
    case FieldKind::Coefficient:
    case FieldKind::Delay:
        return c == QLatin1Char('.') ? std::nullopt : std::optional(msg::digitKeyRefused());
    case FieldKind::Phone: return msg::digitKeyRefused();
    case FieldKind::Phone5: return msg::phone5KeyRefused();
    }
    // A kind not listed in the switch accepts every key.
    return std::nullopt;
}

void guardKeystrokes(QLineEdit *box, FieldKind kind)
{
    ui::watchInput(box, {.typed =
                             [box, kind](QChar c) {
                                 const auto refused = refusedKey(kind, c);
                                 if (refused)
                                     ask(box->window(), *refused);
                                 // The box takes the mark colour on every keystroke, whether or
                                 // not the key is refused.
                                 ui::setTextColour(box, ui::MarkColour);
                                 return !refused;
                             },
                         .pressed = {}});
}

void checkField(FieldKind kind, QLineEdit *box)
{
    switch (kind) {
    case FieldKind::Count: checkWhole(box, 1, 15); break;
    case FieldKind::Interval: checkWhole(box, 1, 255); break;
    case FieldKind::Threshold: checkThreshold(box); break;
    case FieldKind::Coefficient: checkCoefficient(box); break;
    case FieldKind::Delay: checkDelay(box); break;
    case FieldKind::Phone:
    // The phone kinds have no test of finished text, so their key filter is their only check here.
    case FieldKind::Phone5: break;
    }
}

}  // namespace kx51
