// Payloads of the set requests, computed from values, and the readings of
// the sheet's texts as values. Pure functions: nothing here sends or
// touches a control.
//
// Where a text has to become a number it must be a plain decimal number:
// digits with at most one point. Anything else has no value, and the
// reader returns nullopt rather than invent one.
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
// Rounds to the nearest whole number, halves to the even neighbour;
// nullopt when the result is outside low..high.
std::optional<int> roundHalfEven(double value, int low, int high);

// A text as a whole number, rounded half to even ("2.5" -> 2, "3.5" -> 4).
std::optional<int> wholeValue(const QString &text, int low, int high);
// Volts as tenths, rounded, not truncated ("2.3" -> 23, "5" -> 50).
std::optional<int> tenthsValue(const QString &volts, int low, int high);

// Count (1..15) and interval (minutes): three characters, the count's low
// hex digit and the interval's two.
QString CountIntervalText(int count, int interval);

// Channel code followed by the text, unchanged.
QString AlarmMsgText(int channel, const QString &text);

// The two bytes of a channel's number mask.
struct NumberMask {
    quint8 hi = 0;  // numbers 16..9, bit 7..0
    quint8 lo = 0;  // numbers 8..1, bit 7..0
};
// From its sixteen boxes (ticked[0] is phone number 1).
NumberMask CalcNumberMask(const std::array<bool, 16> &ticked);
// From the sixteen bits, bit n - 1 = phone number n.
NumberMask splitNumberMask(quint16 numbers);

// Channel code, mask high byte, mask low byte, relay: seven characters.
QString MsgSendText(int channel, NumberMask mask, quint8 relay);

// Level mask and the tenths of the thresholds of channels 4..11 (0..99):
// eighteen characters.
QString MsgVText(quint8 levelMask, const std::array<int, 8> &thresholdTenths);

// Enable mask -> four characters, high byte first.
QString OpenChText(quint16 enableMask);

// Window coefficient in tenths of a volt -> round(v * 255 / 10), halves to
// the even neighbour.
quint8 WndCftByte(int tenths);

// Debounce delay in whole seconds.
quint8 TimeDelayByte(int seconds);

// Slot code followed by the box's digits.
QString TelNumText(int slot, const QString &digits);

// A set request carries tenths of a volt; a module keeps the analog byte
// round(tenths * 256 / 100) and answers it.
quint8 analogByteFromTenths(int tenths);

}  // namespace kx51::enc
