// Cuts the byte stream from the tool into request frames. A request is
// complete as soon as it has the length its command and operation code call
// for; bytes that cannot start a frame, a frame whose codes name no request,
// an incomplete frame overtaken by a new head and leftovers followed by a
// short quiet time are set aside as junk.
#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace kx51::sim {

class RequestGatherer {
public:
    struct Piece {
        bool request = false;  // a complete frame; else junk
        QByteArray bytes;
        qint64 firstByteNs = 0;  // arrival of its first byte
    };

    explicit RequestGatherer(qint64 quietNs) : quietNs_(quietNs) {}

    // Takes bytes that arrived at nowNs; returns what they completed, in order.
    QList<Piece> feed(QByteArrayView bytes, qint64 nowNs);
    // When an incomplete frame is to be given up for quiet; -1 when none.
    qint64 quietDeadline() const;
    // Gives up the incomplete frame once the line has been quiet long enough.
    QList<Piece> expire(qint64 nowNs);

private:
    void take(quint8 byte, qint64 nowNs, QList<Piece> &out);
    void setAside(qsizetype count, QList<Piece> &out);

    qint64 quietNs_;
    QByteArray buffer_;
    QList<qint64> arrivals_;  // one per byte of buffer_
    qint64 lastByteNs_ = 0;
};

}  // namespace kx51::sim
