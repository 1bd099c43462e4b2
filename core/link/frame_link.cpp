#include "core/link/frame_link.h"

#include "core/protocol/answers.h"

#include <utility>

namespace kx51 {

FrameLink::FrameLink(QObject *parent) : FrameLink(systemClock(), parent) {}

FrameLink::FrameLink(Clock &clock, QObject *parent)
    : QObject(parent),
      clock_(clock),
      // A timer that fires early or late would split or join bursts that
      // are about 100 ms apart at random: the system clock's are precise.
      quietTimer_(clock.makeTimer(this, QStringLiteral("Timer1"), 100)),
      port_(new SerialLine(this)),
      line_(nullptr)
{
    connect(quietTimer_, &ClockTimer::timeout, this, [this] { endFrame(FrameEnd::Quiet); });
    setLine(nullptr);
}

void FrameLink::setLine(Line *line)
{
    clear();
    disconnect(readyConnection_);
    disconnect(lostConnection_);
    line_ = line ? line : port_;
    readyConnection_ = connect(line_, &Line::readyRead, this, &FrameLink::ComTR);
    lostConnection_ = connect(line_, &Line::lost, this, &FrameLink::lost);
}

bool FrameLink::SendFrame(const QByteArray &frame)
{
    if (!line_->write(frame))
        return false;
    emit frameSent(frame);
    return true;
}

void FrameLink::ComTR()
{
    // One read per chunk instead of one per byte: the result is the same,
    // since the quiet time restarts after the last byte of the chunk.
    char chunk[4096];
    bool any = false;
    // Frames ended by their length inside a chunk are handed over after
    // it: a receiver that waits on the user must not see later bytes first.
    const bool wasHanding = std::exchange(handing_, true);
    for (;;) {
        const qint64 n = line_->read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        quietTimer_->stop();
        if (lengthAware_)
            gatherAnswers(chunk, n);
        else
            gatherBytes(RxBuf, RxPos, chunk, n);
        any = true;
    }
    handing_ = wasHanding;
    if (any && RxPos > 0)
        quietTimer_->start();
    if (!handing_ && !held_.isEmpty())
        handOver();
}

void FrameLink::gatherAnswers(const char *bytes, qint64 count)
{
    // A whole answer ends its frame at its last byte, even when the next
    // one follows in the same chunk (a network line delivers them so).
    for (qint64 i = 0; i < count; ++i) {
        gatherBytes(RxBuf, RxPos, bytes + i, 1);
        if (rsp::acceptedAnswer(QByteArrayView(RxBuf.data(), RxPos)))
            endFrame(FrameEnd::WholeAnswer);
    }
}

void FrameLink::clear()
{
    quietTimer_->stop();
    RxPos = 0;
    held_.clear();
}

void FrameLink::endFrame(FrameEnd end)
{
    quietTimer_->stop();
    if (RxPos == 0)
        return;
    const QByteArray frame(reinterpret_cast<const char *>(RxBuf.data()), RxPos);
    RxPos = 0;
    held_.append(frame);
    emit frameEnded(frame, end);
    if (!handing_)
        handOver();
}

void FrameLink::handOver()
{
    handing_ = true;
    while (!held_.isEmpty())
        emit frameGathered(held_.takeFirst());
    handing_ = false;
}

}  // namespace kx51
