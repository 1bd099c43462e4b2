// Frame layout shared by requests and answers: an 8-byte head, the command
// code, the operation code, then the payload. No length, no checksum: a
// received frame ends when the line has been quiet long enough.
#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <algorithm>
#include <array>

namespace kx51 {

constexpr std::array<quint8, 8> FrameHead{0x1F, 0x2F, 0x3F, 0x4F, 0x5F, 0x6F, 0x7F, 0x8F};
constexpr int CmdCodeIndex = 8;
constexpr int OpCodeIndex = 9;
constexpr int PayloadIndex = 10;

// Highest receive index ever written; further bytes of a burst overwrite
// it, so a gathered frame is at most 101 bytes long.
constexpr int RxLastIndex = 100;

enum class Cmd : quint8 {
    FactoryReset = 0,
    PWS = 1,
    TelNum = 2,
    Alarm = 3,
    AlarmMsg = 4,
    MsgSend = 5,
    MsgV = 6,
    OpenChSend = 7,
    RelayCtrl = 8,
    ADRead = 9,
    WndCft = 10,
    SoftVer = 11,
    IORead = 12,
    TimeDelayRead = 13,
};

constexpr quint8 OpQuery = 3;  // queries and every answer
constexpr quint8 OpSet = 1;    // set requests and the analog read

constexpr quint8 code(Cmd c) { return static_cast<quint8>(c); }

// The frame starts with the whole head.
inline bool startsWithHead(QByteArrayView frame)
{
    return frame.size() >= qsizetype(FrameHead.size()) &&
           std::equal(FrameHead.begin(), FrameHead.end(), frame.begin(),
                      [](quint8 h, char b) { return h == static_cast<quint8>(b); });
}

// Line settings of the module: 9600 baud, 8 data bits, no parity, 1 stop bit.
constexpr int LineBaud = 9600;
constexpr int BitsPerByte = 10;  // start + 8 data + stop

}  // namespace kx51
