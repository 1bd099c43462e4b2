#include "sim/frame_log.h"

#include "sim/sim_platform.h"

#include <cstring>

namespace kx51::sim {

bool FrameLog::open(const QString &path, QString &error)
{
    file_.setFileName(path);
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text, ownerOnly)) {
        error = file_.errorString();
        return false;
    }
    // A file that was there before is tightened as well.
    if (!keepLogPrivate(file_.handle(), error)) {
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
