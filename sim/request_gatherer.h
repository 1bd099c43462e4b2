// Cuts the byte stream from the tool into request frames. A request is
// complete as soon as it has the length its command and operation code call
// for. Bytes that cannot start a frame, a frame whose codes name no request,
// an incomplete frame overtaken by a new head and leftovers followed by a
// short quiet time are set aside as junk.
//
// A frame that is complete but ends in what may be the start of a new head
// (1F, 1F 2F, ...) is held until the next bytes tell: a whole head means the
// frame was cut short and the new one overtakes it; anything else, or quiet,
// means those bytes were its payload after all.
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
    // When the bytes held now are to be settled for quiet; -1 when none.
    qint64 quietDeadline() const;
    // Settles the bytes held once the line has been quiet long enough.
    QList<Piece> expire(qint64 nowNs);

private:
    void take(quint8 byte, qint64 arrivalNs, QList<Piece> &out);
    void settleHeld(QList<Piece> &out);
    void complete(qsizetype length, QList<Piece> &out);
    void setAside(qsizetype count, QList<Piece> &out);

    qint64 quietNs_;
    QByteArray buffer_;
    QList<qint64> arrivals_;  // one per byte of buffer_
    qint64 lastByteNs_ = 0;
    qsizetype heldLength_ = 0;  // a complete frame held back; 0 none
    qsizetype tailAt_ = 0;      // where its possible new head begins
};

}  // namespace kx51::sim
