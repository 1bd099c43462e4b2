#include "core/exchange/engine.h"

#include "core/exchange/plans.h"
#include "core/protocol/answers.h"
#include "core/protocol/times.h"

#include <algorithm>

namespace kx51::exchange {

Engine::Engine(FrameLink &link, QObject *parent) : QObject(parent), link_(link)
{
    Clock &clock = link.clock();
    stepTimer_ = clock.makeTimer(this, QStringLiteral("stepTimer"), times::QueryStepMs);
    answerTimer_ = clock.makeTimer(this, QStringLiteral("answerTimer"), times::AnswerTimeoutMs);
    giveUpTimer_ = clock.makeTimer(this, QStringLiteral("giveUpTimer"), times::HandshakeGiveUpMs);
    watch({stepTimer_, answerTimer_, giveUpTimer_});
    connect(&link, &FrameLink::lost, this, [this](const QString &reason) {
        if (busy())
            end(Outcome::LineLost, reason);
    });
    connect(&link, &FrameLink::frameGathered, this, &Engine::dispatch);
}

void Engine::watch(const Timers &timers)
{
    // Each timer says what it ends: the step timer a pause, the answer
    // timer a wait, the give-up timer the run; only the current run's count.
    if (ClockTimer *t = timers.step)
        connect(t, &ClockTimer::timeout, this, [this, t] { pauseEnded(t); });
    if (ClockTimer *t = timers.answer)
        connect(t, &ClockTimer::timeout, this, [this, t] { answerTimedOut(t); });
    if (ClockTimer *t = timers.giveUp)
        connect(t, &ClockTimer::timeout, this, [this, t] { giveUpReached(t); });
}

void Engine::useTimers(Pace pace, const Timers &timers)
{
    watch(timers);
    handed_[pace] = timers;
}

ClockTimer *Engine::handedOr(ClockTimer *Timers::*which, ClockTimer *own) const
{
    const auto it = handed_.find(plan_.pace);
    return it != handed_.end() && it->second.*which ? it->second.*which : own;
}

ClockTimer *Engine::stepTimer() const { return handedOr(&Timers::step, stepTimer_); }
ClockTimer *Engine::answerTimer() const { return handedOr(&Timers::answer, answerTimer_); }
ClockTimer *Engine::giveUpTimer() const { return handedOr(&Timers::giveUp, giveUpTimer_); }

QList<ClockTimer *> Engine::allTimers() const
{
    QList<ClockTimer *> all{stepTimer_, answerTimer_, giveUpTimer_};
    for (const auto &[pace, t] : handed_) {
        for (ClockTimer *timer : {t.step, t.answer, t.giveUp}) {
            if (timer)
                all << timer;
        }
    }
    return all;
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
    lastPauseMs_ = -1;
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
        giveUpTimer()->start(plan_.giveUpMs);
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
    attempt_ = attempt == Attempt::Repeat ? attempt_ + 1 : 1;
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
        if (!link_.SendFrame(step.request.bytes)) {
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

void Engine::completeStep(std::optional<qint64> answerLastByteMs)
{
    const quint64 run = runId_;
    done_.insert(plan_.steps[index_].fields);
    emit stepDone(index_);
    if (run != runId_)
        return;
    int pauseMs = plan_.steps[index_].pauseMs;
    // The module's pace, counted from the answer's last byte: an answer
    // ended by its length is taken at once, one ended by the quiet time
    // has waited out most of it already.
    if (answerLastByteMs)
        pauseMs = int(std::max<qint64>(pauseMs, link_.profile().paceMs - (link_.clock().nowMs() - *answerLastByteMs)));
    pauseThen(Attempt::First, pauseMs);
}

void Engine::pauseThen(Attempt next, int pauseMs)
{
    if (plan_.pace == Pace::Immediate || plan_.pace == Pace::Handshake) {
        afterPause(next);
        return;
    }
    state_ = next == Attempt::Repeat ? State::PausingToRepeat : State::Pausing;
    lastPauseMs_ = pauseMs;
    stepTimer()->start(pauseMs);
}

void Engine::pauseEnded(ClockTimer *timer)
{
    timer->stop();
    if (timer != stepTimer())
        return;
    if (state_ == State::Pausing)
        afterPause(Attempt::First);
    else if (state_ == State::PausingToRepeat)
        afterPause(Attempt::Repeat);
}

void Engine::giveUpReached(ClockTimer *timer)
{
    timer->stop();
    if (timer == giveUpTimer() && busy())
        end(Outcome::GaveUp);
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
    if (timer != answerTimer() || state_ != State::Waiting)
        return;
    ++retries_;
    if (plan_.tries > 0 && --triesLeft_ <= 0) {
        end(Outcome::GaveUp);
        return;
    }
    pauseThen(Attempt::Repeat, plan_.steps[index_].pauseMs);
}

bool Engine::awaits(const Step &step, const codec::Answer &answer) const
{
    return step.awaits.contains(answer.cmd) && (step.awaitSelector < 0 || answer.selector == step.awaitSelector);
}

void Engine::dispatch(const QByteArray &frame, qint64 lastByteMs)
{
    if (!rsp::hasAnswerHead(frame))
        return;
    // The probe's answer: its payload is not read, and it is no answer.
    if (quint8(frame[CmdCodeIndex]) == code(Cmd::Alarm) && !moduleAnswered()) {
        probeAnswered();
        return;
    }
    const std::optional<codec::Answer> answer = codec::readAnswer(frame);
    if (!answer)
        return;
    const quint64 run = runId_;
    const bool awaited = state_ == State::Waiting && awaits(plan_.steps[index_], *answer);
    // The answer has come: its time-out must not fire while a receiver
    // holds a message box open, or the same request would go out again.
    if (awaited)
        answerTimer()->stop();
    emit answered(*answer);
    if (!awaited || run != runId_ || state_ != State::Waiting)
        return;
    completeStep(lastByteMs < 0 ? link_.clock().nowMs() : lastByteMs);
}

bool Engine::waitsFor(const QByteArray &frame) const
{
    if (state_ != State::Waiting || !rsp::hasAnswerHead(frame))
        return false;
    const std::optional<codec::Answer> answer = codec::readAnswer(frame);
    return answer && awaits(plan_.steps[index_], *answer);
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
    for (ClockTimer *t : allTimers())
        t->stop();
    Result r = unstarted(plan_);
    r.outcome = outcome;
    r.sent = sent_;
    r.done = done_;
    r.notSent = r.notSent - sent_;
    r.failedStep = outcome == Outcome::Done ? -1 : index_;
    r.failedRequest = outcome == Outcome::Done ? codec::ToolRequest() : plan_.steps[index_].request;
    r.lineReason = lineReason;
    r.retries = retries_;
    r.lastPauseMs = lastPauseMs_;
    // A handshake that did not complete leaves the engine waiting for one.
    state_ = plan_.pace == Pace::Handshake && outcome != Outcome::Done ? State::Unanswered : State::Idle;
    ++runId_;
    emit finished(r);
}

}  // namespace kx51::exchange
