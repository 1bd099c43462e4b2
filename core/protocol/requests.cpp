/*
 * Builds each request frame as raw bytes: frame() lays down the eight-byte head, the command code
 * and the op code, and each public builder appends its payload. Texts become bytes either one per
 * character or two per character, high byte first, and hex texts become raw bytes through hexPair.
 * Builders with a fixed-length text refuse any other length with nullopt; the others pad short
 * texts and read a fixed number of characters.
 */
#include "core/protocol/requests.h"

namespace kx51::req {

namespace {

// Ten bytes so far; builders that want no op code cut it off again with left(CmdCodeIndex + 1).
QByteArray frame(Cmd cmd, quint8 op)
{
    QByteArray f(reinterpret_cast<const char *>(FrameHead.data()), FrameHead.size());
    f.append(char(code(cmd)));
    f.append(char(op));
    return f;
}

// Characters of a text as single bytes (the callers pass ASCII).
void appendAscii(QByteArray &f, const QString &text)
{
    // Only the low byte of each UTF-16 code unit is kept.
    for (QChar c : text)
        f.append(char(c.unicode() & 0xFF));
}

// High byte first: U+4E2D goes out as 0x4E 0x2D.
void appendWide(QByteArray &f, QChar c)
{
    f.append(char(c.unicode() >> 8));
    f.append(char(c.unicode() & 0xFF));
}

// Two hex digits starting at `at`; an invalid pair, or one past the text's end (mid gives an empty
// text), yields 0.
quint8 hexPair(const QString &text, int at)
{
    bool ok = false;
    const uint v = text.mid(at, 2).toUInt(&ok, 16);
    return ok ? static_cast<quint8>(v) : 0;
}

}  // namespace

QByteArray Query(Cmd cmd) { return frame(cmd, OpQuery); }

QByteArray ADRead() { return frame(Cmd::ADRead, OpSet); }

// Nine bytes: the op code byte that frame() appended is dropped.
QByteArray FactoryReset() { return frame(Cmd::FactoryReset, 0).left(CmdCodeIndex + 1); }

QByteArray TelNumQuery(const QString &slotText)
{
    QByteArray f = frame(Cmd::TelNum, OpQuery);
    // Slots are sent zero-based as one hex digit: "5" becomes '4', "16" becomes 'F'.
    const QString hex = QString::number(slotText.toInt() - 1, 16).toUpper();
    f.append(char(hex.at(0).unicode()));
    return f;
}

QByteArray AlarmMsgQuery(QChar channelCode)
{
    QByteArray f = frame(Cmd::AlarmMsg, OpQuery);
    f.append(char(channelCode.unicode()));
    return f;
}

QByteArray MsgSendQuery(QChar channelCode)
{
    QByteArray f = frame(Cmd::MsgSend, OpQuery);
    f.append(char(channelCode.unicode()));
    return f;
}

QByteArray RelayCtrl(const QString &relayAndAction)
{
    // Byte 9 carries the relay digit instead of an op code.
    QByteArray f = frame(Cmd::RelayCtrl, 0).left(CmdCodeIndex + 1);
    // Cut or padded with 'Q' to exactly two characters, so "2" goes out as "2Q" and the frame is
    // eleven bytes.
    appendAscii(f, relayAndAction.leftJustified(2, QLatin1Char('Q'), true));
    return f;
}

std::optional<QByteArray> PwsSet(const QString &password)
{
    if (password.size() != 2)
        return std::nullopt;
    QByteArray f = frame(Cmd::PWS, OpSet);
    // Each of the two characters becomes two bytes, so the payload is four bytes.
    appendWide(f, password.at(0));
    appendWide(f, password.at(1));
    return f;
}

std::optional<QByteArray> TelNumSet(const QString &slotAndDigits)
{
    if (slotAndDigits.size() != 12)
        return std::nullopt;
    QByteArray f = frame(Cmd::TelNum, OpSet);
    appendAscii(f, slotAndDigits);
    return f;
}

std::optional<QByteArray> AlarmSet(const QString &countInterval)
{
    if (countInterval.size() != 3)
        return std::nullopt;
    QByteArray f = frame(Cmd::Alarm, OpSet);
    appendAscii(f, countInterval);
    return f;
}

QByteArray AlarmMsgSet(const QString &channelAndText)
{
    QByteArray f = frame(Cmd::AlarmMsg, OpSet);
    // Padding with spaces guarantees the loop can read AlarmTextChars characters after the channel
    // code; characters past that are not sent.
    const QString padded = channelAndText.leftJustified(2 + AlarmTextChars, QLatin1Char(' '));
    f.append(char(padded.at(0).unicode() & 0xFF));
    // The character count (20) precedes the text.
    f.append(char(AlarmTextChars));
    // The first character is the channel code; the text starts one further on.
    for (int i = 0; i < AlarmTextChars; ++i)
        appendWide(f, padded.at(i + 1));
    return f;
}

QByteArray MsgSendSet(const QString &text)
{
    // Our callers pass all seven characters; a short text is read as zeros.
    const QString channelMaskRelay = text.leftJustified(7, QLatin1Char('0'));
    QByteArray f = frame(Cmd::MsgSend, OpSet);
    f.append(char(channelMaskRelay.at(0).unicode() & 0xFF));
    // "A000302" goes out as 'A', 0x00, 0x03, 0x02.
    f.append(char(hexPair(channelMaskRelay, 1)));
    f.append(char(hexPair(channelMaskRelay, 3)));
    f.append(char(hexPair(channelMaskRelay, 5)));
    return f;
}

QByteArray MsgVSet(const QString &levelsAndThresholds)
{
    QByteArray f = frame(Cmd::MsgV, OpSet);
    // Cut or zero-padded to eighteen characters, one byte each.
    appendAscii(f, levelsAndThresholds.leftJustified(18, QLatin1Char('0'), true));
    return f;
}

QByteArray OpenChSet(const QString &enableMaskText)
{
    // The text is high byte then low byte; the wire wants the low byte first.
    QByteArray f = frame(Cmd::OpenChSend, OpSet);
    const QString text = enableMaskText.leftJustified(4, QLatin1Char('0'), true);
    // "0A1F" goes out as the characters "1F0A".
    appendAscii(f, text.mid(2, 2));
    appendAscii(f, text.left(2));
    return f;
}

QByteArray WndCftSet(quint8 coefficient)
{
    QByteArray f = frame(Cmd::WndCft, OpSet);
    // The coefficient is sent as one raw byte, not as hex text.
    f.append(char(coefficient));
    return f;
}

QByteArray TimeDelaySet(quint8 seconds)
{
    // The set is sent under the TimeDelayRead command code, with op code 1.
    QByteArray f = frame(Cmd::TimeDelayRead, OpSet);
    f.append(char(seconds));
    return f;
}

}  // namespace kx51::req
