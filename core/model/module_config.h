// The module's alarm configuration as a value: what the sheet and the
// phone book show, in the units they show it in. Everything that reads,
// compares, writes or verifies a configuration speaks in this value and in
// field ids (fields.h).
#pragma once

#include <QString>
#include <array>

namespace kx51 {

constexpr int ChannelCount = 12;         // DI1..DI4, AI1高..AI4高, AI1低..AI4低
constexpr int PhoneCount = 16;
constexpr int DigitalChannelCount = 4;  // DI1..DI4 are channels 0..3
constexpr int ThresholdCount = 8;       // the analog channels 4..11
constexpr int PhoneDigits = 11;
constexpr int PasswordChars = 2;
constexpr int AlarmTextChars = 20;       // what the sheet holds and a set request carries

inline bool isDigitalChannel(int channel) { return channel < DigitalChannelCount; }
// The channels in the order of the sheet's rows: the digital inputs, then
// each analog input's high alarm above its low one (AI1高, AI1低, AI2高, ...).
inline constexpr std::array<int, ChannelCount> SheetOrder{0, 1, 2, 3, 4, 8, 5, 9, 6, 10, 7, 11};

struct ChannelConfig {
    bool enabled = false;
    bool highLevel = false;  // DI channels: alarms at the high level ("高")
    int threshold = 0;       // AI channels: tenths of a volt
    int relay = 0;           // 0 none, 1..3
    quint16 numbers = 0;     // bit n - 1: the channel alarms phone number n
    QString text;            // the alarm text, without trailing spaces

    bool operator==(const ChannelConfig &) const = default;
};

struct ModuleConfig {
    std::array<ChannelConfig, ChannelCount> channels{};
    int alarmCount = 0;
    int alarmInterval = 0;       // minutes
    int windowCoefficient = 0;   // tenths of a volt
    int debounceDelay = 0;       // seconds
    std::array<QString, PhoneCount> phones{};

    bool operator==(const ModuleConfig &) const = default;
};

// The settings a module leaves the factory with (and gets back from a
// factory reset): no alarm text, no channel enabled, no number, no relay,
// alarm count 3, interval 5 min, every threshold, the window coefficient and
// the debounce delay 0, every level low, every phone number 13500000000.
ModuleConfig factoryConfig();

// The masks the set requests carry: bit k set when DI(k+1) alarms at the
// high level; bit i set when channel i is enabled.
quint8 levelMask(const ModuleConfig &config);
quint16 enableMask(const ModuleConfig &config);
// A channel's numbers from its sixteen boxes (ticked[0] is phone number 1).
quint16 numberMask(const std::array<bool, PhoneCount> &ticked);

// An alarm text as a configuration keeps it: what the box shows, without
// the trailing spaces a module may fill it with.
QString configText(const QString &shown);

// What a module reports besides its configuration.
struct ModuleFacts {
    QString firmware;                    // six single-byte characters
    std::array<bool, 4> digitalInputs{};  // DI1..DI4 high
    std::array<int, 4> analogInputs{};    // AI1..AI4, tenths of a volt

    bool operator==(const ModuleFacts &) const = default;
};

}  // namespace kx51
