/*
 * Maps channel and phone-slot indexes to the single characters a frame carries and back, reads hex
 * digits, and converts analog bytes to and from tenths of a volt. Each code function and its
 * reader undo each other over the valid ranges. Both analog conversions round rather than
 * truncate.
 */
#include "core/protocol/codes.h"

#include <algorithm>

namespace kx51 {

namespace {
// Meant for 0..15: 10 gives 'A', 15 gives 'F'.
QChar upperHexDigit(int v) { return QChar(v < 10 ? '0' + v : 'A' + v - 10); }
}  // namespace

QChar ChannelCode(int channel) { return upperHexDigit(channel + 1); }

// Slot 1 gives '0' and slot 16 gives 'F'; slotFromCode undoes it.
QChar SlotCode(int slot) { return upperHexDigit(slot - 1); }

std::optional<int> channelFromCode(quint8 byte)
{
    // '1' gives channel 0 and 'C' gives 11; '0' and lower-case letters name no channel.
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

std::optional<int> hexDigitValue(quint8 c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return std::nullopt;
}

// b * 100 / 256 tenths, rounded half up.
int tenthsFromAnalogByte(quint8 b) { return (b * 100 + 128) / 256; }

QString analogText(quint8 b)
{
    // 64 gives (6400 + 128) / 256 = 25 tenths, shown as "2.5".
    const int tenths = tenthsFromAnalogByte(b);
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

quint8 analogByteFromTenths(int tenths) { return quint8(std::clamp((tenths * 256 + 50) / 100, 0, 255)); }

quint8 WndCftByte(int tenths)
{
    // tenths * 255 / 100 in whole numbers, halves to the even neighbour.
    const int scaled = std::clamp(tenths, 0, 100) * 255;
    int b = scaled / 100;
    const int rest = scaled % 100;
    // 1.0 V is 10 tenths: 2550 leaves rest 50 on odd 25, so 26; 3.0 V gives 7650, rest 50 on even
    // 76, which stays.
    if (rest > 50 || (rest == 50 && b % 2 == 1))
        ++b;
    return quint8(std::min(b, 255));
}

}  // namespace kx51
