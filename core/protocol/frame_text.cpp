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

// The captions of the fields, each once, in the sheet's order: "报警继电器、报警号码".
QString captionsOf(const FieldSet &fields)
{
    QStringList captions;
    for (FieldId f : fields.list()) {
        const QString caption = fieldLabel(f).field;
        if (!captions.contains(caption))
            captions << caption;
    }
    return captions.join(FrameText::tr("、", "between the captions of a list"));
}

// What a command without fields is about, in the words of the service pages.
QString serviceWords(Cmd cmd)
{
    switch (cmd) {
    case Cmd::FactoryReset: return FrameText::tr("恢复出厂设置");
    case Cmd::PWS: return FrameText::tr("密码");
    case Cmd::RelayCtrl: return FrameText::tr("继电器控制");
    case Cmd::ADRead: return FrameText::tr("模拟量");
    case Cmd::SoftVer: return FrameText::tr("版本号");
    case Cmd::IORead: return FrameText::tr("开关量");
    default: return {};
    }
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
        return FrameText::tr("%1：不是应答，操作码 %2").arg(name).arg(byteAt(f, OpCodeIndex));
    const auto length = rsp::answerLength(byteAt(f, CmdCodeIndex));
    if (!length)
        return FrameText::tr("%1：模块不应答这个命令").arg(name);
    return FrameText::tr("%1：应答不完整，应为 %2 字节").arg(name).arg(*length);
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
    d.subject = requestName(frame);
    return d;
}

QString requestName(QByteArrayView request)
{
    if (request.size() <= CmdCodeIndex)
        return QStringLiteral("?");
    const quint8 code = quint8(request[CmdCodeIndex]);
    const codec::Entry *e = codec::entry(code);
    if (!e)
        return FrameText::tr("命令%1").arg(code);
    if (const QString words = serviceWords(e->cmd); !words.isEmpty())
        return words;
    // The fields it carries, for the channel or number its selector names.
    const std::optional<quint8> selector =
        request.size() > PayloadIndex ? std::optional(quint8(request[PayloadIndex])) : std::nullopt;
    switch (e->selector) {
    case codec::Selector::Channel:
        if (const auto channel = selector ? channelFromCode(*selector) : std::nullopt)
            return channelName(*channel) + QLatin1Char(' ') + captionsOf(codec::carriedFields(e->cmd, *channel));
        return captionsOf(codec::carriedFields(e->cmd, 0));
    case codec::Selector::Slot:
        if (const auto slot = selector ? slotFromCode(*selector) : std::nullopt)
            return captionsOf(codec::carriedFields(e->cmd, *slot - 1));
        return FrameText::tr("号码");
    case codec::Selector::None:
        break;
    }
    return captionsOf(codec::carriedFields(e->cmd));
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
    const Cmd cmd = static_cast<Cmd>(byteAt(f, CmdCodeIndex));
    const std::optional<quint8> op = f.size() > OpCodeIndex ? std::optional(byteAt(f, OpCodeIndex)) : std::nullopt;
    switch (cmd) {
    case Cmd::FactoryReset:
        return name;
    case Cmd::RelayCtrl:
        // Byte 9 carries the relay digit, byte 10 what to do with it.
        if (f.size() > PayloadIndex && (f[PayloadIndex] == '_' || f[PayloadIndex] == 'Q'))
            return (f[PayloadIndex] == '_' ? FrameText::tr("继电器%1开") : FrameText::tr("继电器%1关"))
                .arg(QChar::fromLatin1(f[OpCodeIndex]));
        return name;
    case Cmd::ADRead:  // a read, though it carries the set requests' op code
        return FrameText::tr("查询 %1").arg(name);
    case Cmd::PWS:
        if (op == OpSet)
            return FrameText::tr("设置 %1").arg(name + QStringLiteral("=**"));
        break;
    default:
        break;
    }
    if (op == OpQuery)
        return FrameText::tr("查询 %1").arg(name);
    if (op != OpSet)
        return name;
    const auto decoded = decodeSetFrame(f);
    return FrameText::tr("设置 %1").arg(decoded ? valuesText(decoded->fields, decoded->values) : name);
}

QString receivedFrameText(QByteArrayView f)
{
    const auto answer = codec::readAnswer(f);
    if (!answer)
        return FrameText::tr("无效数据 %1 字节（%2）").arg(f.size()).arg(junkReason(f));
    QString text;
    if (answer->cmd == Cmd::PWS)
        text = FrameText::tr("应答 %1").arg(requestName(f) + QStringLiteral("=**"));
    else if (!answer->fields.isEmpty())
        text = FrameText::tr("应答 %1").arg(valuesText(answer->fields, answer->values));
    else if (const QString facts = factsText(*answer); !facts.isEmpty())
        text = FrameText::tr("应答 %1").arg(facts);
    else
        text = FrameText::tr("应答 %1：不对应任何通道或号码").arg(requestName(f));
    // The engine reads an answer at fixed places and ignores what follows.
    if (const qsizetype extra = f.size() - codec::entry(answer->cmd).answerLength; extra > 0)
        text += FrameText::tr("（另有 %1 个多余字节）").arg(extra);
    return text;
}

}  // namespace kx51
