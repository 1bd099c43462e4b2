#include "core/model/text_values.h"

#include <QRegularExpression>
#include <cmath>

namespace kx51 {

std::optional<double> decimalValue(const QString &text)
{
    // Anchored whole: "$" alone would let a final newline through.
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+\\.?[0-9]*|\\.[0-9]+")));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    QString normal = text;
    if (normal.startsWith(QLatin1Char('.')))
        normal.prepend(QLatin1Char('0'));
    if (normal.endsWith(QLatin1Char('.')))
        normal.chop(1);
    bool ok = false;
    const double v = normal.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

std::optional<int> roundHalfEven(double value, int low, int high)
{
    // Checked before converting: a pasted run of digits is far beyond what
    // an integer holds.
    if (!(value >= low - 0.5 && value <= high + 0.5))
        return std::nullopt;
    const long long n = std::llrint(value);
    if (n < low || n > high)
        return std::nullopt;
    return int(n);
}

std::optional<int> wholeValue(const QString &text, int low, int high)
{
    const auto v = decimalValue(text);
    return v ? roundHalfEven(*v, low, high) : std::nullopt;
}

std::optional<int> tenthsValue(const QString &volts, int low, int high)
{
    const auto v = decimalValue(volts);
    // Round, not truncate: 2.3 * 10 may come out as 22.999...
    return v ? roundHalfEven(*v * 10.0, low, high) : std::nullopt;
}

}  // namespace kx51
