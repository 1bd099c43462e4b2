// The exchange engine: runs one plan at a time on a frame link, as an
// explicit state machine.
//
//   Idle -> Sending -> Waiting (for an answer) -> Pausing (step timer) -> ...
//   -> Idle, with the run's outcome: Done, GaveUp, LineLost or Cancelled.
//
// Every run has an id. Every timer tick, and every return from a signal
// whose receiver may wait on the user (a message box runs the event loop),
// checks that its run is still the current one, so a run that a lost line,
// a cancel or a give-up has ended never sends again. A lost line is taken
// from the line's queued lost() signal, or from a send that did not leave
// whole.
//
// The engine also checks and dispatches every gathered frame (Uart_Rec):
// a frame is an answer when it has the head, op code 3 and its command's
// whole length; every answer is handed to the receivers of answered(),
// whatever runs, and then moves the run on when its step waits for it.
#pragma once

#include "core/exchange/plan.h"
#include "core/link/frame_link.h"

#include <QObject>
#include <QTimer>

namespace kx51::exchange {

class Engine : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Sending, Waiting, Pausing, Telling };
    enum class Outcome { Done, GaveUp, LineLost, Cancelled };

    struct Result {
        Outcome outcome = Outcome::Done;
        FieldSet sent;      // fields whose requests left whole
        FieldSet done;      // fields whose steps completed (answered, sent, or nothing to send)
        FieldSet notSent;   // fields the plan carries whose requests never left
        int failedStep = -1;  // index of the step the run ended in, unless Done
        int retries = 0;      // sends repeated after a time-out
    };

    // The engine's timers are made children of timerOwner when one is
    // given (the window that owns the line), else of the engine.
    explicit Engine(FrameLink &link, QObject *timerOwner = nullptr, QObject *parent = nullptr);

    // 0 until a module has answered the connection probe; a frame with
    // command 3 while it is 0 completes the handshake instead of being
    // applied. A front end without a handshake sets it to 1.
    quint8 ConnFlag = 0;

    QTimer *Timer7;  // answer time-out of a step that waits, 1600 ms
    QTimer *Timer8;  // query steps, 5 ms
    QTimer *Timer9;  // write steps, 500 ms before the first
    QTimer *Timer2;  // phone-book steps, 500 ms before the first
    QTimer *Timer3;  // the 1000 ms lock after a factory reset
    QTimer *Timer4;  // the 200 ms lock after the other service buttons

    // Starts a plan; false (and nothing sent) while another run is under
    // way. The first step runs at once, inside this call.
    bool start(const Plan &plan);
    // Ends the run in progress as Cancelled.
    void cancel();

    bool busy() const { return state_ != State::Idle; }
    State state() const { return state_; }
    quint64 runId() const { return runId_; }
    const Plan &plan() const { return plan_; }
    int stepIndex() const { return index_; }
    int StepNo() const;      // the current step's number, 0 when idle
    int TriesLeft() const { return triesLeft_; }

    // A gathered frame: completes the handshake, or is an answer, or is dropped.
    void Uart_Rec(const QByteArray &frame);

signals:
    // A run begins; its first step follows inside start().
    void started(const kx51::exchange::Plan &plan);
    void handshakeAnswered();
    // A step begins (again, for a send repeated after a time-out), before
    // anything of it happens.
    void stepStarted(int index);
    void answered(const QByteArray &answer);
    void progress(int value);
    void progressClosed();
    void notice(const kx51::exchange::Notice &notice);
    void stepDone(int index);
    void finished(const kx51::exchange::Engine::Result &result);

private:
    QTimer *makeTimer(QObject *owner, const char *name, int intervalMs);
    QTimer *stepTimer() const;
    bool awaits(const Step &step, const QByteArray &answer) const;
    void runStep();
    void completeStep();
    void pause(std::optional<int> ms);
    void stepTick();
    void answerTimeout();
    void end(Outcome outcome);

    FrameLink &link_;
    Plan plan_;
    State state_ = State::Idle;
    quint64 runId_ = 1;
    int index_ = 0;
    int attempt_ = 0;
    int triesLeft_ = 3;
    int retries_ = 0;
    bool retrying_ = false;
    int progressVal_ = 0;
    FieldSet sent_;
    FieldSet done_;
};

}  // namespace kx51::exchange

Q_DECLARE_METATYPE(kx51::exchange::Engine::Result)
