#include "cli/frame_log.h"

#include <QDateTime>

#include <algorithm>

namespace kx51::cli {

namespace {

// "yyyy-MM-dd HH:mm:ss.zzz" in local time. The date and time to the second
// are worked out once a second: a fleet logs a hundred thousand frames, and
// each local time asks the system's time zone again.
QByteArray timestamp()
{
    static qint64 second = -1;
    static QByteArray upToSecond;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    if (ms / 1000 != second) {
        second = ms / 1000;
        upToSecond = QDateTime::fromMSecsSinceEpoch(second * 1000).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.")).toLatin1();
    }
    return upToSecond + QByteArray::number(ms % 1000 + 1000).sliced(1);
}

}  // namespace

FrameLog::FrameLog(const QString &path) : file_(path)
{
    // The traffic of a line (phone numbers, alarm texts) is the user's alone.
    // Every line goes out at once: unbuffered, a thousand logs hold no
    // buffer each.
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered, ownerOnly))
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
    line(QLatin1String(timestamp()) + QLatin1Char(' ') + QLatin1String(direction) + QLatin1Char(' ') + hex);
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
}

}  // namespace kx51::cli
