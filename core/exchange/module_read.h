// Reading a module into a configuration: the read-back plan of the fields
// asked for, run on the engine, with every answer that comes while it runs
// applied to the configuration (wherever the answer's own content says),
// and the fields those answers filled.
#pragma once

#include "core/exchange/engine.h"

namespace kx51::exchange {

class ModuleRead : public QObject {
    Q_OBJECT
public:
    ModuleRead(Engine &engine, const FieldSet &fields, QObject *parent = nullptr);

    // What runs: each query waiting for its own answer.
    const Plan &plan() const { return plan_; }

    // Starts reading into `into`: a field no answer fills keeps what it
    // holds there. False, and nothing starts, when the engine may not run
    // the plan now (another run is under way) or it has no step.
    bool start(const ModuleConfig &into = factoryConfig());
    bool active() const { return active_; }

    // What was read into; the factory configuration before a start.
    const ModuleConfig &config() const { return config_; }
    // The fields the answers filled.
    const FieldSet &read() const { return read_; }

signals:
    void finished(const kx51::exchange::Engine::Result &result);

private:
    Engine &engine_;
    Plan plan_;
    bool active_ = false;
    ModuleConfig config_ = factoryConfig();
    FieldSet read_;
};

}  // namespace kx51::exchange
