// Request builders: each returns the whole frame, head included, ready to
// send. Building touches no line. Builders that check their argument
// return nullopt when they refuse it.
#pragma once

#include "core/protocol/frame.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace kx51::req {

// Queries without payload (PWS, Alarm, MsgV, OpenChSend, WndCft, SoftVer,
// IORead, TimeDelayRead): op code 3, ten bytes. Alarm doubles as the
// connection probe.
QByteArray Query(Cmd cmd);
// Analog read: command 9 with op code 1.
QByteArray ADRead();
// Factory reset: command 0 and no op code, nine bytes.
QByteArray FactoryReset();

// Phone number query for slot "1".."16" (decimal text).
QByteArray TelNumQuery(const QString &slotText);
// Alarm text and relay/number queries for one channel code.
QByteArray AlarmMsgQuery(QChar channelCode);
QByteArray MsgSendQuery(QChar channelCode);
// Relay switch: "1_" .. "3Q"; byte 9 carries the relay digit.
QByteArray RelayCtrl(const QString &relayAndAction);

// Set requests (op code 1). Refused arguments: password not exactly two
// characters, phone text not exactly twelve, count/interval text not
// exactly three.
std::optional<QByteArray> PwsSet(const QString &password);
std::optional<QByteArray> TelNumSet(const QString &slotAndDigits);
std::optional<QByteArray> AlarmSet(const QString &countInterval);
QByteArray AlarmMsgSet(const QString &channelAndText);
QByteArray MsgSendSet(const QString &channelMaskRelay);
QByteArray MsgVSet(const QString &levelsAndThresholds);
QByteArray OpenChSet(const QString &enableMaskText);
QByteArray WndCftSet(quint8 coefficient);
QByteArray TimeDelaySet(quint8 seconds);

// Characters in the alarm-text set request.
constexpr int AlarmTextChars = 20;

}  // namespace kx51::req
