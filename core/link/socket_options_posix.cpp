/*
 * Applies the keep-watch timings and the receive buffer to a socket with one setsockopt each, asks
 * for prompt acknowledgement before a read, and peeks without blocking to tell a closed peer from
 * a quiet one.
 */
#include "core/link/socket_options.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace kx51::socket_options {

namespace {
// The result is not looked at, so an option the system refuses leaves the others set.
void setIntOption(int fd, int level, int name, int value) { ::setsockopt(fd, level, name, &value, sizeof value); }
}  // namespace

void tune(qintptr socket, const KeepWatch &watch)
{
    const int fd = int(socket);
    setIntOption(fd, IPPROTO_TCP, TCP_KEEPIDLE, watch.idleS);
    setIntOption(fd, IPPROTO_TCP, TCP_KEEPINTVL, watch.intervalS);
    setIntOption(fd, IPPROTO_TCP, TCP_KEEPCNT, watch.probes);
    setIntOption(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, watch.userTimeoutMs);
    setIntOption(fd, SOL_SOCKET, SO_RCVBUF, watch.receiveBytes);
}

void acknowledgeAtOnce(qintptr socket) { setIntOption(int(socket), IPPROTO_TCP, TCP_QUICKACK, 1); }

bool peerHasClosed(qintptr socket)
{
    char byte;
    // recv gives 0 only at end of stream; a waiting byte gives 1 and an empty queue -1, both
    // false.
    return ::recv(int(socket), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

}  // namespace kx51::socket_options
