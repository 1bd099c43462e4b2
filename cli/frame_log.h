// The record of one port's line: every frame sent and gathered, one line
// each, "<date time.ms> tx|rx <hex bytes>", and "#" lines for what the
// command did. The payload of a password frame is never written: its bytes
// show as "**", also in the pieces of a password answer (SecretMask).
//
// What a module says out of turn is counted, not written: after each frame
// sent, the answer awaited and the first few frames that come are logged
// (an answer in pieces, noise before it); further frames before the next
// request only add to a count, written as one "#" line before that request
// and at the end. And the whole record of a run stops at MaxBytes, with a
// line that says so; only the closing line may follow.
#pragma once

#include "core/protocol/secret_mask.h"

#include <QFile>
#include <QString>

namespace kx51::cli {

class FrameLog {
public:
    static constexpr qint64 MaxBytes = 1024 * 1024;
    // Frames logged after each request, besides the awaited answer.
    static constexpr int FramesPerRequest = 4;

    // Opens `path` for appending; a log that cannot be opened is an empty
    // record (error() says why), not a reason to stop. It still counts.
    explicit FrameLog(const QString &path);

    QString path() const { return file_.fileName(); }
    bool isOpen() const { return file_.isOpen(); }
    QString error() const { return error_; }

    void note(const QString &text);
    void sent(const QByteArray &frame);
    // A gathered frame; `awaited` when the step under way waits for it.
    void received(const QByteArray &frame, bool awaited);
    // The closing line, written even once the record is full.
    void end(const QString &text);

    // Frames and bytes that came out of turn, in the whole run.
    qint64 outOfTurnFrames() const { return outOfTurnFrames_; }
    qint64 outOfTurnBytes() const { return outOfTurnBytes_; }

private:
    void frameLine(const char *direction, const QString &hex);
    void tellOutOfTurn();
    void line(const QString &text, bool evenWhenFull = false);

    QFile file_;
    QString error_;
    SecretMask mask_;
    qint64 written_ = 0;
    bool full_ = false;
    int framesLeft_ = 0;      // frames still logged before the next request
    qint64 untoldFrames_ = 0;  // out of turn since the last "#" line about them
    qint64 untoldBytes_ = 0;
    qint64 outOfTurnFrames_ = 0;
    qint64 outOfTurnBytes_ = 0;
};

}  // namespace kx51::cli
