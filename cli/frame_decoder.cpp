/*
 * Rebuilds, from the bytes of a set request, which configuration fields it carries and their
 * values, for display. decodeSetFrame checks the frame head and the set opcode. decode then
 * switches on the command byte and parses the payload into a factory-default ModuleConfig. It
 * records the fields it touched, a command name and a subject in the sheet's words. requestName
 * separately labels any request by its command byte and, for channel and phone commands, by its
 * selector.
 */
#include "cli/frame_decoder.h"

#include "core/config/from_answers.h"
#include "core/protocol/encoding.h"
#include "core/protocol/frame.h"
#include "core/protocol/requests.h"

namespace kx51::cli {

namespace {

using Bytes = QByteArrayView;

quint8 byteAt(Bytes f, int i) { return quint8(f[i]); }

// ASCII characters of the payload as a number in the given base.
std::optional<int> asciiNumber(Bytes f, int from, int count, int base)
{
    // A frame that is too short, or characters that are not digits of the base, give nullopt,
    // which makes decode reject the whole frame.
    if (f.size() < from + count)
        return std::nullopt;
    bool ok = false;
    const int v = QString::fromLatin1(f.sliced(from, count)).toInt(&ok, base);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// The tenths a window coefficient byte was made from.
int windowTenths(quint8 b)
{
    // Inverts enc::WndCftByte by trying every tenth from 0 to 100. A byte that no tenth produces
    // is scaled linearly: 128 gives (12800 + 127) / 255 = 50.
    for (int t = 0; t <= 100; ++t) {
        if (enc::WndCftByte(t) == b)
            return t;
    }
    return (b * 100 + 127) / 255;
}

std::optional<DecodedFrame> decode(Bytes f)
{
    DecodedFrame d;
    // Starting from factory values, the fields a frame does not carry hold defined values rather
    // than leftovers.
    d.values = factoryConfig();
    ModuleConfig &v = d.values;
    switch (static_cast<Cmd>(byteAt(f, CmdCodeIndex))) {
    case Cmd::Alarm: {
        // One hex character for the count, then two for the interval: the payload "30A" gives
        // count 3 and interval 10.
        const auto count = asciiNumber(f, PayloadIndex, 1, 16);
        const auto interval = asciiNumber(f, PayloadIndex + 1, 2, 16);
        if (!count || !interval)
            return std::nullopt;
        v.alarmCount = *count;
        v.alarmInterval = *interval;
        d.command = QStringLiteral("Alarm");
        d.fields = {{FieldKind::AlarmCount}, {FieldKind::AlarmInterval}};
        d.subject = QStringLiteral("报警次数、报警时间间隔");
        return d;
    }
    case Cmd::AlarmMsg: {
        const auto channel = channelFromCode(byteAt(f, PayloadIndex));
        const int from = PayloadIndex + 2;
        // The text starts two bytes after the channel code, as AlarmTextChars UTF-16 units, high
        // byte first.
        if (!channel || f.size() < from + 2 * req::AlarmTextChars)
            return std::nullopt;
        QString text;
        for (int i = 0; i < req::AlarmTextChars; ++i)
            text += QChar(char16_t(byteAt(f, from + 2 * i) << 8 | byteAt(f, from + 2 * i + 1)));
        v.channels[*channel].text = configText(text);
        d.command = QStringLiteral("AlarmMsg");
        d.fields = {{FieldKind::Text, *channel}};
        d.subject = fieldName({FieldKind::Text, *channel});
        return d;
    }
    case Cmd::MsgSend: {
        const auto channel = channelFromCode(byteAt(f, PayloadIndex));
        if (!channel || f.size() < PayloadIndex + 4)
            return std::nullopt;
        // The numbers field is a 16-bit value, high byte first, followed by one relay byte.
        v.channels[*channel].numbers = quint16(byteAt(f, PayloadIndex + 1) << 8 | byteAt(f, PayloadIndex + 2));
        v.channels[*channel].relay = byteAt(f, PayloadIndex + 3);
        d.command = QStringLiteral("MsgSend");
        d.fields = {{FieldKind::Relay, *channel}, {FieldKind::Numbers, *channel}};
        d.subject = channelName(*channel) + QStringLiteral(" 报警继电器、报警号码");
        return d;
    }
    case Cmd::MsgV: {
        const auto levels = asciiNumber(f, PayloadIndex, 2, 16);
        if (!levels)
            return std::nullopt;
        for (int k = 0; k < DigitalChannelCount; ++k) {
            // Bit k of the two hex characters is the level of digital channel k; for example, "05"
            // sets channels 0 and 2 high.
            v.channels[k].highLevel = *levels >> k & 1;
            d.fields.insert({FieldKind::Level, k});
        }
        for (int k = 0; k < ThresholdCount; ++k) {
            // Each threshold is two decimal characters of tenths and belongs to a channel after
            // the digital ones.
            const auto tenths = asciiNumber(f, PayloadIndex + 2 + 2 * k, 2, 10);
            if (!tenths)
                return std::nullopt;
            v.channels[DigitalChannelCount + k].threshold = *tenths;
            d.fields.insert({FieldKind::Threshold, DigitalChannelCount + k});
        }
        d.command = QStringLiteral("MsgV");
        d.subject = QStringLiteral("报警电平（全部通道）");
        return d;
    }
    case Cmd::OpenChSend: {
        // Low byte first on the wire.
        const auto low = asciiNumber(f, PayloadIndex, 2, 16);
        const auto high = asciiNumber(f, PayloadIndex + 2, 2, 16);
        if (!low || !high)
            return std::nullopt;
        // For example, the payload "0301" gives low 0x03 and high 0x01, so the mask is 0x0103 and
        // channels 0, 1 and 8 are enabled.
        const int mask = *high << 8 | *low;
        for (int i = 0; i < ChannelCount; ++i) {
            v.channels[i].enabled = mask >> i & 1;
            d.fields.insert({FieldKind::Enabled, i});
        }
        d.command = QStringLiteral("OpenChSend");
        d.subject = QStringLiteral("通道有效（全部通道）");
        return d;
    }
    case Cmd::WndCft:
        if (f.size() <= PayloadIndex)
            return std::nullopt;
        v.windowCoefficient = windowTenths(byteAt(f, PayloadIndex));
        d.command = QStringLiteral("WndCft");
        d.fields = {{FieldKind::WindowCoefficient}};
        d.subject = fieldName({FieldKind::WindowCoefficient});
        return d;
    case Cmd::TimeDelayRead:
        if (f.size() <= PayloadIndex)
            return std::nullopt;
        v.debounceDelay = byteAt(f, PayloadIndex);
        // Named TimeDelay, the same name requestName's table uses.
        d.command = QStringLiteral("TimeDelay");
        d.fields = {{FieldKind::DebounceDelay}};
        d.subject = fieldName({FieldKind::DebounceDelay});
        return d;
    case Cmd::TelNum: {
        const auto slot = slotFromCode(byteAt(f, PayloadIndex));
        // Slots count from 1 and phones from 0, so slot 1 fills phones[0].
        if (!slot || f.size() < PayloadIndex + 1 + PhoneDigits)
            return std::nullopt;
        v.phones[*slot - 1] = QString::fromLatin1(f.sliced(PayloadIndex + 1, PhoneDigits));
        d.command = QStringLiteral("TelNum");
        d.fields = {{FieldKind::Phone, *slot - 1}};
        d.subject = fieldName({FieldKind::Phone, *slot - 1});
        return d;
    }
    default:
        return std::nullopt;
    }
}

}  // namespace

std::optional<DecodedFrame> decodeSetFrame(QByteArrayView frame)
{
    // A frame needs more bytes than PayloadIndex, the exact frame head and the set opcode; a
    // query, for instance, is not decoded.
    const bool isSet = frame.size() > PayloadIndex &&
                       std::equal(FrameHead.begin(), FrameHead.end(), frame.begin(),
                                  [](quint8 h, char b) { return h == quint8(b); }) &&
                       quint8(frame[OpCodeIndex]) == OpSet;
    if (!isSet)
        return std::nullopt;
    return decode(frame);
}

}  // namespace kx51::cli

namespace kx51::cli {

QString requestName(QByteArrayView request)
{
    static const char *const names[] = {"FactoryReset", "PWS",    "TelNum", "Alarm",  "AlarmMsg",
                                        "MsgSend",      "MsgV",   "OpenChSend", "RelayCtrl", "ADRead",
                                        "WndCft",       "SoftVer", "IORead", "TimeDelay"};
    if (request.size() <= CmdCodeIndex)
        return QStringLiteral("?");
    const quint8 cmd = quint8(request[CmdCodeIndex]);
    // The command byte indexes the name table directly; a value past its end shows as a numbered
    // command.
    QString name = cmd < std::size(names) ? QString::fromLatin1(names[cmd]) : QStringLiteral("命令%1").arg(cmd);
    if (request.size() > PayloadIndex) {
        const quint8 selector = quint8(request[PayloadIndex]);
        // Only AlarmMsg and MsgSend carry a channel selector, and only TelNum carries a slot; an
        // unknown selector leaves the bare name.
        if (cmd == code(Cmd::AlarmMsg) || cmd == code(Cmd::MsgSend)) {
            if (const auto channel = channelFromCode(selector))
                name += QLatin1Char(' ') + channelName(*channel);
        } else if (cmd == code(Cmd::TelNum)) {
            if (const auto slot = slotFromCode(selector))
                name += QStringLiteral(" 号码%1").arg(*slot);
        }
    }
    return name;
}

}  // namespace kx51::cli
