// The record of the line behind the window "通信记录": every frame sent and
// received on the main window's frame link from the first connection on,
// whether or not the window is open, so that opening it after a query
// shows that query. It keeps the last MaxFrames frames and counts those it
// has dropped to stay within them.
//
// Kept as the frames are (their bytes, the time, what ended a received
// one, which bytes may carry the password): words and hex are made only for
// a window that shows them (line()). The password mask sees every frame as
// it comes, in order, so a password is hidden however the record is read.
#pragma once

#include "core/link/frame_link.h"
#include "core/protocol/secret_mask.h"

#include <QObject>
#include <deque>

namespace kx51 {

class TrafficRecord : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxFrames = 10000;

    struct Frame {
        qint64 atMs = 0;  // since the epoch
        bool sent = false;
        FrameLink::FrameEnd end = FrameLink::FrameEnd::Quiet;  // received: what ended it
        int quietMs = 0;                                        // received: the line's quiet time then
        QByteArray bytes;
        QList<bool> hidden;  // received: the bytes the password mask hides; empty when none
    };

    explicit TrafficRecord(FrameLink &link, QObject *parent = nullptr);

    // Frames are numbered from the last clear() on: those kept are
    // dropped() to recorded() - 1.
    qint64 recorded() const { return dropped_ + qint64(frames_.size()); }
    qint64 dropped() const { return dropped_; }
    const Frame &frame(qint64 number) const { return frames_[std::size_t(number - dropped_)]; }

    // A frame as the window shows it: its time to the millisecond, the
    // direction, the frame in words, what ended a received one, and the hex.
    QString line(qint64 number) const;
    // What the window says above the frames once some were dropped; empty until then.
    QString droppedLine() const;

    // Forgets every frame and the count of those dropped.
    void clear();

    // What the frame link tells it (connected from the start).
    void sent(const QByteArray &frame);
    void received(const QByteArray &frame, FrameLink::FrameEnd end);

signals:
    // A frame was recorded (and maybe the oldest dropped).
    void added();
    void cleared();

private:
    void keep(Frame &&frame);

    FrameLink &link_;
    SecretMask mask_;
    std::deque<Frame> frames_;
    qint64 dropped_ = 0;
};

}  // namespace kx51
