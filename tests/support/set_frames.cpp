/*
 * Builds set requests for tests. Each one fills a default ModuleConfig with just the given values
 * and encodes it through codec::setFrame, so the bytes match what the tool sends. rawSet() skips
 * the codec and joins the frame head, command code, set op code and payload itself.
 */
#include "support/set_frames.h"

#include "core/protocol/codec.h"

namespace kx51::test {

namespace {
QByteArray built(Cmd cmd, const ModuleConfig &values, int selector = -1)
{
    // A failed build asserts in debug builds and yields an empty frame otherwise.
    const auto frame = codec::setFrame(cmd, values, selector);
    Q_ASSERT(frame);
    return frame.value_or(QByteArray());
}
}  // namespace

QByteArray alarmSet(int count, int interval)
{
    ModuleConfig v;
    v.alarmCount = count;
    v.alarmInterval = interval;
    return built(Cmd::Alarm, v);
}

QByteArray textSet(int channel, const QString &text)
{
    ModuleConfig v;
    // The same channel index picks the configured channel and is passed as the selector.
    v.channels[channel].text = text;
    return built(Cmd::AlarmMsg, v, channel);
}

QByteArray relaySet(int channel, quint16 numbers, int relay)
{
    ModuleConfig v;
    v.channels[channel].numbers = numbers;
    v.channels[channel].relay = relay;
    return built(Cmd::MsgSend, v, channel);
}

QByteArray levelsSet(quint8 levelMask, const std::array<int, 8> &thresholdTenths)
{
    ModuleConfig v;
    for (int k = 0; k < DigitalChannelCount; ++k)
        v.channels[k].highLevel = levelMask >> k & 1;
    for (int k = 0; k < ThresholdCount; ++k)
        v.channels[DigitalChannelCount + k].threshold = thresholdTenths[k];
    return built(Cmd::MsgV, v);
}

QByteArray enablesSet(quint16 enableMask)
{
    ModuleConfig v;
    // Bit i of enableMask enables channel i, across all ChannelCount channels.
    for (int i = 0; i < ChannelCount; ++i)
        v.channels[i].enabled = enableMask >> i & 1;
    return built(Cmd::OpenChSend, v);
}

QByteArray coefficientSet(int tenths)
{
    ModuleConfig v;
    v.windowCoefficient = tenths;
    return built(Cmd::WndCft, v);
}

QByteArray delaySet(int seconds)
{
    ModuleConfig v;
    v.debounceDelay = seconds;
    return built(Cmd::TimeDelayRead, v);
}

QByteArray phoneSet(int slot, const QString &digits)
{
    ModuleConfig v;
    // Slots count from 1: slot 1 fills phones[0] and is sent with selector 0.
    v.phones[slot - 1] = digits;
    return built(Cmd::TelNum, v, slot - 1);
}

QByteArray rawSet(Cmd cmd, const QByteArray &payload)
{
    // No codec is involved, so the payload goes out exactly as given, whatever its length or
    // content.
    return QByteArray(reinterpret_cast<const char *>(FrameHead.data()), FrameHead.size()) + char(code(cmd)) +
           char(OpSet) + payload;
}

}  // namespace kx51::test
