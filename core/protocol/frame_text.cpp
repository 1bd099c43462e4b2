#include "core/protocol/frame_text.h"

#include "core/config/from_answers.h"
#include "core/protocol/answers.h"
#include "core/protocol/encoding.h"
#include "core/protocol/frame.h"
#include "core/protocol/requests.h"
#include "core/protocol/codes.h"

#include <QCoreApplication>
#include <algorithm>

namespace kx51 {

namespace {

using Bytes = QByteArrayView;

quint8 byteAt(Bytes f, int i) { return quint8(f[i]); }

// The words of this file, under one translation context.
struct FrameText {
    Q_DECLARE_TR_FUNCTIONS(FrameText)
};

// The frame's first bytes are the head, as far as there are any.
bool startsWithHead(Bytes f)
{
    const qsizetype n = std::min<qsizetype>(f.size(), FrameHead.size());
    return n > 0 && std::equal(FrameHead.begin(), FrameHead.begin() + n, f.begin(),
                               [](quint8 h, char b) { return h == quint8(b); });
}

// Positions of the frame heads within bytes gathered from the line (a
// frame may follow noise, or two may arrive together).
QList<qsizetype> headsIn(Bytes bytes)
{
    const QByteArrayView head(FrameHead.data(), FrameHead.size());
    QList<qsizetype> at;
    for (qsizetype k = bytes.indexOf(head); k >= 0; k = bytes.indexOf(head, k + 1))
        at << k;
    return at;
}

// "DI1 报警继电器=继电器1，DI1 报警号码=1、2"
QString valuesText(const FieldSet &fields, const ModuleConfig &values)
{
    QStringList parts;
    for (FieldId f : fields.list())
        parts << fieldName(f) + QLatin1Char('=') + valueText(values, f);
    return parts.join(QStringLiteral("，"));
}

// What an answer about the module itself says, in the service pages' words.
QString factsText(Cmd cmd, const ModuleFacts &facts)
{
    QStringList parts;
    switch (cmd) {
    case Cmd::SoftVer:
        return FrameText::tr("版本号") + QLatin1Char('=') + facts.firmware;
    case Cmd::IORead:
        for (int k = 0; k < 4; ++k)
            parts << FrameText::tr("开关量%1").arg(k + 1) + QLatin1Char('=') + levelTexts()[facts.digitalInputs[k] ? 0 : 1];
        break;
    case Cmd::ADRead:
        for (int k = 0; k < 4; ++k)
            parts << FrameText::tr("模拟量%1").arg(k + 1) + QLatin1Char('=') + tenthsText(facts.analogInputs[k]) + QLatin1Char('V');
        break;
    default:
        break;
    }
    return parts.join(QStringLiteral("，"));
}

// Why the exchange engine would drop these bytes (see rsp::acceptedAnswer).
QString junkReason(Bytes f)
{
    if (!startsWithHead(f))
        return FrameText::tr("无帧头");
    if (f.size() <= OpCodeIndex)
        return FrameText::tr("不完整");
    const QString name = requestName(f);
    if (byteAt(f, OpCodeIndex) != OpQuery)
        return FrameText::tr("%1 不是应答，操作码 %2").arg(name).arg(byteAt(f, OpCodeIndex));
    const auto length = rsp::answerLength(byteAt(f, CmdCodeIndex));
    if (!length)
        return FrameText::tr("%1 没有应答").arg(name);
    return FrameText::tr("%1 应答不完整，应为 %2 字节").arg(name).arg(*length);
}

// ASCII characters of the payload as a number in the given base.
std::optional<int> asciiNumber(Bytes f, int from, int count, int base)
{
    if (f.size() < from + count)
        return std::nullopt;
    bool ok = false;
    const int v = QString::fromLatin1(f.sliced(from, count)).toInt(&ok, base);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// The tenths a window coefficient byte was made from.
int windowTenths(quint8 b)
{
    for (int t = 0; t <= 100; ++t) {
        if (enc::WndCftByte(t) == b)
            return t;
    }
    return (b * 100 + 127) / 255;
}

std::optional<DecodedFrame> decode(Bytes f)
{
    DecodedFrame d;
    d.values = factoryConfig();
    ModuleConfig &v = d.values;
    switch (static_cast<Cmd>(byteAt(f, CmdCodeIndex))) {
    case Cmd::Alarm: {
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
            v.channels[k].highLevel = *levels >> k & 1;
            d.fields.insert({FieldKind::Level, k});
        }
        for (int k = 0; k < ThresholdCount; ++k) {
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
        d.command = QStringLiteral("TimeDelay");
        d.fields = {{FieldKind::DebounceDelay}};
        d.subject = fieldName({FieldKind::DebounceDelay});
        return d;
    case Cmd::TelNum: {
        const auto slot = slotFromCode(byteAt(f, PayloadIndex));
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
    const bool isSet = frame.size() > PayloadIndex &&
                       std::equal(FrameHead.begin(), FrameHead.end(), frame.begin(),
                                  [](quint8 h, char b) { return h == quint8(b); }) &&
                       quint8(frame[OpCodeIndex]) == OpSet;
    if (!isSet)
        return std::nullopt;
    return decode(frame);
}

QString requestName(QByteArrayView request)
{
    static const char *const names[] = {"FactoryReset", "PWS",    "TelNum", "Alarm",  "AlarmMsg",
                                        "MsgSend",      "MsgV",   "OpenChSend", "RelayCtrl", "ADRead",
                                        "WndCft",       "SoftVer", "IORead", "TimeDelay"};
    if (request.size() <= CmdCodeIndex)
        return QStringLiteral("?");
    const quint8 cmd = quint8(request[CmdCodeIndex]);
    QString name = cmd < std::size(names) ? QString::fromLatin1(names[cmd]) : QStringLiteral("命令%1").arg(cmd);
    if (request.size() > PayloadIndex) {
        const quint8 selector = quint8(request[PayloadIndex]);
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

QString maskedHex(QByteArrayView bytes)
{
    QList<bool> hidden(bytes.size(), false);
    const QList<qsizetype> heads = headsIn(bytes);
    for (int h = 0; h < heads.size(); ++h) {
        const qsizetype at = heads[h];
        if (at + CmdCodeIndex >= bytes.size() || quint8(bytes[at + CmdCodeIndex]) != code(Cmd::PWS))
            continue;
        const qsizetype end = h + 1 < heads.size() ? heads[h + 1] : bytes.size();
        std::fill(hidden.begin() + std::min(at + PayloadIndex, end), hidden.begin() + end, true);
    }
    QStringList pairs;
    for (qsizetype k = 0; k < bytes.size(); ++k)
        pairs << (hidden[k] ? QStringLiteral("**") : QStringLiteral("%1").arg(quint8(bytes[k]), 2, 16, QLatin1Char('0')).toUpper());
    return pairs.join(QLatin1Char(' '));
}

QString sentFrameText(QByteArrayView f)
{
    if (!startsWithHead(f) || f.size() <= CmdCodeIndex)
        return FrameText::tr("无法识别的帧");
    const QString name = requestName(f);
    const auto with = [&name](const QString &what) { return name + QLatin1Char(' ') + what; };
    const Cmd cmd = static_cast<Cmd>(byteAt(f, CmdCodeIndex));
    const std::optional<quint8> op = f.size() > OpCodeIndex ? std::optional(byteAt(f, OpCodeIndex)) : std::nullopt;
    switch (cmd) {
    case Cmd::FactoryReset:
        return with(FrameText::tr("恢复出厂设置"));
    case Cmd::RelayCtrl:
        // Byte 9 carries the relay digit, byte 10 what to do with it.
        if (f.size() > PayloadIndex && (f[PayloadIndex] == '_' || f[PayloadIndex] == 'Q'))
            return with((f[PayloadIndex] == '_' ? FrameText::tr("继电器%1开") : FrameText::tr("继电器%1关"))
                            .arg(QChar::fromLatin1(f[OpCodeIndex])));
        return name;
    case Cmd::ADRead:  // a read, though it carries the set requests' op code
        return with(FrameText::tr("查询"));
    case Cmd::PWS:
        if (op == OpSet)
            return with(FrameText::tr("设置") + QLatin1Char(' ') + FrameText::tr("密码") + QStringLiteral("=**"));
        break;
    default:
        break;
    }
    if (op == OpQuery)
        return with(FrameText::tr("查询"));
    if (op != OpSet)
        return name;
    const auto decoded = decodeSetFrame(f);
    return with(FrameText::tr("设置") + (decoded ? QLatin1Char(' ') + valuesText(decoded->fields, decoded->values) : QString()));
}

QString receivedFrameText(QByteArrayView f)
{
    const auto cmd = rsp::acceptedAnswer(f);
    if (!cmd)
        return FrameText::tr("无效数据 %1 字节（%2）").arg(f.size()).arg(junkReason(f));
    QString content;
    ModuleConfig config = factoryConfig();
    ModuleFacts facts;
    if (*cmd == Cmd::PWS)
        content = FrameText::tr("密码") + QStringLiteral("=**");
    else if (const FieldSet filled = applyAnswer(config, f); !filled.isEmpty())
        content = valuesText(filled, config);
    else if (applyFact(facts, f))
        content = factsText(*cmd, facts);
    else
        content = FrameText::tr("不对应任何通道或号码");
    QString text = requestName(f) + QLatin1Char(' ') + FrameText::tr("应答") + QLatin1Char(' ') + content;
    // The engine reads an answer at fixed places and ignores what follows.
    if (const qsizetype extra = f.size() - *rsp::answerLength(code(*cmd)); extra > 0)
        text += FrameText::tr("（另有 %1 个多余字节）").arg(extra);
    return text;
}

}  // namespace kx51
