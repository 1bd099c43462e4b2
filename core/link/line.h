// A line to the module: whatever carries the frames' bytes both ways (a
// serial port, a TCP connection, a Telnet connection that sets the far
// port's line). Opening is each kind's own business; once open, every kind
// behaves alike:
//
// - bytes arrive in order, on the thread that owns the object, announced
//   by readyRead();
// - write() hands a whole frame over at once and says whether it left
//   whole;
// - the first failure after opening closes the line and is reported once
//   by lost(), always as a queued event, never inside write(): a send can
//   be the first to meet a dead line, and whoever sent must not find the
//   world changed under it before write() has returned false.
#pragma once

#include <QObject>
#include <QString>

namespace kx51 {

class Line : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isOpen() const = 0;
    // What the user named: a device path, or an address.
    virtual QString name() const = 0;
    // True only when every byte was taken and the line is still alive
    // afterwards: the frame left whole.
    virtual bool write(const QByteArray &bytes) = 0;
    virtual qint64 read(char *into, qint64 max) = 0;
    virtual void close() = 0;

signals:
    void readyRead();
    void lost(const QString &reason);

protected:
    // Called on each open, so that a loss queued before it is dropped.
    void countOpen() { ++opens_; }
    // Called once the line is closed: reports the loss as a queued event,
    // unless the line has been opened again by then.
    void reportLostLater(const QString &reason)
    {
        const int opens = opens_;
        QMetaObject::invokeMethod(
            this,
            [this, reason, opens] {
                if (opens == opens_ && !isOpen())
                    emit lost(reason);
            },
            Qt::QueuedConnection);
    }

private:
    int opens_ = 0;
};

}  // namespace kx51
