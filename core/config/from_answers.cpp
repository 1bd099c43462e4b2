#include "core/config/from_answers.h"

#include "core/protocol/answers.h"
#include "core/protocol/codes.h"

namespace kx51 {

QString configText(const QString &shown)
{
    QString text = shown;
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

FieldSet applyAnswer(ModuleConfig &c, QByteArrayView answer)
{
    const auto cmd = rsp::acceptedAnswer(answer);
    if (!cmd)
        return {};
    FieldSet filled;
    switch (*cmd) {
    case Cmd::Alarm: {
        const rsp::Alarm a = rsp::alarm(answer);
        c.alarmCount = a.count;
        c.alarmInterval = a.interval;
        return {{FieldKind::AlarmCount}, {FieldKind::AlarmInterval}};
    }
    case Cmd::AlarmMsg: {
        const rsp::AlarmMsg m = rsp::alarmMsg(answer);
        const auto i = channelFromCode(m.channelByte);
        if (!i)
            return {};
        c.channels[*i].text = configText(rsp::shownText(m.text));
        return {{FieldKind::Text, *i}};
    }
    case Cmd::MsgSend: {
        const rsp::MsgSend m = rsp::msgSend(answer);
        const auto i = channelFromCode(m.channelByte);
        if (!i)
            return {};
        c.channels[*i].relay = m.relay;
        c.channels[*i].numbers = quint16(m.maskHi << 8 | m.maskLo);
        return {{FieldKind::Relay, *i}, {FieldKind::Numbers, *i}};
    }
    case Cmd::MsgV: {
        const rsp::MsgV v = rsp::msgV(answer);
        for (int k = 0; k < DigitalChannelCount; ++k) {
            c.channels[k].highLevel = v.levels >> k & 1;
            filled.insert({FieldKind::Level, k});
        }
        for (int k = 0; k < ThresholdCount; ++k) {
            c.channels[DigitalChannelCount + k].threshold = tenthsFromAnalogByte(v.thresholds[k]);
            filled.insert({FieldKind::Threshold, DigitalChannelCount + k});
        }
        return filled;
    }
    case Cmd::OpenChSend: {
        const auto on = rsp::openCh(answer);
        for (int i = 0; i < ChannelCount; ++i) {
            c.channels[i].enabled = on[i] != 0;
            filled.insert({FieldKind::Enabled, i});
        }
        return filled;
    }
    case Cmd::WndCft:
        c.windowCoefficient = tenthsFromAnalogByte(rsp::wndCft(answer));
        return {{FieldKind::WindowCoefficient}};
    case Cmd::TimeDelayRead:
        c.debounceDelay = rsp::timeDelay(answer);
        return {{FieldKind::DebounceDelay}};
    case Cmd::TelNum: {
        const rsp::TelNum t = rsp::telNum(answer);
        const auto slot = slotFromCode(t.slotByte);
        if (!slot)
            return {};
        c.phones[*slot - 1] = t.digits;
        return {{FieldKind::Phone, *slot - 1}};
    }
    default:
        return {};
    }
}

bool applyFact(ModuleFacts &facts, QByteArrayView answer)
{
    const auto cmd = rsp::acceptedAnswer(answer);
    if (!cmd)
        return false;
    switch (*cmd) {
    case Cmd::SoftVer:
        facts.firmware = rsp::softVer(answer);
        return true;
    case Cmd::IORead: {
        const auto levels = rsp::ioRead(answer);
        for (int k = 0; k < 4; ++k)
            facts.digitalInputs[k] = levels[k] != 0;
        return true;
    }
    case Cmd::ADRead: {
        const auto values = rsp::adRead(answer);
        for (int k = 0; k < 4; ++k)
            facts.analogInputs[k] = tenthsFromAnalogByte(values[k]);
        return true;
    }
    default:
        return false;
    }
}

QString passwordOf(QByteArrayView answer) { return rsp::Pws(answer); }

}  // namespace kx51
