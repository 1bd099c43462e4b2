// The state file: read once at start, written after every change.
#pragma once

#include "sim/module_state.h"

#include <QString>

namespace kx51::sim {

struct StateLoad {
    enum Status { Loaded, Missing, Failed } status = Failed;
    ModuleState state;
    QString error;  // why a file that exists could not be used
};

StateLoad loadStateFile(const QString &path);

// Atomic: a temporary file beside the target is written, synced to disk and
// renamed over it, so a reader or a crash never sees half a state.
bool saveStateFile(const QString &path, const ModuleState &state, QString &error);
// The same without the sync, for the states of many modules written at
// once (a sync costs milliseconds each): a reader still never sees half a
// state; only a crash of the machine may lose it.
bool saveStateFileUnsynced(const QString &path, const ModuleState &state, QString &error);

}  // namespace kx51::sim
