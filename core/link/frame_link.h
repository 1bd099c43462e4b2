// The frame link: sends a built request, gathers received bytes into frames
// as the line's profile says (by quiet time; a whole answer by its length
// where the profile asks), and hands over each gathered frame with exactly
// the bytes that arrived (at most 101: further bytes of one burst overwrite
// the last place) and the time of its last byte. Checking and dispatching a
// frame is the exchange engine's business.
//
// The link runs on whatever line the opener hands it, and owns none.
//
// A frame that completes while the previous one is still being handled (a
// handler waiting on a message box runs the event loop) is held back and
// handed over once that handler has returned, in order; the newest
// MaxHeldFrames of them, whatever a peer sends meanwhile.
#pragma once

#include "core/link/clock.h"
#include "core/link/line.h"
#include "core/link/line_profile.h"
#include "core/link/rx_gather.h"
#include "core/protocol/frame.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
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
        WholeAnswer,  // its last byte made it a whole answer (the profile's endsAtLength)
    };
    Q_ENUM(FrameEnd)

    static constexpr int MaxHeldFrames = 256;

    RxBuffer RxBuf{};
    quint8 RxPos = 0;

    Clock &clock() const { return clock_; }

    // The line in use; nullptr before one is set.
    Line *line() const { return line_; }
    const LineProfile &profile() const { return profile_; }
    int quietMs() const { return profile_.quietMs; }
    // Runs on this line, as the profile says, from now on (set by the
    // opener). The link does not own the line; bytes gathered so far are
    // forgotten.
    void setLine(Line *line, const LineProfile &profile);

    // Ends frames by this timer instead of one of its own: for a window whose
    // contract names the quiet timer. It must live as long as the link.
    void useQuietTimer(ClockTimer *timer);

    // Sends the frame as one block; true when it left whole (and then
    // frameSent tells whoever keeps a record of the line).
    bool SendFrame(const QByteArray &frame);
    // Moves every waiting byte into RxBuf and restarts the quiet time.
    void ComTR();
    // Forgets bytes gathered and frames held back.
    void clear();

signals:
    // `lastByteMs`: when the frame's last byte arrived, on the link's clock.
    void frameGathered(const QByteArray &frame, qint64 lastByteMs);
    void frameSent(const QByteArray &frame);
    // For a record of the line: every received frame at the moment it ends,
    // with what ended it, even while frameGathered is held back. Unheard,
    // it costs the frame link one test of a flag.
    void frameEnded(const QByteArray &frame, kx51::FrameLink::FrameEnd end);
    // The line in use was lost (queued, once; see Line).
    void lost(const QString &reason);

private:
    struct Gathered {
        QByteArray frame;
        qint64 lastByteMs;
    };

    void gatherAnswers(const char *bytes, qint64 count);
    void endFrame(FrameEnd end);
    void handOver();

    Clock &clock_;
    ClockTimer *quietTimer_;
    QPointer<Line> line_;
    LineProfile profile_;
    QMetaObject::Connection readyConnection_;
    QMetaObject::Connection lostConnection_;
    QMetaObject::Connection quietConnection_;
    qint64 lastByteMs_ = 0;
    bool handing_ = false;
    QList<Gathered> held_;
};

}  // namespace kx51
