// The sheet's texts read as values. Where a text has to become a number it
// must be a plain decimal number: digits with at most one point. Anything
// else has no value, and the reader returns nullopt rather than invent one.
#pragma once

#include <QString>
#include <optional>

namespace kx51 {

// A plain decimal number ("12", "1.5", "1.", ".5"); nullopt for anything
// else, including an empty text.
std::optional<double> decimalValue(const QString &text);
// Rounds to the nearest whole number, halves to the even neighbour;
// nullopt when the result is outside low..high.
std::optional<int> roundHalfEven(double value, int low, int high);

// A text as a whole number, rounded half to even ("2.5" -> 2, "3.5" -> 4).
std::optional<int> wholeValue(const QString &text, int low, int high);
// Volts as tenths, rounded, not truncated ("2.3" -> 23, "5" -> 50).
std::optional<int> tenthsValue(const QString &volts, int low, int high);

}  // namespace kx51
