// The tool's end of the simulator's terminal for the simulator's tests:
// requests built by the protocol core go out, answers come back with the
// arrival time of every read.
#pragma once

#include "core/protocol/frame.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kx51::test {

// Every query of the module, one answer each, for a picture of its whole
// state: the eight plain queries, the analog read, the sixteen phone
// numbers, then each channel's text and relay-and-numbers.
QList<QByteArray> everyQuery();

// An answer written out as in the tables of the protocol: head, command,
// op code 3, then the payload in hex ("03 0A" for count 3, interval 10).
QByteArray answer(quint8 cmd, const char *payloadHex);

class LineClient {
public:
    explicit LineClient(const QString &path);  // raw, like the tool's port
    ~LineClient();
    LineClient(const LineClient &) = delete;
    LineClient &operator=(const LineClient &) = delete;

    bool isOpen() const { return fd_ >= 0; }
    void send(const QByteArray &bytes);

    struct Burst {
        QByteArray bytes;
        qint64 sentNs = 0;            // when the last send() returned
        QList<qint64> arrivalsNs;     // one per byte
    };
    // Everything that arrives until the line has been quiet for quietMs,
    // waiting up to firstByteMs for the first byte.
    Burst receive(int firstByteMs = 1500, int quietMs = 40);
    QByteArray ask(const QByteArray &request, int firstByteMs = 1500);

private:
    int fd_ = -1;
    qint64 sentNs_ = 0;
};

qint64 nowNs();

}  // namespace kx51::test
