// What a network line asks of its socket beyond the options QAbstractSocket
// sets (keep-alive on, no delay): the keep-alive's timing, a bound on how
// long sent data may stay unacknowledged, a small receive buffer and prompt
// acknowledgements, each where the system offers it; and whether the peer
// has closed, without taking a byte.
#pragma once

#include <QtGlobal>

namespace kx51::socket_options {

struct KeepWatch {
    int idleS = 0;          // quiet time before the first probe
    int intervalS = 0;      // between probes
    int probes = 0;         // unanswered probes that end the connection
    int userTimeoutMs = 0;  // sent data left unacknowledged this long ends it too
    int receiveBytes = 0;   // the system's receive buffer
};

void tune(qintptr socket, const KeepWatch &watch);

// Acknowledges what arrives at once rather than after the system's delay,
// for the next read (Linux drops the mode by itself, so it is asked again).
void acknowledgeAtOnce(qintptr socket);

// An end of stream is waiting, and nothing before it.
bool peerHasClosed(qintptr socket);

}  // namespace kx51::socket_options
