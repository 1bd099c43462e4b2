#include "core/link/serial_line.h"

#include "core/link/port_text.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace kx51 {

namespace {
text::PortFault faultOf(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::ResourceError: return text::PortFault::Gone;
    case QSerialPort::ReadError: return text::PortFault::ReadFailed;
    case QSerialPort::WriteError: return text::PortFault::WriteFailed;
    case QSerialPort::PermissionError: return text::PortFault::NoPermission;
    default: return text::PortFault::Other;
    }
}
}  // namespace

SerialLine::SerialLine(QObject *parent) : Line(parent), port_(new QSerialPort(this))
{
    connect(port_, &QSerialPort::readyRead, this, &SerialLine::readyRead);
    connect(port_, &QSerialPort::errorOccurred, this, &SerialLine::onError);
}

LineFailure SerialLine::open(const QString &path, const LineProfile &profile)
{
    close();
    path_ = path;
    // Locked by what the path leads to: the port layer names its lock file
    // after the path it is given, and TIOCEXCL does not bind root, so a
    // second path to a held device (a link, "/dev/pts//1") would open it
    // again and split its answers between two readers. Messages keep the
    // user's own name for the port.
    const QString device = QFileInfo(path).canonicalFilePath();
    port_->setPortName(device.isEmpty() ? path : device);
    port_->setBaudRate(QSerialPort::Baud9600);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(profile.flowControl ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite)) {
        const LineFailure failure = classifyOpenFailure(path, port_->error(), port_->errorString());
        port_->clearError();
        return failure;
    }
    open_ = true;
    countOpen();
    return {};
}

void SerialLine::close()
{
    open_ = false;
    if (port_->isOpen())
        port_->close();
    port_->clearError();
}

bool SerialLine::isOpen() const { return open_; }

QString SerialLine::path() const { return path_; }

bool SerialLine::write(const QByteArray &bytes)
{
    if (!open_)
        return false;
    // The port would otherwise hand the bytes to the device only on the next
    // turn of the event loop; a frame leaves now.
    const bool taken = port_->write(bytes) == bytes.size();
    port_->flush();
    return taken && open_;
}

qint64 SerialLine::read(char *into, qint64 max) { return open_ ? port_->read(into, max) : 0; }

qint64 SerialLine::bytesAvailable() const { return open_ ? port_->bytesAvailable() : 0; }

void SerialLine::onError(QSerialPort::SerialPortError error)
{
    if (!open_ || error == QSerialPort::NoError || error == QSerialPort::TimeoutError)
        return;
    const QString reason = text::lineFailure(faultOf(error), port_->errorString());
    close();
    reportLostLater(reason);
}

namespace {
bool isCharacterDevice(const QByteArray &path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISCHR(st.st_mode);
}
}  // namespace

LineFailure classifyOpenFailure(const QString &path, QSerialPort::SerialPortError error,
                                const QString &systemText)
{
    LineFailure r;
    r.detail = systemText;
    const QByteArray local = QFileInfo(path).absoluteFilePath().toLocal8Bit();
    if (error == QSerialPort::DeviceNotFoundError || !QFileInfo::exists(path)) {
        r.kind = LineFailure::NoSuchPort;
    } else if (error == QSerialPort::PermissionError) {
        // The port layer reports a lock held by another program and a
        // device we may not open alike; the device's access bits tell which.
        const bool mayOpen = ::access(local.constData(), R_OK | W_OK) == 0;
        r.kind = mayOpen ? LineFailure::Busy : LineFailure::PermissionDenied;
    } else if (!isCharacterDevice(local) || systemText == QString::fromLocal8Bit(std::strerror(ENOTTY))) {
        // The port layer's terminal settings fail on anything but a
        // terminal ("Inappropriate ioctl for device").
        r.kind = LineFailure::NotASerialPort;
    } else {
        r.kind = LineFailure::Other;
    }
    return r;
}

}  // namespace kx51
