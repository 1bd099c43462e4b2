// The frame link: sends a built request, gathers received bytes until the
// line has been quiet for 100 ms, and hands over each gathered frame with
// exactly the bytes that arrived (at most 101: further bytes of one burst
// overwrite the last place). Checking and dispatching a frame is the
// exchange engine's business.
//
// A frame that completes while the previous one is still being handled (a
// handler waiting on a message box runs the event loop) is held back and
// handed over once that handler has returned, in order.
#pragma once

#include "core/link/clock.h"
#include "core/link/rx_gather.h"
#include "core/link/serial_line.h"
#include "core/protocol/frame.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <array>

namespace kx51 {

class FrameLink : public QObject {
    Q_OBJECT
public:
    // On the system's clock.
    explicit FrameLink(QObject *parent = nullptr);
    // On the given clock, which must outlive the link; the exchange engine
    // on this link runs on it too.
    explicit FrameLink(Clock &clock, QObject *parent = nullptr);

    // What ended a received frame.
    enum class FrameEnd {
        Quiet,        // the line was quiet for the quiet time
        WholeAnswer,  // its last byte made it a whole answer (length-aware)
    };
    Q_ENUM(FrameEnd)

    RxBuffer RxBuf{};
    quint8 RxPos = 0;

    Clock &clock() const { return clock_; }

    // The serial line the link owns.
    SerialLine *port() const { return port_; }
    // The line in use: the serial line unless another was set.
    Line *line() const { return line_; }
    // Uses another line from now on (nullptr: the serial line again). The
    // link does not own it; bytes gathered so far are forgotten.
    void setLine(Line *line);

    // Gathering by quiet time (the default, 100 ms). With lengthAware on, a
    // frame that is a whole answer is handed over the moment its last byte
    // is in (bytes after it begin the next frame), and the quiet time only
    // ends frames that arrive cut.
    void setQuietMs(int ms) { quietTimer_->setInterval(ms); }
    int quietMs() const { return quietTimer_->interval(); }
    void setLengthAware(bool on) { lengthAware_ = on; }

    // Sends the frame as one block; true when it left whole (and then
    // frameSent tells whoever keeps a record of the line).
    bool SendFrame(const QByteArray &frame);
    // Moves every waiting byte into RxBuf and restarts the quiet time.
    void ComTR();
    // Forgets bytes gathered and frames held back.
    void clear();

signals:
    void frameGathered(const QByteArray &frame);
    void frameSent(const QByteArray &frame);
    // For a record of the line: every received frame at the moment it ends,
    // with what ended it, even while frameGathered is held back. Unheard,
    // it costs the frame link one test of a flag.
    void frameEnded(const QByteArray &frame, kx51::FrameLink::FrameEnd end);
    // The line in use was lost (queued, once; see Line).
    void lost(const QString &reason);

private:
    void gatherAnswers(const char *bytes, qint64 count);
    void endFrame(FrameEnd end);
    void handOver();

    Clock &clock_;
    ClockTimer *quietTimer_;  // "Timer1"
    SerialLine *port_;
    Line *line_;
    QMetaObject::Connection readyConnection_;
    QMetaObject::Connection lostConnection_;
    bool lengthAware_ = false;
    bool handing_ = false;
    QList<QByteArray> held_;
};

}  // namespace kx51
