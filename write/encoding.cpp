/*
 * Turns sheet texts and values into the payloads of the set requests. Every text that must become
 * a number goes through decimalValue, which accepts only digits with at most one point. The value
 * is then rounded with roundHalfEven and range-checked, and a failure at any step gives nullopt so
 * the caller can refuse to send. Hex2 supplies the fixed two-digit pieces that the text payloads
 * are built from.
 */
#include "write/encoding.h"

#include "protocol/codes.h"

#include <QRegularExpression>
#include <cmath>

namespace kx51::enc {

// arg with base 16 gives lower-case digits, so toUpper is what makes 171 come out as "AB"; width 2
// with '0' fill makes 5 "05".
QString Hex2(quint8 value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); }

std::optional<double> decimalValue(const QString &text)
{
    // Built once and reused. It accepts "12", "1.5", "1." and ".5", and rejects "", ".", "..",
    // signs, exponents and surrounding spaces.
    static const QRegularExpression plain(QStringLiteral("^([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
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

// llrint follows the current floating-point rounding mode, which by default rounds to nearest with
// ties to even: 2.5 gives 2 and 3.5 gives 4.
long long roundHalfEven(double value) { return std::llrint(value); }

namespace {

// Shared by count, interval and delay. "254.5" gives 254, while "255.5" rounds to 256 and "300" is
// 300, so both give nullopt.
std::optional<quint8> toByte(const QString &text)
{
    const auto v = decimalValue(text);
    if (!v)
        return std::nullopt;
    const long long n = roundHalfEven(*v);
    if (n < 0 || n > 255)
        return std::nullopt;
    return static_cast<quint8>(n);
}

}  // namespace

std::optional<QString> CountIntervalText(const QString &count, const QString &interval)
{
    const auto c = toByte(count);
    const auto i = toByte(interval);
    if (!c || !i)
        return std::nullopt;
    // Only the count's low hex digit is kept: count 12 and interval 60 give "C" + "3C" = "C3C". A
    // count of 16 would become "10" and be sent as "0".
    return Hex2(*c).mid(1) + Hex2(*i);
}

QString AlarmMsgText(int channel, const QString &text) { return ChannelCode(channel) + text; }

NumberMask CalcNumberMask(const std::array<bool, 16> &ticked)
{
    NumberMask m;
    // Each step doubles the running byte and adds the next box, so the first box read ends up in
    // the top bit. ticked[0] lands in bit 0 of lo and ticked[12] in bit 4 of hi: lo 0x01, hi 0x10.
    for (int n = 7; n >= 0; --n)
        m.lo = static_cast<quint8>(m.lo * 2 + (ticked[n] ? 1 : 0));
    for (int n = 15; n >= 8; --n)
        m.hi = static_cast<quint8>(m.hi * 2 + (ticked[n] ? 1 : 0));
    return m;
}

QString MsgSendText(int channel, NumberMask mask, quint8 relay)
{
    // A channel with mask hi 0x10, lo 0x01 and relay 2 gives its code followed by "100102".
    return ChannelCode(channel) + Hex2(mask.hi) + Hex2(mask.lo) + Hex2(relay);
}

std::optional<QString> ThresholdTenths(const QString &volts)
{
    const auto v = decimalValue(volts);
    if (!v)
        return std::nullopt;
    // Round, not truncate: 2.3 * 10 may come out as 22.999...
    const long long t = roundHalfEven(*v * 10.0);
    // Only 0 to 99 tenths fit two digits. "12" gives 120 and is rejected, and a leading zero is
    // kept by the padding: 7 gives "07".
    if (t < 0 || t > 99)
        return std::nullopt;
    return QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0'));
}

std::optional<QString> MsgVText(quint8 levelMask, const std::array<QString, 8> &thresholds)
{
    QString text = Hex2(levelMask);
    for (const QString &volts : thresholds) {
        const auto tenths = ThresholdTenths(volts);
        // A single bad threshold rejects the whole payload, and an empty text counts as bad, so a
        // caller must fill empty boxes before calling.
        if (!tenths)
            return std::nullopt;
        text += *tenths;
    }
    return text;
}

QString OpenChText(quint16 enableMask)
{
    // Dividing by 256 and taking the remainder split high and low bytes: 0x0108 gives "01" + "08".
    return Hex2(static_cast<quint8>(enableMask / 256)) + Hex2(static_cast<quint8>(enableMask % 256));
}

std::optional<quint8> WndCftByte(const QString &volts)
{
    const auto v = decimalValue(volts);
    if (!v)
        return std::nullopt;
    // 1.0 gives 25.5, which rounds to 26, and 10 gives exactly 255. 10.1 gives 257.55, which
    // rounds to 258, so the result is nullopt.
    const long long b = roundHalfEven(*v * 255.0 / 10.0);
    if (b < 0 || b > 255)
        return std::nullopt;
    return static_cast<quint8>(b);
}

// Same rules as count and interval: "2.5" gives 2, "3.5" gives 4, and an empty text gives nullopt.
std::optional<quint8> TimeDelayByte(const QString &seconds) { return toByte(seconds); }

QString TelNumText(int slot, const QString &digits) { return SlotCode(slot) + digits; }

}  // namespace kx51::enc
