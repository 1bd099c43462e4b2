// Answer layouts of the module. Every answer has a fixed length set by its
// command; a gathered frame is taken as an answer only when it starts with
// the head, carries op code 3, names a command that answers, and is at
// least that long. The decoders read an accepted frame at fixed offsets,
// never past its end.
#pragma once

#include "core/protocol/frame.h"

#include <QByteArrayView>
#include <QString>
#include <array>
#include <optional>

namespace kx51::rsp {

using Rx = QByteArrayView;

// Bytes of the answer to this command, head included; nullopt for a
// command that is never answered (0, 8, 14 and above).
std::optional<int> answerLength(quint8 cmd);

// Starts with the head and carries op code 3 (at least ten bytes): enough
// for the connection probe's answer, whose payload is never read.
bool hasAnswerHead(Rx frame);

// The frame's command when it is a whole answer; nullopt otherwise.
std::optional<Cmd> acceptedAnswer(Rx frame);

// The commands whose answers move the query on.
bool advancesQuery(quint8 cmd);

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
