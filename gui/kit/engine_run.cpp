/*
 * Wraps the shared engine so its signals reach this object's listeners only during a run this
 * object started. The active_ flag gates every forwarded signal. start sets it before the engine
 * starts, and finished clears it, so finished is forwarded once per run.
 */
#include "gui/kit/engine_run.h"

#include "core/exchange/step_text.h"
#include "core/protocol/frame_text.h"
#include "gui/kit/messages.h"

namespace kx51 {

using exchange::Engine;

EngineRun::EngineRun(Engine &engine, QObject *parent) : QObject(parent), engine_(engine)
{
    connect(&engine, &Engine::progress, this, [this](int v) {
        if (active_)
            emit progress(v);
    });
    connect(&engine, &Engine::progressClosed, this, [this] {
        if (active_)
            emit progressClosed();
    });
    connect(&engine, &Engine::notice, this, [this](const exchange::Notice &n) {
        if (active_)
            emit notice(n);
    });
    connect(&engine, &Engine::stepDone, this, [this](int index) {
        if (active_)
            emit stepDone(index);
    });
    connect(&engine, &Engine::finished, this, [this](const Engine::Result &r) {
        if (!active_)
            return;
        // Cleared before emitting, so a handler of finished already sees active() as false.
        active_ = false;
        emit finished(r);
    });
}

bool EngineRun::start(const exchange::Plan &plan)
{
    if (engine_.busy())
        return false;
    // Set before engine_.start, so signals the engine emits inside that call, finished included,
    // are passed on.
    plan_ = plan;
    active_ = true;
    // The run may end inside start() (a line that is gone): it has started.
    if (engine_.start(plan))
        return true;
    // After a refused start nothing is active, though plan_ still holds the refused plan.
    active_ = false;
    return false;
}

QString unansweredStep(const exchange::Plan &plan, const exchange::Engine::Result &result)
{
    // Prefers the plan's own text for the failed step, and falls back to the name of the
    // unanswered request's bytes when that text is empty.
    QString step = exchange::stepText(plan, result.failedStep);
    if (step.isEmpty())
        step = requestName(result.failedRequest.bytes);
    return msg::unansweredStep(step, plan.tries);
}

}  // namespace kx51
