#include "core/link/clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace kx51 {

namespace {

// A QTimer behind the clock's timer interface. The QTimer carries the name,
// so whoever looks for a timer by name among a window's children finds a
// QTimer.
class SystemTimer final : public ClockTimer {
public:
    SystemTimer(QObject *parent, const QString &name, int intervalMs) : ClockTimer(parent), timer_(new QTimer(this))
    {
        timer_->setObjectName(name);
        timer_->setInterval(intervalMs);
        timer_->setTimerType(Qt::PreciseTimer);
        connect(timer_, &QTimer::timeout, this, &ClockTimer::timeout);
    }

    void start() override { timer_->start(); }
    void start(int intervalMs) override { timer_->start(intervalMs); }
    void stop() override { timer_->stop(); }
    bool isActive() const override { return timer_->isActive(); }
    int interval() const override { return timer_->interval(); }
    void setInterval(int intervalMs) override { timer_->setInterval(intervalMs); }

private:
    QTimer *timer_;
};

class SystemClock final : public Clock {
public:
    SystemClock() { started_.start(); }
    qint64 nowMs() const override { return started_.elapsed(); }
    ClockTimer *makeTimer(QObject *parent, const QString &name, int intervalMs) override
    {
        return new SystemTimer(parent, name, intervalMs);
    }

private:
    QElapsedTimer started_;
};

}  // namespace

Clock &systemClock()
{
    static SystemClock clock;
    return clock;
}

}  // namespace kx51
