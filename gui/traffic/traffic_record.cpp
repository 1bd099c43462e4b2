/*
 * Records every frame the link sends or ends, stamped with the time it was seen, and turns a kept
 * frame into the window's text line only when asked. Both link signals, connected in the
 * constructor, go through keep(), which appends to a deque, pops the oldest past MaxFrames and
 * counts it, so a frame's number stays the same while it is kept. The password mask is fed each
 * frame in arrival order, and a received frame keeps the mask's per-byte answer with it.
 */
#include "gui/traffic/traffic_record.h"

#include "core/protocol/frame_text.h"

#include <QDateTime>

#include <algorithm>

namespace kx51 {

TrafficRecord::TrafficRecord(FrameLink &link, QObject *parent) : QObject(parent), link_(link)
{
    connect(&link, &FrameLink::frameSent, this, &TrafficRecord::sent);
    connect(&link, &FrameLink::frameEnded, this, &TrafficRecord::received);
}

void TrafficRecord::sent(const QByteArray &frame)
{
    mask_.sent(frame);
    keep({QDateTime::currentMSecsSinceEpoch(), true, FrameLink::FrameEnd::Quiet, 0, frame, {}});
}

void TrafficRecord::received(const QByteArray &frame, FrameLink::FrameEnd end)
{
    QList<bool> hidden = mask_.received(frame);
    if (std::none_of(hidden.cbegin(), hidden.cend(), [](bool h) { return h; }))
        hidden.clear();
    // The quiet time is read from the link when the frame ends, so changing it later leaves
    // earlier lines as they were.
    keep({QDateTime::currentMSecsSinceEpoch(), false, end, link_.quietMs(), frame, std::move(hidden)});
}

void TrafficRecord::keep(Frame &&frame)
{
    frames_.push_back(std::move(frame));
    // Example: the 10001st frame pops frame 0 and dropped_ becomes 1, so the kept numbers run
    // 1..10000 and frame(n) indexes n - dropped_.
    if (frames_.size() > std::size_t(MaxFrames)) {
        frames_.pop_front();
        ++dropped_;
    }
    emit added();
}

void TrafficRecord::clear()
{
    frames_.clear();
    dropped_ = 0;
    emit cleared();
}

QString TrafficRecord::line(qint64 number) const
{
    const Frame &f = frame(number);
    QString direction, words, hex;
    if (f.sent) {
        direction = tr("发送");
        words = sentFrameText(f.bytes);
        hex = maskedHex(f.bytes);
    } else {
        direction = tr("接收");
        const QString ending = f.end == FrameLink::FrameEnd::WholeAnswer ? tr("收齐应答即结束")
                                                                         : tr("静默 %1 毫秒后结束").arg(f.quietMs);
        words = receivedFrameText(f.bytes) + QStringLiteral("  ") + ending;
        // The hiding list stored with the frame is used rather than asking the mask again, so the
        // hex does not depend on when the line is made.
        hex = SecretMask::hex(f.bytes, f.hidden);
    }
    return QDateTime::fromMSecsSinceEpoch(f.atMs).time().toString(QStringLiteral("HH:mm:ss.zzz")) +
           QStringLiteral("  ") + direction + QStringLiteral("  ") + words + QStringLiteral("  |  ") + hex;
}

QString TrafficRecord::droppedLine() const
{
    if (dropped_ == 0)
        return {};
    return tr("（最早的 %1 帧已丢弃：只保留最近的 %2 帧）").arg(dropped_).arg(MaxFrames);
}

}  // namespace kx51
