#include "sim/request_gatherer.h"

#include "protocol/frame.h"
#include "sim/module.h"

#include <algorithm>

namespace kx51::sim {

namespace {

const QByteArray Head(reinterpret_cast<const char *>(FrameHead.data()), FrameHead.size());

bool isHeadPrefix(const QByteArray &bytes)
{
    return bytes.size() <= Head.size() && Head.startsWith(bytes);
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
    if (!buffer_.isEmpty() && nowNs >= quietDeadline())
        setAside(buffer_.size(), out);
    return out;
}

void RequestGatherer::take(quint8 byte, qint64 nowNs, QList<Piece> &out)
{
    buffer_.append(static_cast<char>(byte));
    arrivals_.append(nowNs);

    if (buffer_.size() <= Head.size()) {
        // Drop from the front until what is left could still be a head.
        qsizetype junk = 0;
        while (!isHeadPrefix(buffer_.sliced(junk)))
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
    if (buffer_.size() <= OpCodeIndex && static_cast<quint8>(buffer_[CmdCodeIndex]) != code(Cmd::FactoryReset))
        return;  // the length is known once the op code is in
    const quint8 op = buffer_.size() > OpCodeIndex ? static_cast<quint8>(buffer_[OpCodeIndex]) : 0;
    const auto length = requestLength(static_cast<quint8>(buffer_[CmdCodeIndex]), op);
    if (!length) {
        setAside(buffer_.size(), out);
    } else if (buffer_.size() == *length) {
        out.append({true, buffer_, arrivals_.first()});
        buffer_.clear();
        arrivals_.clear();
    }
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
