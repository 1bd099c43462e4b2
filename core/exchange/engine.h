// The exchange engine: runs one plan at a time on a frame link, on the
// link's clock, as an explicit state machine.
//
//   Unanswered --handshake plan--> Sending <-> Waiting --probe answered--> Idle
//        (given up, cancelled or lost: Unanswered again)
//   Idle --plan--> Sending -> Waiting (for an answer) -> Pausing (step timer)
//        -> Sending ... -> Idle, with the run's outcome: Done, GaveUp,
//        LineLost or Cancelled.
//
// A step that times out with tries left pauses (PausingToRepeat) and is
// sent again; every other step pauses (Pausing) and the next one follows.
//
// Every run has an id. Every timer tick, and every return from a signal
// whose receiver may wait on the user (a message box runs the event loop),
// checks that its run is still the current one, so a run that a lost line,
// a cancel or a give-up has ended never sends again. A lost line is taken
// from the line's queued lost() signal, or from a send that did not leave
// whole.
//
// The engine also checks and dispatches every gathered frame: until a
// module has answered the probe, a frame with command 3 completes the
// handshake; otherwise a frame is an answer when it has the head, op code 3
// and its command's whole length. Every answer is read once, here, and
// handed typed to the receivers of answered(), whatever runs; then it moves
// the run on when its step waits for it. (A record of the line that asks
// waitsFor() has the frame read once more.)
//
// Timing comes from the plan: each step's pause, the answer time-out, the
// give-up time. The line's profile adds the module's pace: after a step
// that an answer completed, the next request waits until the pace has
// passed since the answer's last byte, however soon the answer was taken.
// The engine runs its plans by an answer timer and a step timer of its own
// (and a give-up timer for a run that has a give-up time); a front end
// whose windows show these timers under names of their own hands its own
// for a pace (useTimers).
#pragma once

#include "core/exchange/plan.h"
#include "core/link/frame_link.h"

#include <QObject>
#include <map>
#include <optional>

namespace kx51::exchange {

class Engine : public QObject {
    Q_OBJECT
public:
    enum class State {
        Unanswered,       // no module has answered the probe; only the handshake may run
        Idle,             // ready for a plan
        Sending,          // a step is under way: its progress, notice and request
        Waiting,          // the step's request is out and its answer awaited
        Pausing,          // the step is done; the step timer runs to the next one
        PausingToRepeat,  // the step timed out; the step timer runs to its next send
    };
    Q_ENUM(State)
    enum class Outcome { Done, GaveUp, LineLost, Cancelled };
    Q_ENUM(Outcome)

    struct Result {
        Outcome outcome = Outcome::Done;
        FieldSet sent;      // fields whose requests left whole
        FieldSet done;      // fields whose steps completed (answered, sent, or nothing to send)
        FieldSet notSent;   // fields the plan carries whose requests never left
        int failedStep = -1;                // index of the step the run ended in, unless Done
        codec::ToolRequest failedRequest;   // that step's request: for GaveUp, the one that went unanswered
        QString lineReason;        // LineLost: what the line said; empty when a send did not
                                   // leave whole (the line's own report comes after the run)
        int retries = 0;           // sends repeated after a time-out
        int lastPauseMs = -1;      // the pause the run's last step began; -1 when none began
    };

    // The timers a plan of one pace runs by, instead of the engine's own:
    // its step timer, its answer timer and its give-up timer, any of them
    // left out. They must outlive the engine; each keeps the interval the
    // last step set, as the engine's own do.
    struct Timers {
        ClockTimer *step = nullptr;
        ClockTimer *answer = nullptr;
        ClockTimer *giveUp = nullptr;
    };

    // Runs on the link's clock. Until assumeAnswered() or a completed
    // handshake, only the handshake plan may run.
    explicit Engine(FrameLink &link, QObject *parent = nullptr);

    // Starts a plan; false (and nothing sent) while another run is under
    // way, or when the plan may not run now: the handshake only while no
    // module has answered, every other plan only once one has. The first
    // step runs at once, inside this call.
    bool start(const Plan &plan);
    // Ends the run in progress as Cancelled.
    void cancel();

    // The line is new, or back: a frame with command 3 completes the
    // handshake again instead of being an answer. Ends a run in progress.
    void expectHandshake();
    // For a front end without a handshake (the command line), or a test:
    // every answer is an answer from now on. Only while no run is under way.
    void assumeAnswered();
    bool moduleAnswered() const;

    bool busy() const { return state_ != State::Idle && state_ != State::Unanswered; }
    State state() const { return state_; }
    const Plan &plan() const { return plan_; }
    // The send of the step under way: 1 for its first, 2 for the first
    // repeat after a time-out, and so on.
    int attempt() const { return attempt_; }

    // Plans of this pace run by these timers from now on.
    void useTimers(Pace pace, const Timers &timers);

    // The result of a plan that is given up before it starts: every field
    // it carries not sent.
    static Result unstarted(const Plan &plan);

    // A gathered frame: completes the handshake, or is an answer, or is
    // dropped. `lastByteMs`: when its last byte arrived, on the link's
    // clock (-1: now).
    void dispatch(const QByteArray &frame, qint64 lastByteMs = -1);
    // Whether the step under way waits for this frame as its answer (for a
    // record of the line, which tells answers from what comes unasked).
    bool waitsFor(const QByteArray &frame) const;

signals:
    // A run begins; its first step follows inside start().
    void started(const kx51::exchange::Plan &plan);
    // A module answered the probe, while the handshake ran or after it gave up.
    void handshakeAnswered();
    // A step begins (again, for a send repeated after a time-out), before
    // anything of it happens.
    void stepStarted(int index);
    void answered(const kx51::codec::Answer &answer);
    void progress(int value);
    void progressClosed();
    void notice(const kx51::exchange::Notice &notice);
    void stepDone(int index);
    void finished(const kx51::exchange::Engine::Result &result);

private:
    enum class Attempt { First, Repeat };

    // The current plan's timers: those a window handed in for its pace,
    // else the engine's own.
    ClockTimer *handedOr(ClockTimer *Timers::*which, ClockTimer *own) const;
    ClockTimer *stepTimer() const;
    ClockTimer *answerTimer() const;
    ClockTimer *giveUpTimer() const;
    QList<ClockTimer *> allTimers() const;
    void watch(const Timers &timers);
    bool awaits(const Step &step, const codec::Answer &answer) const;
    void runStep(Attempt attempt);
    // `answerLastByteMs`: when the answer that completed the step ended, if one did.
    void completeStep(std::optional<qint64> answerLastByteMs = std::nullopt);
    void pauseThen(Attempt next, int pauseMs);
    void afterPause(Attempt next);
    void pauseEnded(ClockTimer *timer);
    void answerTimedOut(ClockTimer *timer);
    void giveUpReached(ClockTimer *timer);
    void probeAnswered();
    void end(Outcome outcome, const QString &lineReason = {});

    FrameLink &link_;
    ClockTimer *stepTimer_;    // the pause after a step
    ClockTimer *answerTimer_;  // a waiting step's answer
    ClockTimer *giveUpTimer_;  // a run with a give-up time
    std::map<Pace, Timers> handed_;

    Plan plan_;
    State state_ = State::Unanswered;
    quint64 runId_ = 1;
    int index_ = 0;
    int triesLeft_ = 0;
    int attempt_ = 0;
    int retries_ = 0;
    int progressVal_ = 0;
    int lastPauseMs_ = -1;
    FieldSet sent_;
    FieldSet done_;
};

}  // namespace kx51::exchange

Q_DECLARE_METATYPE(kx51::exchange::Engine::Result)
