#include "core/exchange/engine.h"

#include "core/exchange/plans.h"
#include "core/protocol/answers.h"

namespace kx51::exchange {

Engine::Engine(FrameLink &link, QObject *parent) : QObject(parent), link_(link)
{
    // The intervals are those each timer holds before a plan sets its own.
    Clock &clock = link.clock();
    answerTimer_ = clock.makeTimer(this, QStringLiteral("Timer7"), 1600);
    queryStepTimer_ = clock.makeTimer(this, QStringLiteral("Timer8"), 5);
    writeStepTimer_ = clock.makeTimer(this, QStringLiteral("Timer9"), FirstWritePauseMs);
    phoneStepTimer_ = clock.makeTimer(this, QStringLiteral("Timer2"), 500);
    resetLockTimer_ = clock.makeTimer(this, QStringLiteral("Timer3"), 1000);
    serviceLockTimer_ = clock.makeTimer(this, QStringLiteral("Timer4"), 200);
    probeTimer_ = clock.makeTimer(this, QStringLiteral("ProbeTimer"), 800);
    giveUpTimer_ = clock.makeTimer(this, QStringLiteral("GiveUpTimer"), 5000);

    for (ClockTimer *t : {answerTimer_, probeTimer_})
        connect(t, &ClockTimer::timeout, this, [this, t] { answerTimedOut(t); });
    for (ClockTimer *t : {queryStepTimer_, writeStepTimer_, phoneStepTimer_, resetLockTimer_, serviceLockTimer_})
        connect(t, &ClockTimer::timeout, this, [this, t] { pauseEnded(t); });
    connect(giveUpTimer_, &ClockTimer::timeout, this, [this] {
        giveUpTimer_->stop();
        if (busy())
            end(Outcome::GaveUp);
    });
    connect(&link, &FrameLink::lost, this, [this](const QString &reason) {
        if (busy())
            end(Outcome::LineLost, reason);
    });
    connect(&link, &FrameLink::frameGathered, this, &Engine::dispatch);
}

void Engine::lendHandshakeTimers(QObject *owner, const QString &probeName, const QString &giveUpName)
{
    probeTimer_->setParent(owner);
    probeTimer_->setName(probeName);
    giveUpTimer_->setParent(owner);
    giveUpTimer_->setName(giveUpName);
}

ClockTimer *Engine::stepTimer(Pace pace) const
{
    switch (pace) {
    case Pace::Query: return queryStepTimer_;
    case Pace::Write: return writeStepTimer_;
    case Pace::PhoneBook: return phoneStepTimer_;
    case Pace::ShortLock: return serviceLockTimer_;
    case Pace::LongLock: return resetLockTimer_;
    case Pace::Immediate:
    case Pace::Handshake: return nullptr;
    }
    return nullptr;
}

ClockTimer *Engine::answerTimer() const { return plan_.pace == Pace::Handshake ? probeTimer_ : answerTimer_; }

int Engine::paceIntervalMs(Pace pace) const
{
    const ClockTimer *timer = stepTimer(pace);
    return timer ? timer->interval() : 0;
}

bool Engine::moduleAnswered() const
{
    return state_ != State::Unanswered && !(busy() && plan_.pace == Pace::Handshake);
}

bool Engine::start(const Plan &plan)
{
    const State ready = plan.pace == Pace::Handshake ? State::Unanswered : State::Idle;
    if (state_ != ready || plan.steps.isEmpty())
        return false;
    plan_ = plan;
    ++runId_;
    index_ = 0;
    triesLeft_ = plan.tries;
    retries_ = 0;
    progressVal_ = 0;
    sent_ = {};
    done_ = {};
    state_ = State::Sending;
    const quint64 run = runId_;
    emit started(plan_);
    if (run != runId_)
        return true;
    runStep(Attempt::First);
    // Counted from the first send, as the user sees it.
    if (run == runId_ && plan_.giveUpMs > 0)
        giveUpTimer_->start(plan_.giveUpMs);
    return true;
}

void Engine::cancel()
{
    if (busy())
        end(Outcome::Cancelled);
}

void Engine::expectHandshake()
{
    // A receiver of the cancelled run's end may start another: it ends too.
    while (busy())
        end(Outcome::Cancelled);
    state_ = State::Unanswered;
}

void Engine::assumeAnswered()
{
    if (state_ == State::Unanswered)
        state_ = State::Idle;
}

void Engine::runStep(Attempt attempt)
{
    const quint64 run = runId_;
    state_ = State::Sending;
    emit stepStarted(index_);
    if (run != runId_)
        return;
    const Step step = plan_.steps[index_];
    const Progress rule = attempt == Attempt::Repeat ? step.retryProgress : step.progress;
    if (rule.kind != Progress::Keep) {
        progressVal_ = rule.applied(progressVal_);
        emit progress(progressVal_);
        if (run != runId_)
            return;
    }
    if (step.notice) {
        emit notice(*step.notice);
        if (run != runId_)
            return;
    }
    if (!step.request.isEmpty()) {
        if (!link_.SendFrame(step.request)) {
            end(Outcome::LineLost);
            return;
        }
        sent_.insert(step.fields);
        if (run != runId_)
            return;
    }
    if (step.closesProgress) {
        emit progressClosed();
        if (run != runId_)
            return;
    }
    if (step.awaitsAnswer()) {
        state_ = State::Waiting;
        answerTimer()->start(plan_.answerTimeoutMs);
        return;
    }
    completeStep();
}

void Engine::completeStep()
{
    const quint64 run = runId_;
    done_.insert(plan_.steps[index_].fields);
    emit stepDone(index_);
    if (run != runId_)
        return;
    pauseThen(Attempt::First);
}

void Engine::pauseThen(Attempt next)
{
    ClockTimer *timer = stepTimer(plan_.pace);
    if (!timer) {
        afterPause(next);
        return;
    }
    state_ = next == Attempt::Repeat ? State::PausingToRepeat : State::Pausing;
    timer->start(plan_.steps[index_].pauseMs);
}

void Engine::pauseEnded(ClockTimer *timer)
{
    timer->stop();
    if (state_ == State::Pausing)
        afterPause(Attempt::First);
    else if (state_ == State::PausingToRepeat)
        afterPause(Attempt::Repeat);
}

// The one way on after a step: its next send, or the next step with its
// tries full, or the end.
void Engine::afterPause(Attempt next)
{
    if (next == Attempt::First) {
        if (++index_ >= plan_.steps.size()) {
            end(Outcome::Done);
            return;
        }
        triesLeft_ = plan_.tries;
    }
    runStep(next);
}

void Engine::answerTimedOut(ClockTimer *timer)
{
    timer->stop();
    if (state_ != State::Waiting)
        return;
    ++retries_;
    if (plan_.tries > 0 && --triesLeft_ <= 0) {
        end(Outcome::GaveUp);
        return;
    }
    pauseThen(Attempt::Repeat);
}

bool Engine::awaits(const Step &step, const QByteArray &answer) const
{
    const quint8 cmd = quint8(answer[CmdCodeIndex]);
    return step.awaits.contains(cmd) &&
           (step.awaitSelector < 0 || quint8(answer[PayloadIndex]) == quint8(step.awaitSelector));
}

void Engine::dispatch(const QByteArray &frame)
{
    if (!rsp::hasAnswerHead(frame))
        return;
    // The probe's answer: its payload is not read, and it is no answer.
    if (quint8(frame[CmdCodeIndex]) == code(Cmd::Alarm) && !moduleAnswered()) {
        probeAnswered();
        return;
    }
    if (!rsp::acceptedAnswer(frame))
        return;
    const quint64 run = runId_;
    const bool awaited = state_ == State::Waiting && awaits(plan_.steps[index_], frame);
    // The answer has come: its time-out must not fire while a receiver
    // holds a message box open, or the same request would go out again.
    if (awaited)
        answerTimer()->stop();
    emit answered(frame);
    if (!awaited || run != runId_ || state_ != State::Waiting)
        return;
    completeStep();
}

bool Engine::waitsFor(const QByteArray &frame) const
{
    return state_ == State::Waiting && rsp::acceptedAnswer(frame) && awaits(plan_.steps[index_], frame);
}

void Engine::probeAnswered()
{
    if (busy())
        end(Outcome::Done);  // the handshake's run
    else
        state_ = State::Idle;  // an answer after the handshake gave up, or before it began
    emit handshakeAnswered();
}

Engine::Result Engine::unstarted(const Plan &plan)
{
    Result r;
    r.outcome = Outcome::Cancelled;
    for (const Step &s : plan.steps) {
        if (!s.request.isEmpty())
            r.notSent.insert(s.fields);
    }
    if (!plan.steps.isEmpty()) {
        r.failedStep = 0;
        r.failedRequest = plan.steps.first().request;
    }
    return r;
}

void Engine::end(Outcome outcome, const QString &lineReason)
{
    for (ClockTimer *t : {answerTimer_, queryStepTimer_, writeStepTimer_, phoneStepTimer_, resetLockTimer_,
                          serviceLockTimer_, probeTimer_, giveUpTimer_})
        t->stop();
    Result r = unstarted(plan_);
    r.outcome = outcome;
    r.sent = sent_;
    r.done = done_;
    r.notSent = r.notSent - sent_;
    r.failedStep = outcome == Outcome::Done ? -1 : index_;
    r.failedRequest = outcome == Outcome::Done ? QByteArray() : plan_.steps[index_].request;
    r.lineReason = lineReason;
    r.retries = retries_;
    // A handshake that did not complete leaves the engine waiting for one.
    state_ = plan_.pace == Pace::Handshake && outcome != Outcome::Done ? State::Unanswered : State::Idle;
    ++runId_;
    emit finished(r);
}

}  // namespace kx51::exchange
