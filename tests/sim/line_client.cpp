/*
 * Opens the simulator's terminal in raw mode at 9600 baud and exchanges frames with it: send()
 * writes a whole request and records when it finished, and receive() collects bytes until the line
 * falls quiet, stamping every byte with the time of its read. Each burst also carries the last
 * send time, so tests can measure both the delay to the first byte and the spread of an answer.
 */
#include "line_client.h"

#include "core/protocol/codes.h"
#include "core/protocol/codec.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace kx51::test {

qint64 nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Monotonic nanoseconds: only differences between two calls mean anything.
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

QList<QByteArray> everyQuery()
{
    QList<QByteArray> all;
    for (Cmd c : {Cmd::PWS, Cmd::Alarm, Cmd::MsgV, Cmd::OpenChSend, Cmd::WndCft, Cmd::SoftVer, Cmd::IORead, Cmd::TimeDelayRead})
        all.append(codec::queryFrame(c));
    all.append(codec::queryFrame(Cmd::ADRead));
    for (int slot = 1; slot <= PhoneCount; ++slot)
        all.append(codec::queryFrame(Cmd::TelNum, slot - 1));
    for (int c = 0; c < ChannelCount; ++c) {
        all.append(codec::queryFrame(Cmd::AlarmMsg, c));
        all.append(codec::queryFrame(Cmd::MsgSend, c));
    }
    return all;
}

QByteArray answer(quint8 cmd, const char *payloadHex)
{
    // Spaces are stripped before decoding, so "03 0A" becomes the two bytes 0x03 0x0A after the
    // head, command and OpQuery byte.
    return QByteArray(reinterpret_cast<const char *>(FrameHead.data()), FrameHead.size()) + char(cmd) +
           char(OpQuery) + QByteArray::fromHex(QByteArray(payloadHex).replace(' ', ""));
}

LineClient::LineClient(const QString &path)
{
    // Non-blocking: send() has to poll for room and read() never stalls. On failure fd_ stays
    // negative, which isOpen() reports.
    fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return;
    termios raw{};
    ::tcgetattr(fd_, &raw);
    cfmakeraw(&raw);
    cfsetspeed(&raw, B9600);
    ::tcsetattr(fd_, TCSANOW, &raw);
}

LineClient::~LineClient()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void LineClient::send(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.constData() + done, bytes.size() - done);
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 10);
        } else {
            // A zero-byte write or any error other than EAGAIN gives up; sentNs_ then keeps the
            // time of the previous complete send.
            return;
        }
    }
    sentNs_ = nowNs();
}

LineClient::Burst LineClient::receive(int firstByteMs, int quietMs)
{
    Burst burst;
    burst.sentNs = sentNs_;
    const qint64 startNs = nowNs();
    for (;;) {
        // Before the first byte the wait counts from the call; after it, from the latest read, so
        // a steady trickle keeps the burst open.
        const qint64 waitedMs = burst.bytes.isEmpty() ? (nowNs() - startNs) / 1'000'000
                                                      : (nowNs() - burst.arrivalsNs.last()) / 1'000'000;
        const int limitMs = burst.bytes.isEmpty() ? firstByteMs : quietMs;
        if (waitedMs >= limitMs)
            return burst;
        pollfd p{fd_, POLLIN, 0};
        // A time-out or interrupted poll loops back to the elapsed-time check, which decides
        // whether the burst is over.
        if (::poll(&p, 1, int(limitMs - waitedMs)) <= 0)
            continue;
        char buffer[512];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        const qint64 at = nowNs();
        // All bytes of one read share a stamp, so the number of distinct stamps is the number of
        // reads.
        for (ssize_t i = 0; i < n; ++i)
            burst.arrivalsNs.append(at);
        if (n > 0)
            burst.bytes.append(buffer, n);
    }
}

QByteArray LineClient::ask(const QByteArray &request, int firstByteMs)
{
    send(request);
    return receive(firstByteMs).bytes;
}

}  // namespace kx51::test
