/*
 * Provides simulated time for tests: makeTimer registers each FakeTimer with its clock, start()
 * gives the timer a due time from the clock's current time and a start order, and advance() fires
 * due timers earliest first, breaking ties by start order.
 */
#include "fake_clock.h"

#include <QCoreApplication>

namespace kx51::test {

ClockTimer *FakeClock::makeTimer(QObject *parent, const QString &name, int intervalMs)
{
    auto *timer = new FakeTimer(*this, parent, intervalMs);
    timer->setObjectName(name);
    timers_.append(timer);
    return timer;
}

FakeTimer *FakeClock::nextDue(qint64 until) const
{
    FakeTimer *next = nullptr;
    for (const QPointer<FakeTimer> &t : timers_) {
        // Skips timers that were destroyed, are stopped, or fall due after until.
        if (!t || !t->active_ || t->dueMs_ > until)
            continue;
        if (!next || t->dueMs_ < next->dueMs_ || (t->dueMs_ == next->dueMs_ && t->order_ < next->order_))
            next = t;
    }
    return next;
}

void FakeClock::advance(qint64 ms)
{
    const qint64 until = now_ + ms;
    QCoreApplication::sendPostedEvents();
    while (FakeTimer *t = nextDue(until)) {
        // A timeout may itself advance the clock (a receiver that waits).
        now_ = std::max(now_, t->dueMs_);
        // Repeating, like a QTimer, until it is stopped.
        t->dueMs_ += std::max(t->interval_, 1);
        t->order_ = ++starts_;
        emit t->timeout();
        QCoreApplication::sendPostedEvents();
    }
    now_ = std::max(now_, until);
    // Drops entries whose timers were destroyed, which QPointer turns to null.
    timers_.removeAll(nullptr);
}

FakeTimer::FakeTimer(FakeClock &clock, QObject *parent, int intervalMs)
    : ClockTimer(parent), clock_(clock), interval_(intervalMs)
{
}

void FakeTimer::start()
{
    active_ = true;
    dueMs_ = clock_.now_ + interval_;
    order_ = ++clock_.starts_;
}

void FakeTimer::start(int intervalMs)
{
    interval_ = intervalMs;
    start();
}

}  // namespace kx51::test
