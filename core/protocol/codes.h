// One-character selectors on the wire and the value encodings shared by
// requests and answers.
#pragma once

#include "core/model/module_config.h"

#include <QChar>
#include <QString>
#include <optional>

namespace kx51 {

// Channel index 0..11 -> "1".."9","A".."C".
QChar ChannelCode(int channel);
// Phone slot 1..16 -> "0".."9","A".."F".
QChar SlotCode(int slot);

// Wire byte -> channel index; nullopt for a byte that names no channel.
std::optional<int> channelFromCode(quint8 byte);
// Wire byte -> phone slot 1..16; nullopt for a byte that names no slot
// (upper-case digits only).
std::optional<int> slotFromCode(quint8 byte);

// An ASCII hex digit's value; a module takes lower-case digits as well.
std::optional<int> hexDigitValue(quint8 c);

// An analog byte b stands for b * 10 / 256 volts, shown with one decimal
// ("0.0"), halves rounded up: 64 -> "2.5", 32 -> "1.3", 255 -> "10.0".
QString analogText(quint8 b);
// The tenths of a volt an analog byte shows as: 64 -> 25.
int tenthsFromAnalogByte(quint8 b);
// The analog byte a module keeps for tenths of a volt, round(t * 256 / 100),
// so that it shows as the same tenths again.
quint8 analogByteFromTenths(int tenths);

// The window coefficient's set byte, round(v * 255 / 10) for v volts
// (tenths / 100 * 255), halves to the even neighbour: 2.0 V -> 51.
quint8 WndCftByte(int tenths);

}  // namespace kx51
