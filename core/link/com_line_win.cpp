#include "core/link/com_line_win.h"

#include "core/config/system_text_win.h"
#include "core/protocol/frame.h"

#include <QDir>
#include <QRegularExpression>
#include <QWinEventNotifier>
#include <cstring>
#include <optional>

namespace kx51 {

namespace {

// A frame has left when the port has taken it; at 9600 baud with no flow
// control that is its time on the line, and this much more is a port that
// no longer sends.
constexpr int WriteSlackMs = 1000;
constexpr DWORD QueueBytes = 4096;

bool isComName(const QString &name)
{
    static const QRegularExpression com(QRegularExpression::anchoredPattern(QStringLiteral(R"((\\\\\.\\)?COM\d+)")),
                                        QRegularExpression::CaseInsensitiveOption);
    return com.match(name).hasMatch();
}

// The port's claim among the programs of this session, by the device's
// name: Windows' serial drivers refuse a second open of a port, but wine
// and some drivers of virtual ports do not, and two programs on one line
// would split its answers between them.
// Nothing when another holds the claim; a null handle when the system made
// none (the open goes on unclaimed).
std::optional<HANDLE> claimPort(const QString &device)
{
    const QString name = QStringLiteral("Local\\kx51-port-") + device.toUpper().replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The name is the claim: it exists while a handle to it is open, in this
    // process or another (a mutex's ownership would let this very thread
    // claim the port twice), and goes with the last one, even a crashed
    // program's.
    HANDLE claim = ::CreateMutexW(nullptr, FALSE, reinterpret_cast<const wchar_t *>(name.utf16()));
    if (!claim)
        return HANDLE(nullptr);
    if (::GetLastError() != ERROR_ALREADY_EXISTS)
        return claim;
    ::CloseHandle(claim);
    return std::nullopt;
}

void releasePort(HANDLE claim)
{
    if (claim)
        ::CloseHandle(claim);
}

}  // namespace

QString comDeviceName(const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
    if (isComName(native) && !native.startsWith(QLatin1String("\\\\")))
        return QStringLiteral("\\\\.\\") + native;
    return native;
}

LineFailure classifyComOpenFailure(const QString &path, DWORD error)
{
    LineFailure r;
    r.detail = windowsErrorText(error);
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_NAME:
        r.kind = LineFailure::NoSuchPort;
        break;
    case ERROR_SHARING_VIOLATION:
        r.kind = LineFailure::Busy;
        break;
    case ERROR_ACCESS_DENIED:
        // A COM port is opened by one program at a time, and Windows tells
        // the next one "access denied"; any user may open a port no one
        // holds. Another device saying so means it.
        r.kind = isComName(QDir::toNativeSeparators(path)) ? LineFailure::Busy : LineFailure::PermissionDenied;
        break;
    case ERROR_PRIVILEGE_NOT_HELD:
        r.kind = LineFailure::PermissionDenied;
        break;
    default:
        r.kind = LineFailure::Other;
        break;
    }
    return r;
}

ComLine::ComLine(QObject *parent) : Line(parent)
{
    reading_.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    draining_.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    writing_.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    readDone_ = new QWinEventNotifier(reading_.hEvent, this);
    readDone_->setEnabled(false);
    connect(readDone_, &QWinEventNotifier::activated, this, &ComLine::onReadDone);
}

ComLine::~ComLine()
{
    close();
    delete readDone_;
    ::CloseHandle(reading_.hEvent);
    ::CloseHandle(draining_.hEvent);
    ::CloseHandle(writing_.hEvent);
}

LineFailure ComLine::open(const QString &path, const LineProfile &profile)
{
    close();
    path_ = path;
    const QString device = comDeviceName(path);
    // Claimed first: a port another program of ours uses is not touched.
    const std::optional<HANDLE> claimed = claimPort(device);
    if (!claimed)
        return LineFailure{LineFailure::Busy, windowsErrorText(ERROR_ACCESS_DENIED)};
    HANDLE claim = *claimed;
    HANDLE handle = ::CreateFileW(reinterpret_cast<const wchar_t *>(device.utf16()), GENERIC_READ | GENERIC_WRITE, 0,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        releasePort(claim);
        return classifyComOpenFailure(path, error);
    }
    const auto refuse = [handle, claim](LineFailure::Kind kind, DWORD error) {
        ::CloseHandle(handle);
        releasePort(claim);
        return LineFailure{kind, windowsErrorText(error)};
    };
    // A file, a folder or a device that is no serial port has no line
    // settings to read.
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (::GetFileType(handle) != FILE_TYPE_CHAR)
        return refuse(LineFailure::NotASerialPort, ERROR_INVALID_FUNCTION);
    if (!::GetCommState(handle, &dcb))
        return refuse(LineFailure::NotASerialPort, ::GetLastError());
    ::SetupComm(handle, QueueBytes, QueueBytes);
    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = profile.flowControl;
    dcb.fRtsControl = profile.flowControl ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_DISABLE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;  // an error would otherwise stop every read until cleared
    if (!::SetCommState(handle, &dcb))
        return refuse(LineFailure::Other, ::GetLastError());
    // No time-outs: a read of one byte ends when one has arrived, and one
    // of the bytes waiting ends at once. (The documented "return what has
    // arrived" time-outs, MAXDWORD, MAXDWORD and a constant, wait out the
    // constant under wine with bytes waiting.)
    COMMTIMEOUTS timeouts{};
    if (!::SetCommTimeouts(handle, &timeouts))
        return refuse(LineFailure::Other, ::GetLastError());
    // Bytes from before this open belong to no request of ours.
    ::PurgeComm(handle, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
    handle_ = handle;
    claim_ = claim;
    open_ = true;
    countOpen();
    readDone_->setEnabled(true);
    startRead();
    return {};
}

void ComLine::close()
{
    open_ = false;
    readDone_->setEnabled(false);
    if (handle_ != INVALID_HANDLE_VALUE) {
        // The pending read owns its buffer until the system has given it up.
        if (readPending_) {
            DWORD ignored = 0;
            ::CancelIoEx(handle_, &reading_);
            ::GetOverlappedResult(handle_, &reading_, &ignored, TRUE);
        }
        ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }
    releasePort(claim_);
    claim_ = nullptr;
    readPending_ = false;
    inbox_.clear();
}

void ComLine::startRead()
{
    // One byte: the read ends as soon as one has arrived. ReadFile resets
    // the event itself as it starts.
    readPending_ = true;
    if (!::ReadFile(handle_, readBuffer_, 1, nullptr, &reading_)) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_IO_PENDING) {
            readPending_ = false;
            fail(text::PortFault::ReadFailed, error);
        }
    }
    // Done at once or later, the event is set and onReadDone takes it.
}

bool ComLine::takeWaiting()
{
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(handle_, &errors, &status)) {
        fail(text::PortFault::Gone, ::GetLastError());
        return false;
    }
    DWORD waiting = qMin<DWORD>(status.cbInQue, sizeof readBuffer_);
    if (waiting == 0)
        return true;
    // As many as are waiting: this read does not wait.
    DWORD got = 0;
    if (!::ReadFile(handle_, readBuffer_, waiting, nullptr, &draining_) && ::GetLastError() != ERROR_IO_PENDING) {
        fail(text::PortFault::ReadFailed, ::GetLastError());
        return false;
    }
    if (!::GetOverlappedResult(handle_, &draining_, &got, TRUE)) {
        fail(text::PortFault::ReadFailed, ::GetLastError());
        return false;
    }
    inbox_.append(readBuffer_, qsizetype(got));
    return true;
}

void ComLine::onReadDone()
{
    if (!open_ || !readPending_)
        return;
    DWORD got = 0;
    if (!::GetOverlappedResult(handle_, &reading_, &got, FALSE)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_IO_INCOMPLETE)
            return;
        readPending_ = false;
        fail(text::PortFault::ReadFailed, error);
        return;
    }
    readPending_ = false;
    // With no time-outs a read ends empty only when the device has stopped
    // working (a pseudo-terminal whose other end has closed).
    if (got == 0) {
        fail(text::PortFault::Gone, ERROR_DEVICE_NOT_CONNECTED);
        return;
    }
    inbox_.append(readBuffer_, qsizetype(got));
    if (!takeWaiting())
        return;
    startRead();
    if (open_)
        emit readyRead();
}

qint64 ComLine::read(char *into, qint64 max)
{
    const qint64 n = qMin<qint64>(max, inbox_.size());
    if (n <= 0)
        return 0;
    std::memcpy(into, inbox_.constData(), size_t(n));
    inbox_.remove(0, n);
    return n;
}

bool ComLine::write(const QByteArray &bytes)
{
    if (!open_)
        return false;
    if (bytes.isEmpty())
        return true;
    DWORD written = 0;
    if (!::WriteFile(handle_, bytes.constData(), DWORD(bytes.size()), nullptr, &writing_)) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_IO_PENDING) {
            fail(text::PortFault::WriteFailed, error);
            return false;
        }
        const DWORD limitMs = DWORD(bytes.size() * BitsPerByte * 1000 / LineBaud + WriteSlackMs);
        if (::WaitForSingleObject(writing_.hEvent, limitMs) != WAIT_OBJECT_0) {
            ::CancelIoEx(handle_, &writing_);
            ::GetOverlappedResult(handle_, &writing_, &written, TRUE);
            fail(text::PortFault::WriteFailed, ERROR_TIMEOUT);
            return false;
        }
    }
    if (!::GetOverlappedResult(handle_, &writing_, &written, TRUE)) {
        fail(text::PortFault::WriteFailed, ::GetLastError());
        return false;
    }
    if (written != DWORD(bytes.size())) {
        fail(text::PortFault::WriteFailed, ERROR_WRITE_FAULT);
        return false;
    }
    return open_;
}

void ComLine::fail(text::PortFault fault, DWORD error)
{
    if (!open_)
        return;
    const QString reason = text::lineFailure(fault, windowsErrorText(error));
    close();
    reportLostLater(reason);
}

}  // namespace kx51
