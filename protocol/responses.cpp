/*
 * Decodes each answer by copying bytes at fixed offsets of the receive buffer into numbers, arrays
 * or text; no decoder checks length or content, so each returns a value for any buffer.
 */
#include "protocol/responses.h"

namespace kx51::rsp {

QString wideText(Rx rx, int from, int count)
{
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i)
        text.append(QChar(static_cast<char16_t>(rx[from + 2 * i] << 8 | rx[from + 2 * i + 1])));
    return text;
}

QString Pws(Rx rx) { return wideText(rx, 10, 2); }

QString telNumDigits(Rx rx)
{
    // Only the first hex digit of byte 11 is kept: 0x05 gives "5", 0x13 gives "1". Bytes 12..16
    // then add two digits each, zero-padded, so 0x08 gives "08".
    QString digits = QString::number(rx[11], 16).toUpper().left(1);
    for (int i = 12; i <= 16; ++i)
        digits += QString::number(rx[i], 16).toUpper().rightJustified(2, QLatin1Char('0'));
    return digits;
}

TelNum telNum(Rx rx) { return {rx[10], telNumDigits(rx)}; }

Alarm alarm(Rx rx) { return {rx[10], rx[11]}; }

AlarmMsg alarmMsg(Rx rx) { return {rx[10], wideText(rx, 11, 21)}; }

QString shownText(const QString &received)
{
    const qsizetype end = received.indexOf(QChar(0));
    return end < 0 ? received : received.left(end);
}

MsgSend msgSend(Rx rx) { return {rx[10], rx[11], rx[12], rx[13]}; }

MsgV msgV(Rx rx)
{
    MsgV v{rx[10], {}};
    for (int i = 0; i < 8; ++i)
        v.thresholds[i] = rx[11 + i];
    return v;
}

std::array<quint8, 12> openCh(Rx rx)
{
    std::array<quint8, 12> on{};
    for (int i = 0; i < 12; ++i)
        on[i] = rx[10 + i];
    return on;
}

std::array<quint8, 4> adRead(Rx rx) { return {rx[10], rx[11], rx[12], rx[13]}; }

quint8 wndCft(Rx rx) { return rx[10]; }

QString softVer(Rx rx)
{
    QString text;
    for (int i = 10; i <= 15; ++i)
        text.append(QChar(rx[i]));
    return text;
}

std::array<quint8, 4> ioRead(Rx rx) { return {rx[10], rx[11], rx[12], rx[13]}; }

quint8 timeDelay(Rx rx) { return rx[10]; }

}  // namespace kx51::rsp
