// The --log file: one line per frame, flushed at once so a reader sees it
// while the simulator runs:
//
//   <ms since start, three decimals> <rx|tx|junk> <bytes in hex, spaced>
//
// rx is a complete request from the tool, tx bytes sent to it (one line per
// answer, or per part of a split answer), junk bytes from the tool that
// formed no request. Between them, notes of what happened to the line:
//
//   <ms> line 9600 8N1          the terminal's settings when a request
//                               arrived, logged when they change
//   <ms> client 127.0.0.1:5678  a network client connected (--listen)
//   <ms> client closed
//
// The password never shows: the bytes of a password frame, and of every
// piece that may belong to one, are "**", as in the tool's own log
// (SecretMask, told the tool's requests as sent and the answers as
// received). A log file of its own is readable by its owner alone.
#pragma once

#include "core/protocol/secret_mask.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace kx51::sim {

class FrameLog {
public:
    bool open(const QString &path, QString &error);
    void write(qint64 sinceStartNs, const char *direction, QByteArrayView bytes);
    void note(qint64 sinceStartNs, const char *kind, const QString &text);

private:
    QFile file_;
    SecretMask mask_;
};

}  // namespace kx51::sim
