// A front end's own runs on the shared exchange engine: the engine's
// signals are passed on only while a run this object started is under
// way, so each sequence of the windows hears about its own run and no other.
#pragma once

#include "core/exchange/engine.h"

#include <QObject>

namespace kx51 {

class EngineRun : public QObject {
    Q_OBJECT
public:
    EngineRun(exchange::Engine &engine, QObject *parent);

    // Starts the plan; false when the engine may not run it now (another
    // run is under way). The run may end inside this call (a line that is
    // gone).
    bool start(const exchange::Plan &plan);
    bool active() const { return active_; }
    const exchange::Plan &plan() const { return plan_; }

signals:
    void progress(int value);
    void progressClosed();
    void notice(const kx51::exchange::Notice &notice);
    void stepDone(int index);
    void finished(const kx51::exchange::Engine::Result &result);

private:
    exchange::Engine &engine_;
    exchange::Plan plan_;
    bool active_ = false;
};

// For a run of `plan` that gave up: the step that went unanswered, as the
// progress window named it, and how often it was sent (msg::unansweredStep).
QString unansweredStep(const exchange::Plan &plan, const exchange::Engine::Result &result);

}  // namespace kx51
