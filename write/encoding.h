// Payloads of the set requests, computed from the texts and values of the
// sheet. Pure functions: nothing here sends or touches a control.
//
// Where a text has to become a number (count, interval, thresholds, window
// coefficient, debounce delay) it must be a plain decimal number: digits
// with at most one point. Anything else has no value, and the helper
// returns nullopt rather than invent one.
#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

namespace kx51::enc {

// Byte -> exactly two upper-case hex digits: 10 -> "0A".
QString Hex2(quint8 value);

// A plain decimal number ("12", "1.5", "1.", ".5"); nullopt for anything
// else, including an empty text.
std::optional<double> decimalValue(const QString &text);
// Rounds to the nearest whole number, halves to the even neighbour.
long long roundHalfEven(double value);

// Count (1..15) and interval (minutes) -> three characters: the count's low
// hex digit and the interval's two. nullopt when a text is not a number or
// does not fit a byte.
std::optional<QString> CountIntervalText(const QString &count, const QString &interval);

// Channel code followed by the text, unchanged.
QString AlarmMsgText(int channel, const QString &text);

// The two bytes of a channel's number mask from its sixteen boxes
// (ticked[0] is phone number 1).
struct NumberMask {
    quint8 hi = 0;  // numbers 16..9, bit 7..0
    quint8 lo = 0;  // numbers 8..1, bit 7..0
};
NumberMask CalcNumberMask(const std::array<bool, 16> &ticked);

// Channel code, mask high byte, mask low byte, relay: seven characters.
QString MsgSendText(int channel, NumberMask mask, quint8 relay);

// Threshold text in volts -> tenths as two digits ("2.3" -> "23", "5" ->
// "50", "0.7" -> "07"). nullopt when the text is not a number or is above 9.9.
std::optional<QString> ThresholdTenths(const QString &volts);

// Level mask and the eight thresholds of channels 4..11: eighteen
// characters. nullopt when any threshold has no value.
std::optional<QString> MsgVText(quint8 levelMask, const std::array<QString, 8> &thresholds);

// Enable mask -> four characters, high byte first.
QString OpenChText(quint16 enableMask);

// Window coefficient in volts -> round(v * 255 / 10). nullopt when the text
// is not a number or the byte would overflow.
std::optional<quint8> WndCftByte(const QString &volts);

// Debounce delay in seconds -> a byte, rounded half to even.
std::optional<quint8> TimeDelayByte(const QString &seconds);

// Slot code followed by the box's digits.
QString TelNumText(int slot, const QString &digits);

}  // namespace kx51::enc
