// Everything the module remembers and everything it reports: its alarm
// configuration in the sheet's own units (the value the tool reads and
// writes), its password, and its hardware: the firmware and the present
// state of its inputs and relays.
#pragma once

#include "core/model/module_config.h"

#include <QString>
#include <array>

namespace kx51::sim {

constexpr int FirmwareChars = 6;
constexpr int InputCount = 4;  // DI1..DI4 and AI1..AI4
constexpr int RelayCount = 3;

struct Hardware {
    QString firmware;                                // six single-byte characters
    std::array<bool, InputCount> digitalInputs{};    // high
    std::array<int, InputCount> analogInputs{};      // tenths of a volt, 0..100
    std::array<bool, RelayCount> relayOutputs{};     // switched on

    bool operator==(const Hardware &) const = default;
};

struct ModuleState {
    ModuleConfig config;
    QString password;  // two UTF-16 units
    Hardware hardware;

    bool operator==(const ModuleState &) const = default;
};

// A new module: the factory configuration, password "00", firmware V2.1.3,
// inputs low and at 0 V, relays off.
ModuleState factoryState();

// A module as installed on site, so that a first query fills a whole sheet.
ModuleState demoState();

// What FactoryReset does: the configuration and the password back to the
// factory's, the relays released (the module restarts); the firmware and
// the inputs are hardware and stay as they are.
void restoreFactorySettings(ModuleState &state);

}  // namespace kx51::sim
