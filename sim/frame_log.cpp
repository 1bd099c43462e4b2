#include "sim/frame_log.h"

#include <cstring>
#include <sys/stat.h>

namespace kx51::sim {

bool FrameLog::open(const QString &path, QString &error)
{
    file_.setFileName(path);
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text, ownerOnly)) {
        error = file_.errorString();
        return false;
    }
    // A file that was there before is tightened as well; a terminal or a
    // pipe named as the log is left as it is.
    struct stat st{};
    if (::fstat(file_.handle(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0077) != 0
        && ::fchmod(file_.handle(), S_IRUSR | S_IWUSR) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        file_.close();
        return false;
    }
    return true;
}

void FrameLog::write(qint64 sinceStartNs, const char *direction, QByteArrayView bytes)
{
    if (!file_.isOpen())
        return;
    // What the tool sent (a request, or junk) and what it received.
    const QString hex = std::strcmp(direction, "tx") == 0 ? mask_.receivedHex(bytes) : mask_.sentHex(bytes);
    const QByteArray line = QByteArray::number(sinceStartNs / 1e6, 'f', 3) + ' ' + direction + ' ' + hex.toLatin1() + '\n';
    file_.write(line);
    file_.flush();
}

void FrameLog::note(qint64 sinceStartNs, const char *kind, const QString &text)
{
    if (!file_.isOpen())
        return;
    file_.write(QByteArray::number(sinceStartNs / 1e6, 'f', 3) + ' ' + kind + ' ' + text.toUtf8() + '\n');
    file_.flush();
}

}  // namespace kx51::sim
