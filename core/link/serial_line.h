// The serial line to the module on this platform: one port opened by its
// device path with the module's fixed settings (9600 8N1, and the profile's
// flow control: none), locked by the device the path resolves to. Lines are
// opened through LineOpener; only it and the tests of this class make one.
//
// After a successful open, the first real error (an unplugged adapter, a pty
// whose other end closed) closes the port at once and is reported once by
// lost(). Left open, such a port keeps failing every read at full speed.
#pragma once

#include "core/link/line.h"
#include "core/link/line_failure.h"
#include "core/link/line_profile.h"

#include <QSerialPort>
#include <QString>

namespace kx51 {

class SerialLine : public Line {
    Q_OBJECT
public:
    explicit SerialLine(QObject *parent = nullptr);

    LineFailure open(const QString &path, const LineProfile &profile = {});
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
};

// Sorts an open failure by kind from the port's error and the device path.
LineFailure classifyOpenFailure(const QString &path, QSerialPort::SerialPortError error,
                                const QString &systemText);

}  // namespace kx51
