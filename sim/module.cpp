#include "sim/module.h"

#include "protocol/frame.h"

#include <algorithm>

namespace kx51::sim {

namespace {

constexpr quint8 RelayOnAction = '_';
constexpr quint8 RelayOffAction = 'Q';
constexpr quint8 AlarmTextCountByte = AlarmTextMaxChars;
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

// Wide characters: one UTF-16 unit each, high byte first.
QString wideText(QByteArrayView bytes, qsizetype from, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text.append(QChar(static_cast<char16_t>(at(bytes, from + 2 * i) << 8 | at(bytes, from + 2 * i + 1))));
    return text;
}

void appendWide(QByteArray &out, QChar c)
{
    out.append(static_cast<char>(c.unicode() >> 8));
    out.append(static_cast<char>(c.unicode() & 0xFF));
}

QString withoutTrailingSpaces(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

bool isQueryWithSelector(quint8 cmd)
{
    return cmd == code(Cmd::TelNum) || cmd == code(Cmd::AlarmMsg) || cmd == code(Cmd::MsgSend);
}

}  // namespace

std::optional<int> requestLength(quint8 cmd, quint8 op)
{
    const Cmd c = static_cast<Cmd>(cmd);
    if (c == Cmd::FactoryReset)
        return 9;
    if (c == Cmd::RelayCtrl)
        return 11;  // byte 9 is the relay digit, checked when applied
    if (op == OpQuery) {
        switch (c) {
        case Cmd::PWS: case Cmd::Alarm: case Cmd::MsgV: case Cmd::OpenChSend:
        case Cmd::WndCft: case Cmd::SoftVer: case Cmd::IORead: case Cmd::TimeDelayRead:
            return 10;
        case Cmd::TelNum: case Cmd::AlarmMsg: case Cmd::MsgSend:
            return 11;
        default:
            return std::nullopt;
        }
    }
    if (op == OpSet) {
        switch (c) {
        case Cmd::ADRead: return 10;
        case Cmd::WndCft: case Cmd::TimeDelayRead: return 11;
        case Cmd::Alarm: return 13;
        case Cmd::PWS: case Cmd::MsgSend: case Cmd::OpenChSend: return 14;
        case Cmd::TelNum: return 22;
        case Cmd::MsgV: return 28;
        case Cmd::AlarmMsg: return 52;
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
    state_.relayOutputs[relay - '1'] = action == RelayOnAction;
    return true;
}

// Every value is checked before anything is stored, so a bad request
// leaves the state as it was.
bool Module::applySet(quint8 cmd, QByteArrayView p)
{
    switch (static_cast<Cmd>(cmd)) {
    case Cmd::PWS:
        state_.password = wideText(p, 0, PasswordChars);
        return true;
    case Cmd::TelNum: {
        const auto slot = slotFromCode(at(p, 0));
        const QByteArrayView digits = p.sliced(1, PhoneDigits);
        if (!slot || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        state_.phones[*slot - 1] = QString::fromLatin1(digits);
        return true;
    }
    case Cmd::Alarm: {
        const auto count = hexDigit(at(p, 0));
        const auto interval = hexByte(p, 1);
        if (!count || !interval)
            return false;
        state_.alarmCount = *count;
        state_.alarmInterval = *interval;
        return true;
    }
    case Cmd::AlarmMsg: {
        const auto channel = channelFromCode(at(p, 0));
        if (!channel || at(p, 1) != AlarmTextCountByte)
            return false;
        state_.channels[*channel].text = withoutTrailingSpaces(wideText(p, 2, AlarmTextMaxChars));
        return true;
    }
    case Cmd::MsgSend: {
        const auto channel = channelFromCode(at(p, 0));
        const quint8 relay = at(p, 3);
        if (!channel || relay > RelayCount)
            return false;
        ChannelState &c = state_.channels[*channel];
        c.numberMask = static_cast<quint16>(at(p, 1) << 8 | at(p, 2));
        c.relay = relay;
        return true;
    }
    case Cmd::MsgV: {
        const auto levels = hexByte(p, 0);
        std::array<quint8, ThresholdCount> thresholds{};
        for (int i = 0; i < ThresholdCount; ++i) {
            const auto tens = decimalDigit(at(p, 2 + 2 * i));
            const auto ones = decimalDigit(at(p, 3 + 2 * i));
            if (!tens || !ones)
                return false;
            thresholds[i] = analogByteFromTenths(*tens * 10 + *ones);
        }
        if (!levels)
            return false;
        state_.levelMask = *levels;
        state_.thresholds = thresholds;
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
            state_.channels[i].enabled = mask & (1 << i);
        return true;
    }
    case Cmd::WndCft:
        state_.windowCoefficient = at(p, 0);
        return true;
    case Cmd::TimeDelayRead:
        state_.debounceDelay = at(p, 0);
        return true;
    default:
        return false;
    }
}

std::optional<QByteArray> Module::answer(quint8 cmd, std::optional<quint8> selector) const
{
    QByteArray a(reinterpret_cast<const char *>(FrameHead.data()), FrameHead.size());
    a.append(static_cast<char>(cmd));
    a.append(static_cast<char>(OpQuery));
    const auto appendBytes = [&a](const auto &bytes) {
        for (quint8 b : bytes)
            a.append(static_cast<char>(b));
    };
    switch (static_cast<Cmd>(cmd)) {
    case Cmd::PWS:
        for (QChar c : state_.password)
            appendWide(a, c);
        break;
    case Cmd::TelNum: {
        const auto slot = slotFromCode(*selector);
        if (!slot)
            return std::nullopt;
        // The first digit as its value, the other ten packed two per byte.
        const QString &d = state_.phones[*slot - 1];
        const auto digit = [&d](int i) { return d.at(i).unicode() - '0'; };
        a.append(static_cast<char>(*selector));
        a.append(static_cast<char>(digit(0)));
        for (int i = 1; i < PhoneDigits; i += 2)
            a.append(static_cast<char>(digit(i) << 4 | digit(i + 1)));
        break;
    }
    case Cmd::Alarm:
        appendBytes(std::array{state_.alarmCount, state_.alarmInterval});
        break;
    case Cmd::AlarmMsg: {
        const auto channel = channelFromCode(*selector);
        if (!channel)
            return std::nullopt;
        const QString &text = state_.channels[*channel].text;
        const QString filled = options_.spaceFill
                                   ? text.leftJustified(AlarmTextMaxChars, QLatin1Char(' ')) + QChar(0)
                                   : text.leftJustified(AlarmTextAnswerChars, QChar(0));
        a.append(static_cast<char>(*selector));
        for (QChar c : filled)
            appendWide(a, c);
        break;
    }
    case Cmd::MsgSend: {
        const auto channel = channelFromCode(*selector);
        if (!channel)
            return std::nullopt;
        const ChannelState &c = state_.channels[*channel];
        appendBytes(std::array<quint8, 4>{*selector, static_cast<quint8>(c.numberMask >> 8),
                                          static_cast<quint8>(c.numberMask & 0xFF), c.relay});
        break;
    }
    case Cmd::MsgV:
        a.append(static_cast<char>(state_.levelMask));
        appendBytes(state_.thresholds);
        break;
    case Cmd::OpenChSend:
        for (const ChannelState &c : state_.channels)
            a.append(static_cast<char>(c.enabled ? 1 : 0));
        break;
    case Cmd::ADRead:
        appendBytes(state_.analogInputs);
        break;
    case Cmd::WndCft:
        a.append(static_cast<char>(state_.windowCoefficient));
        break;
    case Cmd::SoftVer:
        a.append(state_.firmware.toLatin1());
        break;
    case Cmd::IORead:
        appendBytes(state_.digitalInputs);
        break;
    case Cmd::TimeDelayRead:
        a.append(static_cast<char>(state_.debounceDelay));
        break;
    default:
        return std::nullopt;
    }
    return a;
}

}  // namespace kx51::sim
