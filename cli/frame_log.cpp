#include "cli/frame_log.h"

#include <QDateTime>

#include <algorithm>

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

void FrameLog::end(const QString &text)
{
    tellOutOfTurn();
    QString oneLine = text;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line(QStringLiteral("# ") + oneLine, true);
}

void FrameLog::sent(const QByteArray &frame)
{
    tellOutOfTurn();
    framesLeft_ = FramesPerRequest;
    frameLine("tx", mask_.sentHex(frame));
}

void FrameLog::received(const QByteArray &frame, bool awaited)
{
    // The mask sees every frame, logged or not: a password answer may
    // begin in one and end in the next.
    const QList<bool> hidden = mask_.received(frame);
    if (!awaited && framesLeft_ <= 0) {
        ++untoldFrames_;
        untoldBytes_ += frame.size();
        ++outOfTurnFrames_;
        outOfTurnBytes_ += frame.size();
        return;
    }
    framesLeft_ = std::max(framesLeft_ - 1, 0);
    frameLine("rx", SecretMask::hex(frame, hidden));
}

void FrameLog::tellOutOfTurn()
{
    if (untoldFrames_ == 0)
        return;
    line(QStringLiteral("# 未经请求收到 %1 帧（%2 字节），未逐帧记录").arg(untoldFrames_).arg(untoldBytes_));
    untoldFrames_ = 0;
    untoldBytes_ = 0;
}

void FrameLog::frameLine(const char *direction, const QString &hex)
{
    line(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char(' ') +
         QLatin1String(direction) + QLatin1Char(' ') + hex);
}

void FrameLog::line(const QString &text, bool evenWhenFull)
{
    if (!file_.isOpen() || (full_ && !evenWhenFull))
        return;
    QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    if (!evenWhenFull && written_ + bytes.size() > MaxBytes) {
        full_ = true;
        bytes = QStringLiteral("# 日志已达本次运行的上限 %1 MiB，此后不再记录\n").arg(MaxBytes / (1024 * 1024)).toUtf8();
    }
    written_ += bytes.size();
    file_.write(bytes);
    file_.flush();
}

}  // namespace kx51::cli
