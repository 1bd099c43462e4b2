#include "cli/frame_log.h"

#include "core/protocol/frame_text.h"

#include <QDateTime>

namespace kx51::cli {

FrameLog::FrameLog(const QString &path) : file_(path)
{
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        error_ = file_.errorString();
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
         (sent ? QStringLiteral(" tx ") : QStringLiteral(" rx ")) + maskedHex(bytes));
}

void FrameLog::line(const QString &text)
{
    if (!file_.isOpen())
        return;
    file_.write((text + QLatin1Char('\n')).toUtf8());
    file_.flush();
}

}  // namespace kx51::cli
