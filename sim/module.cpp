#include "sim/module.h"

#include "core/config/from_answers.h"
#include "core/protocol/answers.h"
#include "core/protocol/encoding.h"
#include "core/protocol/frame.h"
#include "core/protocol/requests.h"
#include "core/protocol/codes.h"

#include <algorithm>

namespace kx51::sim {

namespace {

constexpr quint8 RelayOnAction = '_';
constexpr quint8 RelayOffAction = 'Q';
constexpr int AlarmTextAnswerChars = 21;

quint8 at(QByteArrayView bytes, qsizetype i) { return static_cast<quint8>(bytes[i]); }

std::optional<quint8> hexDigit(quint8 c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return std::nullopt;
}

// Two hex digits, high nibble first.
std::optional<quint8> hexByte(QByteArrayView bytes, qsizetype from)
{
    const auto hi = hexDigit(at(bytes, from));
    const auto lo = hexDigit(at(bytes, from + 1));
    if (!hi || !lo)
        return std::nullopt;
    return static_cast<quint8>(*hi << 4 | *lo);
}

std::optional<int> decimalDigit(quint8 c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    return std::nullopt;
}

void appendWide(QByteArray &out, QChar c)
{
    out.append(static_cast<char>(c.unicode() >> 8));
    out.append(static_cast<char>(c.unicode() & 0xFF));
}

bool isQueryWithSelector(quint8 cmd)
{
    return cmd == code(Cmd::TelNum) || cmd == code(Cmd::AlarmMsg) || cmd == code(Cmd::MsgSend);
}

// The fields a well-formed set request carries.
FieldSet carriedFields(quint8 cmd, QByteArrayView payload)
{
    FieldSet fields;
    switch (static_cast<Cmd>(cmd)) {
    case Cmd::TelNum:
        if (const auto slot = slotFromCode(at(payload, 0)))
            fields.insert({FieldKind::Phone, *slot - 1});
        break;
    case Cmd::Alarm: fields = {{FieldKind::AlarmCount}, {FieldKind::AlarmInterval}}; break;
    case Cmd::AlarmMsg:
        if (const auto channel = channelFromCode(at(payload, 0)))
            fields.insert({FieldKind::Text, *channel});
        break;
    case Cmd::MsgSend:
        if (const auto channel = channelFromCode(at(payload, 0)))
            fields = {{FieldKind::Relay, *channel}, {FieldKind::Numbers, *channel}};
        break;
    case Cmd::MsgV:
        for (int i = 0; i < ChannelCount; ++i)
            fields.insert(levelOrThreshold(i));
        break;
    case Cmd::OpenChSend:
        for (int i = 0; i < ChannelCount; ++i)
            fields.insert({FieldKind::Enabled, i});
        break;
    case Cmd::WndCft: fields = {{FieldKind::WindowCoefficient}}; break;
    case Cmd::TimeDelayRead: fields = {{FieldKind::DebounceDelay}}; break;
    default: break;
    }
    return fields;
}

}  // namespace

std::optional<int> requestLength(quint8 cmd, quint8 op)
{
    const Cmd c = static_cast<Cmd>(cmd);
    if (c == Cmd::FactoryReset)
        return CmdCodeIndex + 1;
    if (c == Cmd::RelayCtrl)
        return PayloadIndex + 1;  // byte 9 is the relay digit, checked when applied
    if (op == OpQuery) {
        switch (c) {
        case Cmd::PWS: case Cmd::Alarm: case Cmd::MsgV: case Cmd::OpenChSend:
        case Cmd::WndCft: case Cmd::SoftVer: case Cmd::IORead: case Cmd::TimeDelayRead:
            return PayloadIndex;
        case Cmd::TelNum: case Cmd::AlarmMsg: case Cmd::MsgSend:
            return PayloadIndex + 1;  // the slot or channel code
        default:
            return std::nullopt;
        }
    }
    if (op == OpSet) {
        switch (c) {
        case Cmd::ADRead: return PayloadIndex;  // a read, in spite of its op code
        case Cmd::WndCft: case Cmd::TimeDelayRead: return PayloadIndex + 1;
        case Cmd::Alarm: return PayloadIndex + 3;  // count digit, two interval digits
        case Cmd::PWS: return PayloadIndex + 2 * PasswordChars;
        case Cmd::MsgSend: return PayloadIndex + 4;  // channel, mask high, mask low, relay
        case Cmd::OpenChSend: return PayloadIndex + 4;  // four hex digits
        case Cmd::TelNum: return PayloadIndex + 1 + PhoneDigits;
        case Cmd::MsgV: return PayloadIndex + 2 + 2 * ThresholdCount;
        case Cmd::AlarmMsg: return PayloadIndex + 2 + 2 * req::AlarmTextChars;
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

Module::Module(ModuleState state, ModuleOptions options) : state_(std::move(state)), options_(options) {}

Module::Outcome Module::handle(QByteArrayView request)
{
    const Outcome ignored{true, false, std::nullopt};
    if (request.size() <= CmdCodeIndex || !std::equal(FrameHead.begin(), FrameHead.end(), request.begin(),
                                                      [](quint8 h, char b) { return h == static_cast<quint8>(b); }))
        return ignored;
    const quint8 cmd = at(request, CmdCodeIndex);
    const quint8 op = request.size() > OpCodeIndex ? at(request, OpCodeIndex) : 0;
    const auto length = requestLength(cmd, op);
    if (!length || *length != request.size())
        return ignored;
    const std::optional<quint8> selector =
        isQueryWithSelector(cmd) ? std::optional<quint8>(at(request, PayloadIndex)) : std::nullopt;

    const ModuleState before = state_;
    Outcome out;
    if (cmd == code(Cmd::FactoryReset)) {
        restoreFactorySettings(state_);
    } else if (cmd == code(Cmd::RelayCtrl)) {
        if (!switchRelay(request))
            return ignored;
    } else if (op == OpQuery || cmd == code(Cmd::ADRead)) {
        out.answer = answer(cmd, selector);
        if (!out.answer)
            return ignored;
    } else {
        if (carriedFields(cmd, request.sliced(PayloadIndex)).intersects(options_.ignoredSets))
            return {};
        if (!applySet(cmd, request.sliced(PayloadIndex)))
            return ignored;
        if (options_.ackWrites)
            out.answer = answer(cmd, selector);
    }
    out.changed = state_ != before;
    return out;
}

bool Module::switchRelay(QByteArrayView request)
{
    const quint8 relay = at(request, OpCodeIndex);
    const quint8 action = at(request, PayloadIndex);
    if (relay < '1' || relay > '0' + RelayCount || (action != RelayOnAction && action != RelayOffAction))
        return false;
    state_.hardware.relayOutputs[relay - '1'] = action == RelayOnAction;
    return true;
}

// Every value is checked before anything is stored, so a bad request
// leaves the state as it was. Values are kept in the units of the sheet,
// as the tool reads them back.
bool Module::applySet(quint8 cmd, QByteArrayView p)
{
    ModuleConfig &c = state_.config;
    switch (static_cast<Cmd>(cmd)) {
    case Cmd::PWS:
        state_.password = rsp::wideText(p, 0, PasswordChars);
        return true;
    case Cmd::TelNum: {
        const auto slot = slotFromCode(at(p, 0));
        const QByteArrayView digits = p.sliced(1, PhoneDigits);
        if (!slot || !std::all_of(digits.begin(), digits.end(), [](char d) { return d >= '0' && d <= '9'; }))
            return false;
        c.phones[*slot - 1] = QString::fromLatin1(digits);
        return true;
    }
    case Cmd::Alarm: {
        const auto count = hexDigit(at(p, 0));
        const auto interval = hexByte(p, 1);
        if (!count || !interval)
            return false;
        c.alarmCount = *count;
        c.alarmInterval = *interval;
        return true;
    }
    case Cmd::AlarmMsg: {
        const auto channel = channelFromCode(at(p, 0));
        if (!channel || at(p, 1) != req::AlarmTextChars)
            return false;
        c.channels[*channel].text = configText(rsp::wideText(p, 2, req::AlarmTextChars));
        return true;
    }
    case Cmd::MsgSend: {
        const auto channel = channelFromCode(at(p, 0));
        const quint8 relay = at(p, 3);
        if (!channel || relay > RelayCount)
            return false;
        ChannelConfig &ch = c.channels[*channel];
        ch.numbers = static_cast<quint16>(at(p, 1) << 8 | at(p, 2));
        ch.relay = relay;
        return true;
    }
    case Cmd::MsgV: {
        // Two hex digits of levels, then each threshold as two decimal
        // digits of tenths of a volt.
        const auto levels = hexByte(p, 0);
        std::array<int, ThresholdCount> tenths{};
        for (int k = 0; k < ThresholdCount; ++k) {
            const auto tens = decimalDigit(at(p, 2 + 2 * k));
            const auto ones = decimalDigit(at(p, 3 + 2 * k));
            if (!tens || !ones)
                return false;
            tenths[k] = *tens * 10 + *ones;
        }
        if (!levels)
            return false;
        for (int k = 0; k < DigitalChannelCount; ++k)
            c.channels[k].highLevel = *levels >> k & 1;
        for (int k = 0; k < ThresholdCount; ++k)
            c.channels[DigitalChannelCount + k].threshold = tenths[k];
        return true;
    }
    case Cmd::OpenChSend: {
        // The low byte's digits come first on the wire.
        const auto lo = hexByte(p, 0);
        const auto hi = hexByte(p, 2);
        if (!lo || !hi)
            return false;
        const int mask = *hi << 8 | *lo;
        for (int i = 0; i < ChannelCount; ++i)
            c.channels[i].enabled = mask & (1 << i);
        return true;
    }
    case Cmd::WndCft:
        // The coefficient arrives as an analog byte and is kept as the
        // tenths it shows as.
        c.windowCoefficient = tenthsFromAnalogByte(at(p, 0));
        return true;
    case Cmd::TimeDelayRead:
        c.debounceDelay = at(p, 0);
        return true;
    default:
        return false;
    }
}

std::optional<QByteArray> Module::answer(quint8 cmd, std::optional<quint8> selector) const
{
    const ModuleConfig &c = state_.config;
    const Hardware &hw = state_.hardware;
    QByteArray a(reinterpret_cast<const char *>(FrameHead.data()), FrameHead.size());
    a.append(static_cast<char>(cmd));
    a.append(static_cast<char>(OpQuery));
    // Every stored number fits a byte: the state's reader and the set
    // requests keep them in the range a module can report.
    const auto append = [&a](int byte) { a.append(static_cast<char>(byte)); };
    switch (static_cast<Cmd>(cmd)) {
    case Cmd::PWS:
        for (QChar ch : state_.password)
            appendWide(a, ch);
        break;
    case Cmd::TelNum: {
        const auto slot = slotFromCode(*selector);
        if (!slot)
            return std::nullopt;
        // The first digit as its value, the other ten packed two per byte.
        const QString &d = c.phones[*slot - 1];
        const auto digit = [&d](int i) { return *hexDigit(quint8(d.at(i).unicode())); };
        append(*selector);
        append(digit(0));
        for (int i = 1; i < PhoneDigits; i += 2)
            append(digit(i) << 4 | digit(i + 1));
        break;
    }
    case Cmd::Alarm:
        append(c.alarmCount);
        append(c.alarmInterval);
        break;
    case Cmd::AlarmMsg: {
        const auto channel = channelFromCode(*selector);
        if (!channel)
            return std::nullopt;
        const QString &text = c.channels[*channel].text;
        const QString filled = options_.spaceFill ? text.leftJustified(req::AlarmTextChars, QLatin1Char(' ')) + QChar(0)
                                                  : text;
        append(*selector);
        for (QChar ch : filled.leftJustified(AlarmTextAnswerChars, QChar(0), true))
            appendWide(a, ch);
        break;
    }
    case Cmd::MsgSend: {
        const auto channel = channelFromCode(*selector);
        if (!channel)
            return std::nullopt;
        const ChannelConfig &ch = c.channels[*channel];
        const enc::NumberMask mask = enc::splitNumberMask(ch.numbers);
        append(*selector);
        append(mask.hi);
        append(mask.lo);
        append(ch.relay);
        break;
    }
    case Cmd::MsgV:
        append(levelMask(c));
        for (int k = 0; k < ThresholdCount; ++k)
            append(enc::analogByteFromTenths(c.channels[DigitalChannelCount + k].threshold));
        break;
    case Cmd::OpenChSend:
        for (const ChannelConfig &ch : c.channels)
            append(ch.enabled ? 1 : 0);
        break;
    case Cmd::ADRead:
        for (int tenths : hw.analogInputs)
            append(enc::analogByteFromTenths(tenths));
        break;
    case Cmd::WndCft:
        append(enc::analogByteFromTenths(c.windowCoefficient));
        break;
    case Cmd::SoftVer:
        a.append(hw.firmware.toLatin1());
        break;
    case Cmd::IORead:
        for (bool high : hw.digitalInputs)
            append(high ? 1 : 0);
        break;
    case Cmd::TimeDelayRead:
        append(c.debounceDelay);
        break;
    default:
        return std::nullopt;
    }
    Q_ASSERT(a.size() == rsp::answerLength(cmd));
    return a;
}

}  // namespace kx51::sim
