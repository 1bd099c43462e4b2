// Answer layouts of the module, decoded from the receive buffer at their
// fixed offsets. The decoders read only indices 0..52 of the buffer and
// never look at how many bytes actually arrived: stale bytes of an earlier
// frame are read like fresh ones.
#pragma once

#include "protocol/frame.h"

#include <QString>
#include <array>
#include <span>

namespace kx51::rsp {

using Rx = std::span<const quint8>;

// Highest index any decoder reads.
constexpr int LastIndexRead = 52;

// Wide characters: two bytes per UTF-16 unit, high byte first.
QString wideText(Rx rx, int from, int count);

QString Pws(Rx rx);  // two characters from bytes 10..13

struct TelNum {
    quint8 slotByte;  // SlotCode as sent; may name no slot
    QString digits;   // eleven characters
};
TelNum telNum(Rx rx);

struct Alarm {
    quint8 count;
    quint8 interval;  // minutes
};
Alarm alarm(Rx rx);

struct AlarmMsg {
    quint8 channelByte;
    QString text;  // all 21 characters as received
};
AlarmMsg alarmMsg(Rx rx);
// What a text box shows of a received alarm text: everything before the
// first code-0 character, trailing spaces kept.
QString shownText(const QString &received);

struct MsgSend {
    quint8 channelByte;
    quint8 maskHi;  // numbers 16 (bit 7) down to 9 (bit 0)
    quint8 maskLo;  // numbers 8 (bit 7) down to 1 (bit 0)
    quint8 relay;   // 0 none, 1..3
};
MsgSend msgSend(Rx rx);

struct MsgV {
    quint8 levels;                    // bit k = DI(k+1) alarms high
    std::array<quint8, 8> thresholds; // analog bytes of channels 4..11
};
MsgV msgV(Rx rx);

std::array<quint8, 12> openCh(Rx rx);   // per channel: 1 enabled, 0 not
std::array<quint8, 4> adRead(Rx rx);    // analog bytes of AI1..AI4
quint8 wndCft(Rx rx);                   // analog byte
QString softVer(Rx rx);                 // six single-byte characters
std::array<quint8, 4> ioRead(Rx rx);    // 0 low, else high
quint8 timeDelay(Rx rx);                // seconds

// Eleven-digit number of a phone answer: the first digit from byte 11's
// hex text without leading zero, then bytes 12..16 as two hex digits each.
QString telNumDigits(Rx rx);

}  // namespace kx51::rsp
