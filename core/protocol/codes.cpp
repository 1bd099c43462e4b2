#include "core/protocol/codes.h"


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

// b * 100 / 256 tenths, rounded half up.
int tenthsFromAnalogByte(quint8 b) { return (b * 100 + 128) / 256; }

QString analogText(quint8 b)
{
    const int tenths = tenthsFromAnalogByte(b);
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

}  // namespace kx51
