/*
 * On POSIX, provides stop signals read from a signalfd, the --link symlink to the terminal, and
 * owner-only log files. holdStopSignals must run first, since a signal that is not blocked is
 * delivered the usual way and never reaches the descriptor.
 */
#include "sim/sim_platform.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx51::sim {

namespace {

// SIGINT and SIGTERM arrive as a readable descriptor, so the serving loop
// sees them in its poll.
sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

void holdStopSignals()
{
    const sigset_t stop = stopSignals();
    // Blocked before other threads start, so every later thread inherits the mask.
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

qintptr stopSignalHandle(QString &error)
{
    const sigset_t stop = stopSignals();
    const int fd = ::signalfd(-1, &stop, SFD_CLOEXEC);
    if (fd < 0)
        error = QStringLiteral("无法接收停止信号（signalfd：%1）").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return fd;
}

bool makeLink(const QString &linkPath, const QString &target, QString &error)
{
    const QFileInfo existing(linkPath);
    // Checked before exists(), which follows the link: a dangling link left by an earlier run
    // reports as absent but is still replaced.
    if (existing.isSymLink()) {
        QFile::remove(linkPath);
    } else if (existing.exists()) {
        error = QStringLiteral("--link %1：已经存在，且不是符号链接").arg(linkPath);
        return false;
    }
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(linkPath).constData()) != 0) {
        error = QStringLiteral("--link %1：无法建立符号链接（%2）").arg(linkPath, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

void removeLink(const QString &linkPath, const QString &target)
{
    if (QFileInfo(linkPath).symLinkTarget() == QFileInfo(target).absoluteFilePath())
        QFile::remove(linkPath);
}

bool keepLogPrivate(int handle, QString &error)
{
    struct stat st{};
    // Only a regular file with a group or other bit is narrowed. Mode 0644 gives 0644 & 0077 =
    // 044, so it becomes 0600. A failed fstat counts as success.
    if (::fstat(handle, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0077) != 0
        && ::fchmod(handle, S_IRUSR | S_IWUSR) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace kx51::sim
