/*
 * Implements the scripted line. write() records each frame with the fake clock's time and hands it
 * to the test's module callback. deliver() queues bytes that read() then drains, and lose() closes
 * the line and posts lost() through the event queue. A reason left by failNextWrite() makes the
 * next write lose the line instead of recording the frame.
 */
#include "scripted_line.h"

#include <cstring>

namespace kx51::test {

ScriptedLine::ScriptedLine(FakeClock &clock, QObject *parent) : Line(parent), clock_(clock) {}

bool ScriptedLine::write(const QByteArray &bytes)
{
    if (!open_)
        return false;
    if (failNext_) {
        // std::exchange clears the pending reason before lose() runs, so only this one write
        // fails, and lost() arrives later from the queue.
        lose(*std::exchange(failNext_, std::nullopt));
        return false;
    }
    written_.append({clock_.nowMs(), bytes});
    if (module_)
        module_(bytes);
    return true;
}

qint64 ScriptedLine::read(char *into, qint64 max)
{
    // Copies at most what is waiting; with nothing waiting it copies zero bytes and returns 0.
    const qint64 n = std::min<qint64>(max, waiting_.size());
    std::memcpy(into, waiting_.constData(), size_t(n));
    waiting_.remove(0, n);
    return n;
}

QList<QByteArray> ScriptedLine::frames() const
{
    QList<QByteArray> out;
    for (const Written &w : written_)
        out << w.frame;
    return out;
}

QList<qint64> ScriptedLine::sentAt() const
{
    QList<qint64> out;
    for (const Written &w : written_)
        out << w.atMs;
    return out;
}

void ScriptedLine::deliver(const QByteArray &bytes)
{
    if (!open_)
        return;
    waiting_ += bytes;
    emit readyRead();
}

void ScriptedLine::deliverAfter(int ms, const QByteArray &bytes)
{
    ClockTimer *timer = clock_.makeTimer(this, QStringLiteral("delivery"), ms);
    // On its first timeout the timer stops and schedules its own deletion, so each call delivers
    // its bytes once.
    connect(timer, &ClockTimer::timeout, this, [this, timer, bytes] {
        timer->stop();
        timer->deleteLater();
        deliver(bytes);
    });
    timer->start();
}

void ScriptedLine::lose(const QString &reason)
{
    // After an earlier loss, or after close(), nothing more is emitted.
    if (lost_ || !open_)
        return;
    lost_ = true;
    open_ = false;
    QMetaObject::invokeMethod(this, [this, reason] { emit lost(reason); }, Qt::QueuedConnection);
}

void ScriptedLine::failNextWrite(const QString &reason) { failNext_ = reason; }

}  // namespace kx51::test
