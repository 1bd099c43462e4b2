// The module state as a JSON object, the form of the state file and of
// --print-state: the configuration file of the tool (its format, with the
// password) and one more key, "hardware":
//
//   "hardware": {"firmware": "V2.1.3",
//                "digitalInputs": [false, true, false, false],  // high
//                "analogInputs": [2.5, 5.0, 1.2, 7.8],           // volts
//                "relayOutputs": [false, false, false]}          // on
#pragma once

#include "sim/module_state.h"

#include <QJsonObject>
#include <optional>

namespace kx51::sim {

QJsonObject stateToJson(const ModuleState &state);

// A key that is left out keeps its factory value, so a test can write only
// what it cares about. A module may hold values the sheet refuses (an alarm
// count of 0, a threshold of 10.0 V), so the wider range of what a module
// can report applies. An unknown key, a wrong type or a value out of range
// is refused with a message that names the key; nothing is guessed. The
// format of older simulators is read as well (legacy_state.h).
std::optional<ModuleState> stateFromJson(const QJsonObject &json, QString &error);

}  // namespace kx51::sim
