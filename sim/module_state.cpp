#include "sim/module_state.h"

namespace kx51::sim {

namespace {

const QString FirmwareVersion = QStringLiteral("V2.1.3");
const QString FactoryPhone = QStringLiteral("13500000000");
const QString FactoryPassword = QStringLiteral("00");
constexpr quint8 FactoryAlarmCount = 3;
constexpr quint8 FactoryAlarmInterval = 5;

void applyFactorySettings(ModuleState &s)
{
    s.channels = {};
    s.alarmCount = FactoryAlarmCount;
    s.alarmInterval = FactoryAlarmInterval;
    s.levelMask = 0;
    s.thresholds = {};
    s.windowCoefficient = 0;
    s.debounceDelay = 0;
    s.phones.fill(FactoryPhone);
    s.password = FactoryPassword;
}

}  // namespace

quint8 analogByteFromTenths(int tenths) { return static_cast<quint8>((tenths * 256 + 50) / 100); }

ModuleState factoryState()
{
    ModuleState s;
    applyFactorySettings(s);
    s.firmware = FirmwareVersion;
    return s;
}

void restoreFactorySettings(ModuleState &state)
{
    applyFactorySettings(state);
    state.relayOutputs = {};
}

ModuleState demoState()
{
    ModuleState s = factoryState();
    struct Row {
        bool enabled;
        quint8 relay;
        quint16 mask;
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
    for (int i = 0; i < ChannelCount; ++i)
        s.channels[i] = {rows[i].enabled, rows[i].relay, rows[i].mask,
                         QString::fromUtf16(rows[i].text).left(AlarmTextMaxChars)};
    s.alarmCount = 3;
    s.alarmInterval = 10;
    s.levelMask = 0x05;  // DI1 and DI3 alarm when high
    // 8.0, 7.0, 9.0, 5.0 V high; 1.5, 2.0, 1.0, 0.5 V low
    s.thresholds = {analogByteFromTenths(80), analogByteFromTenths(70), analogByteFromTenths(90),
                    analogByteFromTenths(50), analogByteFromTenths(15), analogByteFromTenths(20),
                    analogByteFromTenths(10), analogByteFromTenths(5)};
    s.windowCoefficient = 26;  // 1.0 V
    s.debounceDelay = 2;
    const char *numbers[] = {"13812345678", "15987654321", "18611112222",
                             "13700001111", "15000002222", "18922223333"};
    for (int i = 0; i < 6; ++i)
        s.phones[i] = QString::fromLatin1(numbers[i]);
    s.password = QStringLiteral("安全");
    s.digitalInputs = {0, 1, 0, 0};
    s.analogInputs = {64, 128, 30, 200};
    return s;
}

}  // namespace kx51::sim
