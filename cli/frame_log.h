// The record of one port's line: every frame sent and gathered, one line
// each, "<date time.ms> tx|rx <hex bytes>", and "#" lines for what the
// command did. The payload of a password frame is never written: its bytes
// show as "**", also in the pieces of a password answer (SecretMask).
#pragma once

#include "core/protocol/secret_mask.h"

#include <QFile>
#include <QString>

namespace kx51::cli {

class FrameLog {
public:
    // Opens `path` for appending; a log that cannot be opened is an empty
    // record (error() says why), not a reason to stop.
    explicit FrameLog(const QString &path);

    QString path() const { return file_.fileName(); }
    bool isOpen() const { return file_.isOpen(); }
    QString error() const { return error_; }

    void note(const QString &text);
    void frame(bool sent, const QByteArray &bytes);

private:
    void line(const QString &text);

    QFile file_;
    QString error_;
    SecretMask mask_;
};

}  // namespace kx51::cli
