#include "core/exchange/engine.h"

#include "core/protocol/answers.h"

namespace kx51::exchange {

Engine::Engine(FrameLink &link, QObject *timerOwner, QObject *parent) : QObject(parent), link_(link)
{
    QObject *owner = timerOwner ? timerOwner : this;
    Timer7 = makeTimer(owner, "Timer7", 1600);
    Timer8 = makeTimer(owner, "Timer8", 5);
    Timer9 = makeTimer(owner, "Timer9", 500);
    Timer2 = makeTimer(owner, "Timer2", 500);
    Timer3 = makeTimer(owner, "Timer3", 1000);
    Timer4 = makeTimer(owner, "Timer4", 200);
    connect(Timer7, &QTimer::timeout, this, &Engine::answerTimeout);
    for (QTimer *t : {Timer8, Timer9, Timer2, Timer3, Timer4})
        connect(t, &QTimer::timeout, this, &Engine::stepTick);
    connect(&link, &FrameLink::lost, this, [this] {
        if (busy())
            end(Outcome::LineLost);
    });
    connect(&link, &FrameLink::frameGathered, this, &Engine::Uart_Rec);
}

QTimer *Engine::makeTimer(QObject *owner, const char *name, int intervalMs)
{
    auto *t = new QTimer(owner);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(intervalMs);
    t->setTimerType(Qt::PreciseTimer);
    return t;
}

QTimer *Engine::stepTimer() const
{
    switch (plan_.pace) {
    case Pace::Query: return Timer8;
    case Pace::Write: return Timer9;
    case Pace::PhoneBook: return Timer2;
    case Pace::ShortLock: return Timer4;
    case Pace::LongLock: return Timer3;
    case Pace::Immediate: return nullptr;
    }
    return nullptr;
}

int Engine::StepNo() const { return busy() ? plan_.steps[index_].stepNo : 0; }

bool Engine::start(const Plan &plan)
{
    if (busy() || plan.steps.isEmpty())
        return false;
    plan_ = plan;
    ++runId_;
    index_ = 0;
    attempt_ = 0;
    triesLeft_ = plan.tries;
    retries_ = 0;
    retrying_ = false;
    progressVal_ = 0;
    sent_ = {};
    done_ = {};
    state_ = State::Sending;
    const quint64 run = runId_;
    emit started(plan_);
    if (run != runId_)
        return true;
    runStep();
    return true;
}

void Engine::cancel()
{
    if (busy())
        end(Outcome::Cancelled);
}

void Engine::runStep()
{
    const quint64 run = runId_;
    emit stepStarted(index_);
    if (run != runId_)
        return;
    const Step step = plan_.steps[index_];
    const Progress rule = attempt_ > 0 ? step.retryProgress : step.progress;
    if (rule.kind != Progress::Keep) {
        progressVal_ = rule.applied(progressVal_);
        emit progress(progressVal_);
        if (run != runId_)
            return;
    }
    if (step.notice) {
        state_ = State::Telling;
        emit notice(*step.notice);
        if (run != runId_)
            return;
    }
    if (!step.request.isEmpty()) {
        state_ = State::Sending;
        ++attempt_;
        if (!link_.SendFrame(step.request)) {
            end(Outcome::LineLost);
            return;
        }
        sent_.insert(step.fields);
    }
    if (step.closesProgress) {
        emit progressClosed();
        if (run != runId_)
            return;
    }
    if (step.awaitsAnswer()) {
        state_ = State::Waiting;
        Timer7->start(plan_.answerTimeoutMs);
        return;
    }
    completeStep();
}

void Engine::completeStep()
{
    const quint64 run = runId_;
    done_.insert(plan_.steps[index_].fields);
    const std::optional<int> pauseMs = plan_.steps[index_].pauseMs;
    emit stepDone(index_);
    if (run != runId_)
        return;
    pause(pauseMs);
}

void Engine::pause(std::optional<int> ms)
{
    QTimer *timer = stepTimer();
    if (!timer) {
        // No pace: the next step follows at once.
        if (retrying_) {
            retrying_ = false;
            runStep();
        } else if (++index_ < plan_.steps.size()) {
            attempt_ = 0;
            runStep();
        } else {
            end(Outcome::Done);
        }
        return;
    }
    if (ms)
        timer->setInterval(*ms);
    state_ = State::Pausing;
    timer->start();
}

void Engine::stepTick()
{
    if (QTimer *timer = stepTimer())
        timer->stop();
    if (state_ != State::Pausing)
        return;
    if (retrying_) {
        retrying_ = false;
        runStep();
        return;
    }
    if (++index_ >= plan_.steps.size()) {
        end(Outcome::Done);
        return;
    }
    attempt_ = 0;
    triesLeft_ = plan_.tries;
    runStep();
}

void Engine::answerTimeout()
{
    Timer7->stop();
    if (state_ != State::Waiting)
        return;
    ++retries_;
    if (--triesLeft_ <= 0) {
        end(Outcome::GaveUp);
        return;
    }
    // The same request goes out again after the step pause.
    retrying_ = true;
    pause(std::nullopt);
}

bool Engine::awaits(const Step &step, const QByteArray &answer) const
{
    const quint8 cmd = quint8(answer[CmdCodeIndex]);
    return step.awaits.contains(cmd) &&
           (step.awaitSelector < 0 || quint8(answer[PayloadIndex]) == quint8(step.awaitSelector));
}

void Engine::Uart_Rec(const QByteArray &frame)
{
    if (!rsp::hasAnswerHead(frame))
        return;
    if (quint8(frame[CmdCodeIndex]) == code(Cmd::Alarm) && ConnFlag == 0) {
        ConnFlag = 1;
        emit handshakeAnswered();
        return;
    }
    if (!rsp::acceptedAnswer(frame))
        return;
    const quint64 run = runId_;
    const bool awaited = state_ == State::Waiting && awaits(plan_.steps[index_], frame);
    // The answer has come: its time-out must not fire while a receiver
    // holds a message box open, or the same request would go out again.
    if (awaited)
        Timer7->stop();
    emit answered(frame);
    if (!awaited || run != runId_ || state_ != State::Waiting)
        return;
    triesLeft_ = plan_.tries;
    completeStep();
}

void Engine::end(Outcome outcome)
{
    Timer7->stop();
    if (QTimer *timer = stepTimer())
        timer->stop();
    Result r;
    r.outcome = outcome;
    r.sent = sent_;
    r.done = done_;
    FieldSet carried;
    for (const Step &s : plan_.steps) {
        if (!s.request.isEmpty())
            carried.insert(s.fields);
    }
    r.notSent = carried - sent_;
    r.failedStep = outcome == Outcome::Done ? -1 : index_;
    r.retries = retries_;
    state_ = State::Idle;
    ++runId_;
    emit finished(r);
}

}  // namespace kx51::exchange
