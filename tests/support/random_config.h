// Module configurations for tests and benchmarks: random ones drawn from a
// seed, and reading a simulator's state as a configuration.
#pragma once

#include "core/model/module_config.h"

#include <QJsonObject>
#include <QStringList>

namespace kx51::test {

// A configuration a user could enter, drawn from the seed: Chinese and
// ASCII alarm texts of every length up to 20, every threshold, mask and
// relay shape, all sixteen numbers.
ModuleConfig randomConfig(quint32 seed);

// The configuration part of a simulator's state (its state file, or
// --print-state); a state that cannot be read fails with a warning and
// gives the factory configuration.
ModuleConfig configOfState(const QJsonObject &state);

// The fields that differ, named with both values; empty when none does.
QStringList configDifferences(const ModuleConfig &from, const ModuleConfig &to);

}  // namespace kx51::test
