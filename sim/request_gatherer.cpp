#include "sim/request_gatherer.h"

#include "core/protocol/frame.h"
#include "core/protocol/codec.h"

namespace kx51::sim {

namespace {

const QByteArray Head(reinterpret_cast<const char *>(FrameHead.data()), FrameHead.size());

bool isHeadPrefix(QByteArrayView bytes) { return bytes.size() <= Head.size() && Head.startsWith(bytes); }

// Where, after the command code, the frame's last bytes could begin a new
// head; 0 when they cannot. The head's bytes are all different, so there is
// at most one such place.
qsizetype headPrefixTail(const QByteArray &frame)
{
    for (qsizetype k = OpCodeIndex; k < frame.size(); ++k) {
        if (isHeadPrefix(QByteArrayView(frame).sliced(k)))
            return k;
    }
    return 0;
}

}  // namespace

QList<RequestGatherer::Piece> RequestGatherer::feed(QByteArrayView bytes, qint64 nowNs)
{
    QList<Piece> out;
    for (char b : bytes)
        take(static_cast<quint8>(b), nowNs, out);
    lastByteNs_ = nowNs;
    return out;
}

qint64 RequestGatherer::quietDeadline() const { return buffer_.isEmpty() ? -1 : lastByteNs_ + quietNs_; }

QList<RequestGatherer::Piece> RequestGatherer::expire(qint64 nowNs)
{
    QList<Piece> out;
    if (buffer_.isEmpty() || nowNs < quietDeadline())
        return out;
    if (heldLength_ > 0) {
        const qsizetype length = heldLength_;
        heldLength_ = 0;
        complete(length, out);
    }
    if (!buffer_.isEmpty())
        setAside(buffer_.size(), out);
    return out;
}

void RequestGatherer::take(quint8 byte, qint64 arrivalNs, QList<Piece> &out)
{
    buffer_.append(static_cast<char>(byte));
    arrivals_.append(arrivalNs);

    if (heldLength_ > 0) {
        settleHeld(out);
        return;
    }
    if (buffer_.size() <= Head.size()) {
        // Drop from the front until what is left could still be a head.
        qsizetype junk = 0;
        while (!isHeadPrefix(QByteArrayView(buffer_).sliced(junk)))
            ++junk;
        if (junk > 0)
            setAside(junk, out);
        return;
    }
    if (buffer_.endsWith(Head)) {
        // A new head overtakes the frame in progress.
        setAside(buffer_.size() - Head.size(), out);
        return;
    }
    const quint8 cmd = static_cast<quint8>(buffer_[CmdCodeIndex]);
    if (buffer_.size() <= OpCodeIndex && cmd != code(Cmd::FactoryReset))
        return;  // the length is known once the op code is in
    const quint8 op = buffer_.size() > OpCodeIndex ? static_cast<quint8>(buffer_[OpCodeIndex]) : 0;
    const auto length = codec::requestLength(cmd, op);
    if (!length) {
        setAside(buffer_.size(), out);
    } else if (buffer_.size() == *length) {
        tailAt_ = headPrefixTail(buffer_);
        if (tailAt_ > 0)
            heldLength_ = *length;
        else
            complete(*length, out);
    }
}

void RequestGatherer::settleHeld(QList<Piece> &out)
{
    const QByteArrayView tail = QByteArrayView(buffer_).sliced(tailAt_);
    if (tail == Head) {
        heldLength_ = 0;
        setAside(tailAt_, out);
        return;
    }
    if (isHeadPrefix(tail))
        return;
    // Payload after all: the frame stands, and what followed it is gathered anew.
    const QByteArray rest = buffer_.sliced(heldLength_);
    const QList<qint64> restArrivals = arrivals_.sliced(heldLength_);
    buffer_.truncate(heldLength_);
    arrivals_.resize(heldLength_);
    const qsizetype length = heldLength_;
    heldLength_ = 0;
    complete(length, out);
    for (qsizetype i = 0; i < rest.size(); ++i)
        take(static_cast<quint8>(rest[i]), restArrivals[i], out);
}

void RequestGatherer::complete(qsizetype length, QList<Piece> &out)
{
    out.append({true, buffer_.first(length), arrivals_.first()});
    buffer_.remove(0, length);
    arrivals_.remove(0, length);
}

void RequestGatherer::setAside(qsizetype count, QList<Piece> &out)
{
    if (!out.isEmpty() && !out.last().request)
        out.last().bytes += buffer_.first(count);  // one piece for a run of junk
    else
        out.append({false, buffer_.first(count), arrivals_.first()});
    buffer_.remove(0, count);
    arrivals_.remove(0, count);
}

}  // namespace kx51::sim
