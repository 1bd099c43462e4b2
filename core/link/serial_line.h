// The serial line to the module: one port opened by its device path with the
// module's fixed settings (9600 8N1, no flow control), locked by the device
// the path resolves to.
//
// After a successful open, the first real error (an unplugged adapter, a pty
// whose other end closed) closes the port at once and is reported once by
// lost(). Left open, such a port keeps failing every read at full speed.
#pragma once

#include "core/link/line.h"

#include <QSerialPort>
#include <QString>

namespace kx51 {

enum class OpenFailure {
    None,
    Busy,              // held by another program
    NoSuchPort,
    PermissionDenied,  // the user may not open the device
    NotASerialPort,    // a file, a folder or a device that is no terminal
    Other,
};

struct OpenResult {
    OpenFailure failure = OpenFailure::None;
    QString systemText;  // the system's own description of the failure
    bool ok() const { return failure == OpenFailure::None; }
};

class SerialLine : public Line {
    Q_OBJECT
public:
    explicit SerialLine(QObject *parent = nullptr);

    OpenResult open(const QString &path);
    void close() override;
    bool isOpen() const override;
    QString path() const;
    QString name() const override { return path(); }

    // Hands the whole block to the port in one write and pushes it to the
    // device at once.
    bool write(const QByteArray &bytes) override;
    qint64 read(char *into, qint64 max) override;
    qint64 bytesAvailable() const;

private:
    void onError(QSerialPort::SerialPortError error);

    QSerialPort *port_;
    QString path_;  // as the user named it
    bool open_ = false;
    int opened_ = 0;  // counts opens, so a loss is never reported for a later one
};

// Sorts an open failure by kind from the port's error and the device path.
OpenResult classifyOpenFailure(const QString &path, QSerialPort::SerialPortError error,
                               const QString &systemText);

}  // namespace kx51
