/*
 * Runs one of two misbehaving loopback servers on a thread of its own. The constructor binds a
 * free port and starts run(), which polls an eventfd, the listener, the single client and, for
 * Chatty, an upstream connection to the module. Everything bound for the client goes through one
 * buffer, `out`, and a send offset. Whenever that buffer has been fully sent, the server's own
 * block refills it, but only once talking is true. Module bytes are cut at answer boundaries
 * before they join `out`, so an answer is never split by the server's own bytes. The destructor
 * signals the eventfd and joins, and the counters are atomics read from the test thread.
 */
#include "support/hostile_server.h"

#include "core/link/telnet.h"
#include "core/protocol/answers.h"
#include "core/protocol/codec.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kx51::test {

namespace {

using namespace kx51::telnet;

// The chatty server adds answers of its own only while less than this of
// what it sent waits in its socket.
constexpr int OwnQueuedBytes = 4096;

QByteArray comPort(std::initializer_list<quint8> payload) { return subnegotiation(OptComPort, bytesOf(payload)); }

// Yes to everything the client asks, and 9600 8N1 acknowledged as set.
QByteArray agreement()
{
    return command(DO, OptBinary) + command(WILL, OptBinary) + command(WILL, OptSuppressGoAhead)
        + command(DO, OptComPort) + comPort({101, 0x00, 0x00, 0x25, 0x80}) + comPort({102, 8}) + comPort({103, 1})
        + comPort({104, 1});
}

QByteArray floodBlock()
{
    QByteArray one;
    // One cycle holds every verb for every option, sixteen commands, so each option is switched on
    // and off again within every cycle.
    for (const quint8 option : {OptSuppressGoAhead, OptEcho, OptBinary, OptComPort}) {
        for (const quint8 verb : {WILL, WONT, DO, DONT})
            one += command(verb, option);
    }
    one += comPort({100});        // the client's signature, please
    one += comPort({106, 0x60});  // line state
    one += comPort({107, 0xB0});  // modem state
    QByteArray block;
    // The cycle repeats until the block holds at least 16384 bytes, so one refill of `out` feeds
    // many sends; the block may overshoot by up to one cycle.
    while (block.size() < 16384)
        block += one;
    return block;
}

QByteArray chatterBlock()
{
    // The answers are built from these made-up facts and the factory configuration, so each is a
    // valid frame whatever the module really holds.
    ModuleFacts facts;
    facts.firmware = QStringLiteral("V9.9.9");
    QByteArray block;
    for (const Cmd cmd : {Cmd::SoftVer, Cmd::IORead, Cmd::SoftVer, Cmd::IORead})
        block += codec::answerFrame(*codec::answerOf(cmd, -1, factoryConfig(), facts, QStringLiteral("ab")));
    return block;
}

// How much of the module's bytes are whole answers, to be passed on
// between answers of our own; bytes that are no answer go as they are.
qsizetype wholeAnswers(const QByteArray &bytes)
{
    // The loop walks answer by answer. A whole answer of length L followed by half of the next
    // gives L, and the half waits in fromModule until a later recv completes it.
    qsizetype at = 0;
    while (at < bytes.size()) {
        const QByteArrayView rest = QByteArrayView(bytes).sliced(at);
        // Too few bytes to read the head yet, so they are kept for the next read.
        if (rest.size() <= OpCodeIndex)
            return at;
        const auto length = rsp::answerLength(quint8(rest[CmdCodeIndex]));
        // Bytes that do not start a known answer go out whole, together with anything after them,
        // rather than being held back for good.
        if (!rsp::hasAnswerHead(rest) || !length)
            return bytes.size();
        if (rest.size() < *length)
            return at;
        at += *length;
    }
    return at;
}

int connectLoopback(quint16 port)
{
    // The connect blocks, and the socket becomes non-blocking only afterwards, so -1 means nothing
    // is listening on that port.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    // Resetting to -1 makes a second call do nothing and makes poll skip the slot.
    fd = -1;
}

int queuedBytes(int fd)
{
    int n = 0;
    ::ioctl(fd, SIOCOUTQ, &n);
    return n;
}

}  // namespace

HostileServer::HostileServer(Kind kind, quint16 upstreamPort) : kind_(kind), upstreamPort_(upstreamPort)
{
    // Port 0 in the zeroed address lets the kernel pick a free port, which getsockname reads back.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    ::bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::listen(listener_, 4);
    ::getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &length);
    port_ = ntohs(a.sin_port);
    stop_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    thread_ = std::thread([this] { run(); });
}

HostileServer::~HostileServer()
{
    // Any nonzero count makes the eventfd readable, which run() takes as the signal to leave. The
    // join must come before the closes so the thread no longer polls those fds.
    const quint64 one = 1;
    (void)!::write(stop_, &one, sizeof one);
    thread_.join();
    ::close(stop_);
    ::close(listener_);
}

QString HostileServer::address(const QString &scheme) const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port_);
}

void HostileServer::run()
{
    const QByteArray ownBlock = kind_ == Kind::TelnetFlood ? floodBlock() : chatterBlock();
    int client = -1, upstream = -1;
    QByteArray out;  // to the client: commands or whole frames
    qsizetype outAt = 0;
    QByteArray fromModule;
    bool talking = false;  // the negotiation is done: own bytes may go
    // All per-client state is reset together, so a new client never gets bytes queued for the one
    // before. Closing upstream here also makes Chatty reconnect to the module for each client.
    const auto dropClient = [&] {
        closeFd(client);
        closeFd(upstream);
        out.clear();
        outAt = 0;
        fromModule.clear();
        talking = false;
    };
    char buffer[65536];
    for (;;) {
        const bool pending = outAt < out.size();
        // Flood sends whatever is queued. Chatty sends only while less than OwnQueuedBytes wait in
        // the socket, so a module answer added later waits behind little of its own.
        const bool ownMayGo = talking && (kind_ == Kind::TelnetFlood || (client >= 0 && queuedBytes(client) < OwnQueuedBytes));
        // Slots with fd -1 are ignored by poll, so the same array works with no client or no
        // upstream. POLLOUT is asked for only when there is something to send; otherwise poll
        // would return at once for a writable socket.
        pollfd fds[4] = {{stop_, POLLIN, 0}, {listener_, POLLIN, 0}, {client, short(POLLIN | (pending || ownMayGo ? POLLOUT : 0)), 0},
                         {upstream, POLLIN, 0}};
        // A chatty server waiting for its queue to drain looks again soon.
        if (::poll(fds, 4, talking && !ownMayGo ? 1 : 200) < 0 && errno != EINTR)
            break;
        // Any event on the eventfd ends the loop; its counter is never read.
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                // A new client replaces the current one, whose connections are closed first.
                dropClient();
                client = fd;
                ++clients_;
                const int on = 1;
                ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                if (kind_ == Kind::Chatty) {
                    upstream = connectLoopback(upstreamPort_);
                    // Chatty needs no negotiation and talks at once; if the module cannot be
                    // reached, the new client is closed again.
                    talking = upstream >= 0;
                    if (!talking)
                        dropClient();
                }
            }
            // This goes back to poll because the revents of the client and upstream slots belong
            // to the fds from before the swap.
            continue;
        }
        if (client < 0)
            continue;
        if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            // 0 is an orderly close and other errors drop the client; EAGAIN only means the
            // readiness was spurious.
            if (n <= 0 && !(n < 0 && errno == EAGAIN)) {
                dropClient();
                continue;
            }
            if (n > 0)
                received_ += n;
            if (n > 0 && kind_ == Kind::TelnetFlood && !talking) {
                // The client has said what it wants (it speaks first).
                out += agreement();
                talking = true;
            }
            if (n > 0 && upstream >= 0)
                (void)!::send(upstream, buffer, size_t(n), MSG_NOSIGNAL);
        }
        if (upstream >= 0 && (fds[3].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = ::recv(upstream, buffer, sizeof buffer, 0);
            if (n <= 0 && !(n < 0 && errno == EAGAIN)) {
                dropClient();
                continue;
            }
            if (n > 0) {
                fromModule.append(buffer, n);
                // Only whole answers join `out`, appended after whatever is already there, so they
                // never interleave with the server's own frames.
                const qsizetype whole = wholeAnswers(fromModule);
                out += fromModule.left(whole);
                fromModule.remove(0, whole);
            }
        }
        // The server's own block is added only once `out` has been fully sent, so a module answer
        // already in it always leaves before any more of the server's own bytes.
        if (outAt >= out.size()) {
            out.clear();
            outAt = 0;
            if (talking && (kind_ == Kind::TelnetFlood || queuedBytes(client) < OwnQueuedBytes)) {
                out = ownBlock;
                ownBytes_ += ownBlock.size();
            }
        }
        if (outAt < out.size()) {
            // MSG_NOSIGNAL turns a vanished client into an EPIPE error here instead of a SIGPIPE
            // to the test process.
            const ssize_t n = ::send(client, out.constData() + outAt, size_t(out.size() - outAt), MSG_NOSIGNAL);
            if (n > 0)
                outAt += n;
            else if (n < 0 && errno != EAGAIN)
                dropClient();
        }
    }
    // The listener and eventfd stay open; the destructor closes them after the join.
    dropClient();
}

}  // namespace kx51::test
