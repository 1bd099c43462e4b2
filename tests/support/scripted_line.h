// A line to a module that the test scripts, on a fake clock: it records
// every frame written with the clock's time, and delivers bytes now or
// after some milliseconds of the clock ("answer this frame 30 ms later",
// "cut it here"). Like the real lines, it is lost once, with lost() queued,
// never inside write().
#pragma once

#include "core/link/line.h"
#include "fake_clock.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <optional>

namespace kx51::test {

class ScriptedLine : public Line {
    Q_OBJECT
public:
    explicit ScriptedLine(FakeClock &clock, QObject *parent = nullptr);

    bool isOpen() const override { return open_; }
    QString name() const override { return QStringLiteral("scripted"); }
    bool write(const QByteArray &bytes) override;
    qint64 read(char *into, qint64 max) override;
    void close() override { open_ = false; }

    struct Written {
        qint64 atMs;
        QByteArray frame;
    };
    const QList<Written> &written() const { return written_; }
    QList<QByteArray> frames() const;
    QList<qint64> sentAt() const;

    // Called with every frame that leaves whole, after it is recorded:
    // the test's module, which may answer it with deliverAfter().
    void onWrite(std::function<void(const QByteArray &frame)> module) { module_ = std::move(module); }

    // Bytes arrive now: readyRead() at once.
    void deliver(const QByteArray &bytes);
    // Bytes arrive when the clock has moved on by ms.
    void deliverAfter(int ms, const QByteArray &bytes);

    // The line goes away now: closed, and lost(reason) queued, once.
    void lose(const QString &reason);
    // The next write takes nothing: it returns false and the line is lost
    // with the reason given.
    void failNextWrite(const QString &reason);

private:
    FakeClock &clock_;
    bool open_ = true;
    bool lost_ = false;
    std::optional<QString> failNext_;  // the reason the next write is lost with
    QByteArray waiting_;
    QList<Written> written_;
    std::function<void(const QByteArray &)> module_;
};

}  // namespace kx51::test
