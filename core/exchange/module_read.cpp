/*
 * Runs the read-back plan on the engine and applies each answer into a copy of the starting
 * configuration. The active_ flag gates both engine connections, so only answers and the result of
 * this reader's own run are taken.
 */
#include "core/exchange/module_read.h"

#include "core/config/from_answers.h"
#include "core/exchange/plans.h"

namespace kx51::exchange {

ModuleRead::ModuleRead(Engine &engine, const FieldSet &fields, QObject *parent)
    : QObject(parent), engine_(engine), plan_(readBackPlan(fields))
{
    connect(&engine, &Engine::answered, this, [this](const codec::Answer &answer) {
        if (active_)
            read_.insert(applyAnswer(config_, answer));
    });
    connect(&engine, &Engine::finished, this, [this](const Engine::Result &result) {
        if (!active_)
            return;
        active_ = false;
        emit finished(result);
    });
}

bool ModuleRead::start(const ModuleConfig &into)
{
    config_ = into;
    read_ = {};
    active_ = true;
    // The run may end inside start() (a line that is gone): it has started.
    if (engine_.start(plan_))
        return true;
    // Cleared on refusal, so answers and results of another run are ignored.
    active_ = false;
    return false;
}

}  // namespace kx51::exchange
