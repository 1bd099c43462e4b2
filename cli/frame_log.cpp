#include "cli/frame_log.h"

#include <QDateTime>

namespace kx51::cli {

FrameLog::FrameLog(const QString &path) : file_(path)
{
    // The traffic of a line (phone numbers, alarm texts) is the user's alone.
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, ownerOnly))
        error_ = file_.errorString();
    else
        file_.setPermissions(ownerOnly);
}

void FrameLog::note(const QString &text)
{
    QString oneLine = text;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line(QStringLiteral("# ") + oneLine);
}

void FrameLog::frame(bool sent, const QByteArray &bytes)
{
    line(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
         (sent ? QStringLiteral(" tx ") + mask_.sentHex(bytes) : QStringLiteral(" rx ") + mask_.receivedHex(bytes)));
}

void FrameLog::line(const QString &text)
{
    if (!file_.isOpen())
        return;
    file_.write((text + QLatin1Char('\n')).toUtf8());
    file_.flush();
}

}  // namespace kx51::cli
