// "Now" and timers, as the frame link and the exchange engine see them. Each
// is given a clock: the system's, whose timers are precise QTimers, or a
// test's, whose time moves only when the test says.
#pragma once

#include <QObject>
#include <QString>

namespace kx51 {

// A timer on a clock. Started, it fires timeout() every interval until it is
// stopped; start() again restarts the count. Like QTimer's, without the rest.
class ClockTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // With the interval it holds.
    virtual void start() = 0;
    // With a new interval, which it keeps.
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;
    virtual void setInterval(int intervalMs) = 0;

signals:
    void timeout();
};

class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds on a monotonic count; only differences mean anything.
    virtual qint64 nowMs() const = 0;
    // A stopped timer, owned by parent. The name says what it does, or is
    // the one a window's contract finds it by; the system clock gives it to
    // the QTimer underneath.
    virtual ClockTimer *makeTimer(QObject *parent, const QString &name, int intervalMs) = 0;
};

// The system's clock. A coarse timer may fire up to 5% early or late; these
// are precise, so a pause of 100 ms is 100 ms.
Clock &systemClock();

}  // namespace kx51
