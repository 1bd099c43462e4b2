// The --log file: one line per frame, flushed at once so a reader sees it
// while the simulator runs:
//
//   <ms since start, three decimals> <rx|tx|junk> <bytes in hex, spaced>
//
// rx is a complete request from the tool, tx bytes sent to it (one line per
// answer, or per part of a split answer), junk bytes from the tool that
// formed no request.
#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace kx51::sim {

class FrameLog {
public:
    bool open(const QString &path, QString &error);
    void write(qint64 sinceStartNs, const char *direction, QByteArrayView bytes);

private:
    QFile file_;
};

}  // namespace kx51::sim
