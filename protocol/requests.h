// Request builders. Each writes bytes 8..N of a transmit buffer whose head
// is already in place and returns N, the last index to send. Bytes above N
// are left as they are. Builders that check their argument return nullopt
// when they refuse it; nothing is written then.
#pragma once

#include "protocol/frame.h"

#include <QString>
#include <optional>

namespace kx51::req {

// Writes the 8-byte head into bytes 0..7.
void InitFrameHead(FrameBuffer &tx);

// Queries without payload (PWS, Alarm, MsgV, OpenChSend, WndCft, SoftVer,
// IORead, TimeDelayRead): op code 3, N = 9. Alarm doubles as the
// connection probe.
quint8 Query(FrameBuffer &tx, Cmd cmd);
// Analog read: command 9 with op code 1, N = 9.
quint8 ADRead(FrameBuffer &tx);
// Factory reset: command 0 and no op code, N = 8.
quint8 FactoryReset(FrameBuffer &tx);

// Phone number query for slot "1".."16" (decimal text), N = 10.
quint8 TelNumQuery(FrameBuffer &tx, const QString &slotText);
// Alarm text and relay/number queries for one channel code, N = 10.
quint8 AlarmMsgQuery(FrameBuffer &tx, QChar channelCode);
quint8 MsgSendQuery(FrameBuffer &tx, QChar channelCode);
// Relay switch: "1_" .. "3Q"; byte 9 carries the relay digit, N = 10.
quint8 RelayCtrl(FrameBuffer &tx, const QString &relayAndAction);

// Set requests (op code 1). Refused arguments: password not exactly two
// characters, phone text not exactly twelve, count/interval text not
// exactly three.
std::optional<quint8> PwsSet(FrameBuffer &tx, const QString &password);
std::optional<quint8> TelNumSet(FrameBuffer &tx, const QString &slotAndDigits);
std::optional<quint8> AlarmSet(FrameBuffer &tx, const QString &countInterval);
quint8 AlarmMsgSet(FrameBuffer &tx, const QString &channelAndText);
quint8 MsgSendSet(FrameBuffer &tx, const QString &channelMaskRelay);
quint8 MsgVSet(FrameBuffer &tx, const QString &levelsAndThresholds);
quint8 OpenChSet(FrameBuffer &tx, const QString &enableMaskText);
quint8 WndCftSet(FrameBuffer &tx, quint8 coefficient);
quint8 TimeDelaySet(FrameBuffer &tx, quint8 seconds);

// Characters in the alarm-text set request.
constexpr int AlarmTextChars = 20;

}  // namespace kx51::req
