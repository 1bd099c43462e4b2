#include "core/link/socket_options.h"

#include <winsock2.h>
#include <mstcpip.h>
#include <ws2tcpip.h>

// Windows' own value; MinGW's headers leave it out.
#ifndef TCP_MAXRT
#define TCP_MAXRT 5
#endif

namespace kx51::socket_options {

void tune(qintptr socket, const KeepWatch &watch)
{
    const SOCKET s = SOCKET(socket);
    // Windows sends its fixed number of probes (ten) at the interval given.
    tcp_keepalive keepAlive{1, ULONG(watch.idleS) * 1000, ULONG(watch.intervalS) * 1000};
    DWORD returned = 0;
    ::WSAIoctl(s, SIO_KEEPALIVE_VALS, &keepAlive, sizeof keepAlive, nullptr, 0, &returned, nullptr, nullptr);
    // Retransmissions give up after this many seconds.
    const DWORD maxRetransmitS = DWORD((watch.userTimeoutMs + 999) / 1000);
    ::setsockopt(s, IPPROTO_TCP, TCP_MAXRT, reinterpret_cast<const char *>(&maxRetransmitS), sizeof maxRetransmitS);
    const int receiveBytes = watch.receiveBytes;
    ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char *>(&receiveBytes), sizeof receiveBytes);
    // Every segment acknowledged at once, for as long as the socket lives
    // (where the system knows the option).
    DWORD everySegment = 1;
    ::WSAIoctl(s, SIO_TCP_SET_ACK_FREQUENCY, &everySegment, sizeof everySegment, nullptr, 0, &returned, nullptr,
               nullptr);
}

// Set once for the socket's life by tune().
void acknowledgeAtOnce(qintptr) {}

bool peerHasClosed(qintptr socket)
{
    // Qt keeps its sockets non-blocking, so the peek never waits.
    char byte;
    return ::recv(SOCKET(socket), &byte, 1, MSG_PEEK) == 0;
}

}  // namespace kx51::socket_options
