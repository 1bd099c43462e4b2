/*
 * Fills a transmit buffer with the command code, operation code and payload of each request and
 * returns the last index to send. Small helpers write a command/op pair, ASCII text at one byte
 * per character, a UTF-16 unit as two bytes high first, or a two-digit hex pair as one byte. The
 * caller writes the head with InitFrameHead first and then sends bytes 0 up to the returned index.
 */
#include "protocol/requests.h"

#include <algorithm>

namespace kx51::req {

namespace {

void putCmd(FrameBuffer &tx, Cmd cmd, quint8 op)
{
    tx[CmdCodeIndex] = code(cmd);
    tx[OpCodeIndex] = op;
}

// Characters of a text as single bytes (the callers pass ASCII).
void putAscii(FrameBuffer &tx, int at, const QString &text)
{
    for (int i = 0; i < text.size(); ++i)
        tx[at + i] = static_cast<quint8>(text.at(i).unicode() & 0xFF);
}

void putWide(FrameBuffer &tx, int at, QChar c)
{
    tx[at] = static_cast<quint8>(c.unicode() >> 8);
    tx[at + 1] = static_cast<quint8>(c.unicode() & 0xFF);
}

quint8 hexPair(const QString &text, int at)
{
    bool ok = false;
    const uint v = text.mid(at, 2).toUInt(&ok, 16);
    // A pair that is not hex, or is cut short, becomes 0: "3F" gives 0x3F, "G1" gives 0.
    return ok ? static_cast<quint8>(v) : 0;
}

}  // namespace

void InitFrameHead(FrameBuffer &tx) { std::copy(FrameHead.begin(), FrameHead.end(), tx.begin()); }

quint8 Query(FrameBuffer &tx, Cmd cmd)
{
    putCmd(tx, cmd, OpQuery);
    return 9;
}

quint8 ADRead(FrameBuffer &tx)
{
    putCmd(tx, Cmd::ADRead, OpSet);
    return 9;
}

quint8 FactoryReset(FrameBuffer &tx)
{
    tx[CmdCodeIndex] = code(Cmd::FactoryReset);
    return 8;
}

quint8 TelNumQuery(FrameBuffer &tx, const QString &slotText)
{
    putCmd(tx, Cmd::TelNum, OpQuery);
    // The slot becomes its zero-based hex digit and only the first character is sent as ASCII: "1"
    // sends '0', "16" sends 'F'. A text that is not a number reads as 0 and sends '-'.
    const QString hex = QString::number(slotText.toInt() - 1, 16).toUpper();
    tx[10] = static_cast<quint8>(hex.at(0).unicode());
    return 10;
}

quint8 AlarmMsgQuery(FrameBuffer &tx, QChar channelCode)
{
    putCmd(tx, Cmd::AlarmMsg, OpQuery);
    // Only the low byte of the channel code's UTF-16 unit goes out.
    tx[10] = static_cast<quint8>(channelCode.unicode());
    return 10;
}

quint8 MsgSendQuery(FrameBuffer &tx, QChar channelCode)
{
    putCmd(tx, Cmd::MsgSend, OpQuery);
    tx[10] = static_cast<quint8>(channelCode.unicode());
    return 10;
}

quint8 RelayCtrl(FrameBuffer &tx, const QString &relayAndAction)
{
    tx[CmdCodeIndex] = code(Cmd::RelayCtrl);
    // The text is cut or padded with 'Q' to two characters and written from the op code index on,
    // so its first character replaces the op code: "1" goes out as "1Q".
    putAscii(tx, OpCodeIndex, relayAndAction.leftJustified(2, QLatin1Char('Q'), true));
    return 10;
}

std::optional<quint8> PwsSet(FrameBuffer &tx, const QString &password)
{
    if (password.size() != 2)
        return std::nullopt;
    putCmd(tx, Cmd::PWS, OpSet);
    // Each password character takes two bytes, high first, filling bytes 10..13.
    putWide(tx, 10, password.at(0));
    putWide(tx, 12, password.at(1));
    return 13;
}

std::optional<quint8> TelNumSet(FrameBuffer &tx, const QString &slotAndDigits)
{
    if (slotAndDigits.size() != 12)
        return std::nullopt;
    putCmd(tx, Cmd::TelNum, OpSet);
    putAscii(tx, 10, slotAndDigits);
    return 21;
}

std::optional<quint8> AlarmSet(FrameBuffer &tx, const QString &countInterval)
{
    if (countInterval.size() != 3)
        return std::nullopt;
    putCmd(tx, Cmd::Alarm, OpSet);
    putAscii(tx, 10, countInterval);
    return 12;
}

quint8 AlarmMsgSet(FrameBuffer &tx, const QString &channelAndText)
{
    putCmd(tx, Cmd::AlarmMsg, OpSet);
    // Padded with spaces to 22 characters; a longer text is not cut, but only characters 1..20
    // after the channel code are sent, at bytes 12..51, with byte 11 holding the count 20.
    const QString padded = channelAndText.leftJustified(2 + AlarmTextChars, QLatin1Char(' '));
    tx[10] = static_cast<quint8>(padded.at(0).unicode() & 0xFF);
    tx[11] = AlarmTextChars;
    // The first character is the channel code; the text starts one further on.
    for (int i = 0; i < AlarmTextChars; ++i)
        putWide(tx, 12 + 2 * i, padded.at(i + 1));
    return 51;
}

quint8 MsgSendSet(FrameBuffer &tx, const QString &text)
{
    // Our callers pass all seven characters; a short text is read as zeros.
    const QString channelMaskRelay = text.leftJustified(7, QLatin1Char('0'));
    putCmd(tx, Cmd::MsgSend, OpSet);
    tx[10] = static_cast<quint8>(channelMaskRelay.at(0).unicode() & 0xFF);
    // Example: "1FF0102" sends '1', then 0xFF, 0x01 and 0x02 in bytes 11..13.
    tx[11] = hexPair(channelMaskRelay, 1);
    tx[12] = hexPair(channelMaskRelay, 3);
    tx[13] = hexPair(channelMaskRelay, 5);
    return 13;
}

quint8 MsgVSet(FrameBuffer &tx, const QString &levelsAndThresholds)
{
    putCmd(tx, Cmd::MsgV, OpSet);
    // Cut or padded with '0' to exactly 18 ASCII bytes, filling bytes 10..27.
    putAscii(tx, 10, levelsAndThresholds.leftJustified(18, QLatin1Char('0'), true));
    return 27;
}

quint8 OpenChSet(FrameBuffer &tx, const QString &enableMaskText)
{
    // The text is high byte then low byte; the wire wants the low byte first.
    putCmd(tx, Cmd::OpenChSend, OpSet);
    const QString text = enableMaskText.leftJustified(4, QLatin1Char('0'), true);
    // Example: "0A3F" sends "3F" in bytes 10..11 and "0A" in bytes 12..13.
    putAscii(tx, 12, text.left(2));
    putAscii(tx, 10, text.mid(2, 2));
    return 13;
}

quint8 WndCftSet(FrameBuffer &tx, quint8 coefficient)
{
    putCmd(tx, Cmd::WndCft, OpSet);
    tx[10] = coefficient;
    return 10;
}

quint8 TimeDelaySet(FrameBuffer &tx, quint8 seconds)
{
    putCmd(tx, Cmd::TimeDelayRead, OpSet);
    tx[10] = seconds;
    return 10;
}

}  // namespace kx51::req
