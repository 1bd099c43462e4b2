// A clock whose time moves only when the test advances it: timers fire in
// the order they fall due, at their exact times, and a run of the exchange
// engine takes as long as the test likes in real time (microseconds).
#pragma once

#include "core/link/clock.h"

#include <QList>
#include <QPointer>

namespace kx51::test {

class FakeTimer;

class FakeClock : public Clock {
public:
    qint64 nowMs() const override { return now_; }
    ClockTimer *makeTimer(QObject *parent, const QString &name, int intervalMs) override;

    // Moves time on by ms. Every timer that falls due on the way fires at
    // its own time, earliest first (started first at equal times); one
    // started or restarted by a timeout fires within the same advance when
    // it falls due. Events posted meanwhile (a line's queued lost()) are
    // delivered before each timer fires and at the end, as an event loop
    // would between two ticks.
    void advance(qint64 ms);

private:
    friend class FakeTimer;
    FakeTimer *nextDue(qint64 until) const;

    qint64 now_ = 0;
    quint64 starts_ = 0;  // orders timers that fall due together
    QList<QPointer<FakeTimer>> timers_;
};

class FakeTimer final : public ClockTimer {
public:
    FakeTimer(FakeClock &clock, QObject *parent, int intervalMs);

    void start() override;
    void start(int intervalMs) override;
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }
    int interval() const override { return interval_; }
    void setInterval(int intervalMs) override { interval_ = intervalMs; }

private:
    friend class FakeClock;

    FakeClock &clock_;
    int interval_;
    bool active_ = false;
    qint64 dueMs_ = 0;
    quint64 order_ = 0;
};

}  // namespace kx51::test
