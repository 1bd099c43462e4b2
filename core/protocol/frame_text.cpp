#include "core/protocol/frame_text.h"

#include "core/protocol/answers.h"
#include "core/protocol/codec.h"
#include "core/protocol/codes.h"
#include "core/protocol/frame.h"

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
bool beginsLikeHead(Bytes f)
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

// What an answer about the module itself says, in the service pages' words;
// empty for an answer that carries no fact.
QString factsText(const codec::Answer &answer)
{
    const ModuleFacts &facts = answer.facts;
    QStringList parts;
    switch (answer.cmd) {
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
    if (!beginsLikeHead(f))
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

// What a set request sets, in the sheet's words.
QString subjectOf(Cmd cmd, const FieldSet &fields)
{
    switch (cmd) {
    case Cmd::Alarm: return QStringLiteral("报警次数、报警时间间隔");
    case Cmd::MsgSend: return channelName(fields.list().first().index) + QStringLiteral(" 报警继电器、报警号码");
    case Cmd::MsgV: return QStringLiteral("报警电平（全部通道）");
    case Cmd::OpenChSend: return QStringLiteral("通道有效（全部通道）");
    default: return fieldName(fields.list().first());
    }
}

}  // namespace

std::optional<DecodedFrame> decodeSetFrame(QByteArrayView frame)
{
    // Read as the module reads it, so that what the traffic shows is what
    // a module takes from the frame.
    const auto request = codec::readRequest(frame);
    if (!request || request->kind != codec::Request::Set)
        return std::nullopt;
    DecodedFrame d;
    d.command = QString::fromLatin1(codec::entry(request->cmd).name);
    d.fields = request->fields;
    d.values = factoryConfig();
    copyFields(d.values, request->values, request->fields);
    d.subject = subjectOf(request->cmd, request->fields);
    return d;
}

QString requestName(QByteArrayView request)
{
    if (request.size() <= CmdCodeIndex)
        return QStringLiteral("?");
    const quint8 cmd = quint8(request[CmdCodeIndex]);
    const codec::Entry *e = codec::entry(cmd);
    QString name = e ? QString::fromLatin1(e->name) : QStringLiteral("命令%1").arg(cmd);
    if (e && request.size() > PayloadIndex) {
        const quint8 selector = quint8(request[PayloadIndex]);
        if (e->selector == codec::Selector::Channel) {
            if (const auto channel = channelFromCode(selector))
                name += QLatin1Char(' ') + channelName(*channel);
        } else if (e->selector == codec::Selector::Slot) {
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
    // Built by hand: every frame of every line of a fleet's logs comes here.
    static constexpr char Digits[] = "0123456789ABCDEF";
    QString out(bytes.size() * 3 - (bytes.isEmpty() ? 0 : 1), QLatin1Char(' '));
    for (qsizetype k = 0; k < bytes.size(); ++k) {
        const quint8 b = quint8(bytes[k]);
        out[3 * k] = hidden[k] ? QLatin1Char('*') : QLatin1Char(Digits[b >> 4]);
        out[3 * k + 1] = hidden[k] ? QLatin1Char('*') : QLatin1Char(Digits[b & 0xF]);
    }
    return out;
}

QString sentFrameText(QByteArrayView f)
{
    if (!beginsLikeHead(f) || f.size() <= CmdCodeIndex)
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
    const auto answer = codec::readAnswer(f);
    if (!answer)
        return FrameText::tr("无效数据 %1 字节（%2）").arg(f.size()).arg(junkReason(f));
    QString content;
    if (answer->cmd == Cmd::PWS)
        content = FrameText::tr("密码") + QStringLiteral("=**");
    else if (!answer->fields.isEmpty())
        content = valuesText(answer->fields, answer->values);
    else if (const QString facts = factsText(*answer); !facts.isEmpty())
        content = facts;
    else
        content = FrameText::tr("不对应任何通道或号码");
    QString text = requestName(f) + QLatin1Char(' ') + FrameText::tr("应答") + QLatin1Char(' ') + content;
    // The engine reads an answer at fixed places and ignores what follows.
    if (const qsizetype extra = f.size() - codec::entry(answer->cmd).answerLength; extra > 0)
        text += FrameText::tr("（另有 %1 个多余字节）").arg(extra);
    return text;
}

}  // namespace kx51
