/*
 * Builds the text pieces of set requests from typed values, and reads decimal entries into whole
 * numbers or tenths. An entry passes decimalValue for its form, then roundHalfEven for its range.
 * The text builders join selector characters from codes.h with two-digit upper-case hex fields
 * made by Hex2.
 */
#include "core/protocol/encoding.h"

#include "core/protocol/codes.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace kx51::enc {

// 10 gives "0A", 255 gives "FF".
QString Hex2(quint8 value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); }

std::optional<double> decimalValue(const QString &text)
{
    // Anchored whole: "$" alone would let a final newline through.
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+\\.?[0-9]*|\\.[0-9]+")));
    // Accepts digits with an optional point and fraction, or a point and digits: "12", "12.",
    // ".5"; signs, exponents, spaces and empty text are turned away.
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    QString normal = text;
    // ".5" becomes "0.5" and "12." becomes "12" before conversion.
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
    // Under the default rounding mode halves go to even: 2.5 gives 2, 3.5 gives 4. A value at
    // exactly high + 0.5 can round past high and is caught below.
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

QString CountIntervalText(int count, int interval)
{
    // Only the low hex digit of count is kept: count 3 and interval 20 give "3" + "14" = "314".
    return Hex2(quint8(count)).mid(1) + Hex2(quint8(interval));
}

QString AlarmMsgText(int channel, const QString &text) { return ChannelCode(channel) + text; }

NumberMask CalcNumberMask(const std::array<bool, 16> &ticked)
{
    NumberMask m;
    // ticked[0] ends in bit 0 of lo and ticked[7] in bit 7; ticked[8..15] fill hi the same way, so
    // ticks 0 and 9 give lo 0x01, hi 0x02.
    for (int n = 7; n >= 0; --n)
        m.lo = static_cast<quint8>(m.lo * 2 + (ticked[n] ? 1 : 0));
    for (int n = 15; n >= 8; --n)
        m.hi = static_cast<quint8>(m.hi * 2 + (ticked[n] ? 1 : 0));
    return m;
}

NumberMask splitNumberMask(quint16 numbers) { return {quint8(numbers >> 8), quint8(numbers & 0xFF)}; }

QString MsgSendText(int channel, NumberMask mask, quint8 relay)
{
    // Seven characters: channel 0, mask hi 0x02 lo 0x01 and relay 1 give "1020101".
    return ChannelCode(channel) + Hex2(mask.hi) + Hex2(mask.lo) + Hex2(relay);
}

QString MsgVText(quint8 levelMask, const std::array<int, 8> &thresholdTenths)
{
    QString text = Hex2(levelMask);
    // Each threshold becomes two decimal digits after clamping to 0..99, so the text is always 18
    // characters: 105 gives "99".
    for (int t : thresholdTenths)
        text += QStringLiteral("%1").arg(std::clamp(t, 0, 99), 2, 10, QLatin1Char('0'));
    return text;
}

QString OpenChText(quint16 enableMask)
{
    // High byte first: 0x0FFF gives "0FFF".
    return Hex2(static_cast<quint8>(enableMask / 256)) + Hex2(static_cast<quint8>(enableMask % 256));
}

quint8 WndCftByte(int tenths)
{
    // tenths * 255 / 100 in whole numbers, halves to the even neighbour.
    const int scaled = std::clamp(tenths, 0, 100) * 255;
    int b = scaled / 100;
    const int rest = scaled % 100;
    if (rest > 50 || (rest == 50 && b % 2 == 1))
        ++b;
    return quint8(std::min(b, 255));
}

// A delay above 255 seconds goes out as 255, a negative one as 0.
quint8 TimeDelayByte(int seconds) { return quint8(std::clamp(seconds, 0, 255)); }

// Slot 1 gives '0' before the digits.
QString TelNumText(int slot, const QString &digits) { return SlotCode(slot) + digits; }

quint8 analogByteFromTenths(int tenths) { return quint8(std::clamp((tenths * 256 + 50) / 100, 0, 255)); }

}  // namespace kx51::enc
