#include "core/link/frame_link.h"

#include "core/protocol/answers.h"

#include <utility>

namespace kx51 {

FrameLink::FrameLink(QObject *parent) : FrameLink(systemClock(), parent) {}

FrameLink::FrameLink(Clock &clock, QObject *parent) : QObject(parent), clock_(clock), quietTimer_(nullptr)
{
    // A timer that fires early or late would split or join bursts that are
    // about 100 ms apart at random: the system clock's are precise.
    useQuietTimer(clock.makeTimer(this, QStringLiteral("quietTimer"), profile_.quietMs));
}

void FrameLink::useQuietTimer(ClockTimer *timer)
{
    if (quietTimer_) {
        quietTimer_->stop();
        disconnect(quietConnection_);
    }
    quietTimer_ = timer;
    quietTimer_->setInterval(profile_.quietMs);
    quietConnection_ = connect(quietTimer_, &ClockTimer::timeout, this, [this] { endFrame(FrameEnd::Quiet); });
}

void FrameLink::setLine(Line *line, const LineProfile &profile)
{
    clear();
    disconnect(readyConnection_);
    disconnect(lostConnection_);
    line_ = line;
    profile_ = profile;
    quietTimer_->setInterval(profile.quietMs);
    if (!line)
        return;
    readyConnection_ = connect(line, &Line::readyRead, this, &FrameLink::ComTR);
    lostConnection_ = connect(line, &Line::lost, this, &FrameLink::lost);
}

bool FrameLink::SendFrame(const QByteArray &frame)
{
    if (!line_ || !line_->write(frame))
        return false;
    emit frameSent(frame);
    return true;
}

void FrameLink::ComTR()
{
    if (!line_)
        return;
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
        lastByteMs_ = clock_.nowMs();
        if (profile_.endsAtLength)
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
    // A peer that keeps sending while a receiver waits on the user is held
    // to the newest frames; the record of the line still sees every one.
    if (held_.size() >= MaxHeldFrames)
        held_.removeFirst();
    held_.append({frame, lastByteMs_});
    emit frameEnded(frame, end);
    if (!handing_)
        handOver();
}

void FrameLink::handOver()
{
    handing_ = true;
    while (!held_.isEmpty()) {
        const Gathered g = held_.takeFirst();
        emit frameGathered(g.frame, g.lastByteMs);
    }
    handing_ = false;
}

}  // namespace kx51
