// The module state as a JSON object, the form of the state file and of
// --print-state. Keys are stable; values are the bytes the module answers
// with (analog values stay raw bytes), so a file reads like the wire.
#pragma once

#include "sim/module_state.h"

#include <QJsonObject>
#include <optional>

namespace kx51::sim {

QJsonObject stateToJson(const ModuleState &state);

// A key that is left out keeps its factory value, so a test can write only
// what it cares about. An unknown key, a wrong type or a value out of range
// is refused with a message that names the key; nothing is guessed.
std::optional<ModuleState> stateFromJson(const QJsonObject &json, QString &error);

}  // namespace kx51::sim
