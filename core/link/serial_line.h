// The serial line to the module: one port opened by its device path with the
// module's fixed settings (9600 8N1, no flow control). Bytes arrive in order
// on the thread that owns the object.
//
// After a successful open, the first real error (an unplugged adapter, a pty
// whose other end closed) closes the port at once and is reported once by
// lost(). Left open, such a port keeps failing every read at full speed.
//
// lost() always arrives as a queued event, never inside write(): a send can
// be the first to meet a dead port, and whoever sent must not find the
// world changed under it before write() has returned false.
#pragma once

#include <QObject>
#include <QSerialPort>
#include <QString>

namespace kx51 {

enum class OpenFailure {
    None,
    Busy,              // held by another program
    NoSuchPort,
    PermissionDenied,  // the user may not open the device
    Other,
};

struct OpenResult {
    OpenFailure failure = OpenFailure::None;
    QString systemText;  // the system's own description of the failure
    bool ok() const { return failure == OpenFailure::None; }
};

class SerialLine : public QObject {
    Q_OBJECT
public:
    explicit SerialLine(QObject *parent = nullptr);

    OpenResult open(const QString &path);
    void close();
    bool isOpen() const;
    QString path() const;

    // Hands the whole block to the port in one write and pushes it to the
    // device at once. True only when every byte was taken and the port is
    // still alive afterwards: the frame left whole.
    bool write(const QByteArray &bytes);
    qint64 read(char *into, qint64 max);
    qint64 bytesAvailable() const;

signals:
    void readyRead();
    void lost(const QString &reason);

private:
    void onError(QSerialPort::SerialPortError error);

    QSerialPort *port_;
    bool open_ = false;
    int opened_ = 0;  // counts opens, so a loss is never reported for a later one
};

// Sorts an open failure by kind from the port's error and the device path.
OpenResult classifyOpenFailure(const QString &path, QSerialPort::SerialPortError error,
                               const QString &systemText);

}  // namespace kx51
