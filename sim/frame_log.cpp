#include "sim/frame_log.h"

namespace kx51::sim {

bool FrameLog::open(const QString &path, QString &error)
{
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        error = file_.errorString();
        return false;
    }
    return true;
}

void FrameLog::write(qint64 sinceStartNs, const char *direction, QByteArrayView bytes)
{
    if (!file_.isOpen())
        return;
    const QByteArray line = QByteArray::number(sinceStartNs / 1e6, 'f', 3) + ' ' + direction + ' ' +
                            bytes.toByteArray().toHex(' ').toUpper() + '\n';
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
