#include "core/protocol/codes.h"

#include <cmath>

namespace kx51 {

namespace {
QChar upperHexDigit(int v) { return QChar(v < 10 ? '0' + v : 'A' + v - 10); }
}  // namespace

QChar ChannelCode(int channel) { return upperHexDigit(channel + 1); }

QChar SlotCode(int slot) { return upperHexDigit(slot - 1); }

std::optional<int> channelFromCode(quint8 byte)
{
    if (byte >= '1' && byte <= '9')
        return byte - '1';
    if (byte >= 'A' && byte <= 'C')
        return byte - 'A' + 9;
    return std::nullopt;
}

std::optional<int> slotFromCode(quint8 byte)
{
    if (byte >= '0' && byte <= '9')
        return byte - '0' + 1;
    if (byte >= 'A' && byte <= 'F')
        return byte - 'A' + 11;
    return std::nullopt;
}

double analogVolts(quint8 b) { return b * 10.0 / 256.0; }

QString oneDecimal(double value)
{
    // Work in tenths with a small epsilon so that 1.25 (exact in binary) and
    // 0.15 (not exact) both round half away from zero, as a "0.0" format does.
    const double tenths = value * 10.0;
    const double rounded = std::round(tenths + (tenths >= 0 ? 1e-9 : -1e-9));
    // Beyond what a whole number of tenths can hold exactly (a pasted run
    // of digits), the digits of the double are all there is to show.
    if (!(std::fabs(rounded) < 1e15))
        return QString::number(rounded / 10.0, 'f', 1);
    const long long t = static_cast<long long>(rounded);
    const long long a = t < 0 ? -t : t;
    QString text = QString::number(a / 10) + QLatin1Char('.') + QString::number(a % 10);
    return t < 0 ? QLatin1Char('-') + text : text;
}

QString analogText(quint8 b) { return oneDecimal(analogVolts(b)); }

// b * 100 / 256 rounded half up, as the one-decimal text rounds it.
int tenthsFromAnalogByte(quint8 b) { return (b * 100 + 128) / 256; }

}  // namespace kx51
