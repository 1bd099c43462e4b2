/*
 * Builds the simulator's starting states. factoryState sets the factory configuration, password
 * and firmware, and leaves the inputs and relays at their defaults. demoState starts from it and
 * overwrites every channel, the thresholds, the alarm timing, six phone slots, the password and
 * the inputs. restoreFactorySettings resets the configuration, the password and the relays, but
 * keeps the firmware and the inputs.
 */
#include "sim/module_state.h"

#include "core/model/module_config.h"

namespace kx51::sim {

namespace {
const QString FactoryPassword = QStringLiteral("00");
}  // namespace

ModuleState factoryState()
{
    ModuleState s;
    s.config = factoryConfig();
    s.password = FactoryPassword;
    s.hardware.firmware = QStringLiteral("V2.1.3");
    return s;
}

void restoreFactorySettings(ModuleState &state)
{
    state.config = factoryConfig();
    state.password = FactoryPassword;
    // Every relay goes back to off.
    state.hardware.relayOutputs = {};
}

ModuleState demoState()
{
    ModuleState s = factoryState();
    ModuleConfig &c = s.config;
    struct Row {
        bool enabled;
        int relay;
        quint16 numbers;
        const char16_t *text;
    };
    // DI1..DI4, AI1..AI4 high, AI1..AI4 low.
    const std::array<Row, ChannelCount> rows{{
        {true, 1, 0x0003, u"1号门被打开"},
        {true, 0, 0x0001, u"2号门被打开"},
        {true, 2, 0x0005, u"烟感报警"},
        {false, 0, 0x0101, u"Pump fault"},
        {true, 3, 0x0006, u"1号水位过高"},
        {true, 0, 0x0012, u"Temp high"},
        {false, 1, 0x0000, u"压力过高"},
        {false, 0, 0x0000, u""},
        {true, 0, 0x0006, u"1号水位过低"},
        {false, 0, 0x0010, u"Temp low"},
        {false, 2, 0x8000, u"压力过低"},
        {true, 0, 0x0301, u"Battery low 电池电压低"},
    }};
    // 8.0, 7.0, 9.0, 5.0 V high; 1.5, 2.0, 1.0, 0.5 V low.
    const std::array<int, ThresholdCount> thresholds{80, 70, 90, 50, 15, 20, 10, 5};
    // Row i fills channel i, so rows stay in channel order: digital channels first, then analog
    // high, then analog low.
    for (int i = 0; i < ChannelCount; ++i) {
        ChannelConfig &ch = c.channels[i];
        ch.enabled = rows[i].enabled;
        ch.relay = rows[i].relay;
        ch.numbers = rows[i].numbers;
        // A text longer than AlarmTextChars is cut to that length.
        ch.text = QString::fromUtf16(rows[i].text).left(AlarmTextChars);
        // Only analog channels take a threshold. The offset gives the first analog channel
        // thresholds[0] = 80, which is 8.0 V.
        if (!isDigitalChannel(i))
            ch.threshold = thresholds[i - DigitalChannelCount];
    }
    // Set after the loop; all other channels keep the factory level.
    c.channels[0].highLevel = true;  // DI1 and DI3 alarm when high
    c.channels[2].highLevel = true;
    c.alarmCount = 3;
    c.alarmInterval = 10;
    c.windowCoefficient = 10;
    c.debounceDelay = 2;
    const char *numbers[] = {"13812345678", "15987654321", "18611112222",
                             "13700001111", "15000002222", "18922223333"};
    for (int i = 0; i < 6; ++i)
        c.phones[i] = QString::fromLatin1(numbers[i]);
    s.password = QStringLiteral("安全");
    s.hardware.digitalInputs = {false, true, false, false};
    s.hardware.analogInputs = {25, 50, 12, 78};  // 2.5, 5.0, 1.2, 7.8 V
    return s;
}

}  // namespace kx51::sim
