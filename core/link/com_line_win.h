// The serial line to the module on Windows: a COM port through the Win32
// communications API, opened with the module's fixed settings (9600 8N1, no
// flow control; DTR and RTS left low: the module has no handshake lines), and
// claimed against a second open by another of our programs. Lines
// are opened through LineOpener, which makes this one in place of the Linux
// SerialLine.
//
// A read of one byte is overlapped and always pending while the port is
// open; its event, watched on the owning thread, takes that byte and every
// one waiting behind it, and makes readyRead(). A write waits, bounded by
// the frame's time on the line, until the port has taken the whole frame.
// After opening, the first real error closes the port at once and is
// reported once by lost(), queued.
#pragma once

#include "core/link/line.h"
#include "core/link/line_failure.h"
#include "core/link/line_profile.h"
#include "core/link/port_text.h"

#include <QByteArray>
#include <QString>

#include <windows.h>

class QWinEventNotifier;

namespace kx51 {

class ComLine : public Line {
    Q_OBJECT
public:
    explicit ComLine(QObject *parent = nullptr);
    ~ComLine() override;

    // `path`: a port name ("COM3", any case) or a device path ("\\.\COM12").
    LineFailure open(const QString &path, const LineProfile &profile = {});
    void close() override;
    bool isOpen() const override { return open_; }
    QString name() const override { return path_; }

    bool write(const QByteArray &bytes) override;
    qint64 read(char *into, qint64 max) override;

private:
    void startRead();
    void onReadDone();
    bool takeWaiting();
    void fail(text::PortFault fault, DWORD error);

    QString path_;  // as the user named it
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    HANDLE claim_ = nullptr;  // the port's claim among our programs
    OVERLAPPED reading_{};   // the pending read of one byte
    OVERLAPPED draining_{};  // taking the bytes waiting behind it
    OVERLAPPED writing_{};
    QWinEventNotifier *readDone_ = nullptr;
    bool readPending_ = false;
    char readBuffer_[4096];  // the pending read's, until it completes
    QByteArray inbox_;
    bool open_ = false;
};

// The name CreateFileW opens for a port the user named: "COM3" as
// "\\.\COM3" (the only form that reaches COM10 and above); anything else as
// given.
QString comDeviceName(const QString &path);

// Sorts a failed CreateFileW by the Win32 error it gave.
LineFailure classifyComOpenFailure(const QString &path, DWORD error);

}  // namespace kx51
