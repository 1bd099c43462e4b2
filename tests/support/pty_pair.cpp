/*
 * Wraps a raw-mode pseudo-terminal. The constructor opens both ends, keeps the slave fd open and
 * makes the master non-blocking. write and read run the Qt event loop while they wait, so code
 * under test in the same process can move the bytes. hangUp closes both ends early, and the
 * destructor closes whatever is still open. longLinkTo builds a symbolic link whose path has an
 * exact length.
 */
#include "pty_pair.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace kx51::test {

PtyPair::PtyPair()
{
    int slave = -1;
    char name[256] = {};
    termios raw{};
    // cfmakeraw turns off echo, line editing and character translation, and openpty applies this
    // to the slave at once.
    cfmakeraw(&raw);
    if (::openpty(&master_, &slave, name, &raw, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    slavePath_ = QString::fromLocal8Bit(name);
    slaveKeep_ = slave;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Neither side is handed on to programs the test starts.
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slaveKeep_, F_SETFD, FD_CLOEXEC);
}

PtyPair::~PtyPair()
{
    if (master_ >= 0)
        ::close(master_);
    if (slaveKeep_ >= 0)
        ::close(slaveKeep_);
}

void PtyPair::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, bytes.size() - done);
        if (n > 0) {
            // A partial write moves `done` on, and the loop writes the rest.
            done += n;
        } else if (n < 0 && errno == EAGAIN) {
            // The slave side drains only when the event loop runs.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        } else {
            // Any other result, including a 0 return, throws, since looping on it would never end.
            throw std::runtime_error("pty write failed");
        }
    }
}

QByteArray PtyPair::read(int timeoutMs, int quietMs)
{
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    // This stays -1 until the first byte arrives, and it decides which of the two stop rules
    // applies.
    qint64 lastByte = -1;
    for (;;) {
        // Events run before each read, so a sender in this process can reach the pty.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        char buf[4096];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            got.append(buf, n);
            lastByte = clock.elapsed();
            continue;
        }
        // With the defaults 1000 and 20, bytes arriving at 300 ms end the wait at about 320 ms if
        // nothing more comes. No bytes at all end it at 1000 ms with an empty result.
        if (lastByte >= 0 && clock.elapsed() - lastByte >= quietMs)
            break;
        if (lastByte < 0 && clock.elapsed() >= timeoutMs)
            break;
        pollfd p{master_, POLLIN, 0};
        ::poll(&p, 1, 1);
    }
    return got;
}

QString longLinkTo(const QString &folder, const QString &target, int length)
{
    QString path = folder;
    // Folders of 100 characters are added while more than 110 characters remain. For example,
    // length 300 from a 20-character folder gives 121, then 222, then a 77-character link name.
    while (length - path.size() > 110)
        path += QLatin1Char('/') + QString(100, QLatin1Char('d'));
    if (!QDir().mkpath(path))
        return {};
    path += QLatin1Char('/');
    path += QString(length - path.size(), QLatin1Char('l'));
    return QFile::link(target, path) ? path : QString();
}

void PtyPair::hangUp()
{
    // Each fd is set to -1, so the destructor does not close it a second time.
    if (slaveKeep_ >= 0) {
        ::close(slaveKeep_);
        slaveKeep_ = -1;
    }
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

}  // namespace kx51::test
