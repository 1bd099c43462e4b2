// Everything the module remembers and everything it reports: its settings,
// the phone book, the password, and the present state of its inputs and
// relays.
#pragma once

#include "protocol/codes.h"

#include <QString>
#include <QtGlobal>
#include <array>

namespace kx51::sim {

constexpr int ThresholdCount = 8;     // channels 4..11
constexpr int AlarmTextMaxChars = 20;  // characters a set request carries
constexpr int PhoneDigits = 11;
constexpr int PasswordChars = 2;
constexpr int FirmwareChars = 6;
constexpr int InputCount = 4;          // DI1..DI4 and AI1..AI4
constexpr int RelayCount = 3;

struct ChannelState {
    bool enabled = false;
    quint8 relay = 0;         // 0 none, 1..3
    quint16 numberMask = 0;   // bit n - 1 = phone number n
    QString text;             // without the padding spaces of the set request

    bool operator==(const ChannelState &) const = default;
};

struct ModuleState {
    std::array<ChannelState, ChannelCount> channels{};
    quint8 alarmCount = 0;
    quint8 alarmInterval = 0;                   // minutes
    quint8 levelMask = 0;                       // bit k: DI(k+1) alarms at the high level
    std::array<quint8, ThresholdCount> thresholds{};  // analog bytes, b * 10 / 256 V
    quint8 windowCoefficient = 0;               // analog byte
    quint8 debounceDelay = 0;                   // seconds
    std::array<QString, PhoneCount> phones{};   // eleven digits each
    QString password;                           // two UTF-16 units
    QString firmware;                           // six single-byte characters
    std::array<quint8, InputCount> digitalInputs{};  // 0 low, else high
    std::array<quint8, InputCount> analogInputs{};   // analog bytes
    std::array<bool, RelayCount> relayOutputs{};

    bool operator==(const ModuleState &) const = default;
};

// The settings a new module leaves the factory with; inputs low, relays off.
ModuleState factoryState();

// A module as installed on site, so that a first query fills a whole sheet.
ModuleState demoState();

// What FactoryReset does: every setting back to the factory's, the relays
// released (the module restarts); the firmware and the inputs are hardware
// and stay as they are.
void restoreFactorySettings(ModuleState &state);

// A set request carries tenths of a volt; the module keeps and answers the
// analog byte, round(tenths * 256 / 100).
quint8 analogByteFromTenths(int tenths);

}  // namespace kx51::sim
