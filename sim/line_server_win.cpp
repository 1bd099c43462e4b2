// The simulator's line on Windows: a listening TCP socket and its client
// (there are no pseudo-terminals), their network events on one event
// object, and one wait on it and the stop event, timed out at the next
// deadline. Socket handles are kept in the descriptors' int members:
// Windows gives handles whose upper 32 bits carry nothing.
#include "sim/line_server.h"

#include "core/link/line_address.h"
#include "sim/frame_log.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <mmsystem.h>
// After winsock2.h, which must come before windows.h.
#include "core/config/system_text_win.h"

namespace kx51::sim {

namespace {

// Our words, then the system's in parentheses.
QString systemError(const QString &what, int error) { return QStringLiteral("%1（%2）").arg(what, windowsErrorText(DWORD(error))); }

SOCKET socketOf(int fd) { return fd < 0 ? INVALID_SOCKET : SOCKET(fd); }

// The network events of the listener and the client, and so the wait's.
WSAEVENT networkEvent = WSA_INVALID_EVENT;

}  // namespace

qint64 LineServer::monotonicNs()
{
    static const qint64 frequency = [] {
        LARGE_INTEGER f{};
        ::QueryPerformanceFrequency(&f);
        return qint64(f.QuadPart);
    }();
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    return qint64(now.QuadPart / frequency) * 1'000'000'000 + qint64(now.QuadPart % frequency) * 1'000'000'000 / frequency;
}

LineServer::~LineServer()
{
    for (int fd : {listener_, client_}) {
        if (fd >= 0)
            ::closesocket(socketOf(fd));
    }
    if (networkEvent != WSA_INVALID_EVENT)
        ::WSACloseEvent(networkEvent);
    networkEvent = WSA_INVALID_EVENT;
}

bool LineServer::open(QString &error)
{
    error = QStringLiteral("Windows 上没有伪终端：请用 --listen tcp://HOST:PORT 在网络端口上提供模块");
    return false;
}

bool LineServer::listen(const QString &address, QString &error)
{
    std::optional<LineAddress> a = listenAddress(address, error);
    if (!a)
        return false;
    WSADATA wsa{};
    if (const int rc = ::WSAStartup(MAKEWORD(2, 2), &wsa); rc != 0) {
        error = systemError(QStringLiteral("无法使用网络"), rc);
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo *found = nullptr;
    const QByteArray port = QByteArray::number(a->port);
    if (const int rc = ::getaddrinfo(a->host.toUtf8().constData(), port.constData(), &hints, &found); rc != 0) {
        error = QStringLiteral("--listen %1：无法解析地址（%2）").arg(address, windowsErrorText(DWORD(rc)));
        return false;
    }
    const SOCKET listener = ::WSASocketW(found->ai_family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    const bool bound = listener != INVALID_SOCKET && ::bind(listener, found->ai_addr, int(found->ai_addrlen)) == 0 &&
                       ::listen(listener, 4) == 0;
    const int bindError = ::WSAGetLastError();
    ::freeaddrinfo(found);
    if (!bound) {
        if (listener != INVALID_SOCKET)
            ::closesocket(listener);
        error = systemError(QStringLiteral("--listen %1：无法在这个地址上监听").arg(address), bindError);
        return false;
    }
    listener_ = int(listener);
    sockaddr_storage local{};
    int length = sizeof local;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&local), &length);
    const quint16 boundPort = ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6 *>(&local)->sin6_port
                                                                : reinterpret_cast<sockaddr_in *>(&local)->sin_port);
    LineAddress served = *a;
    served.port = boundPort;
    address_ = served.endpoint();
    // The events make the sockets non-blocking as well.
    networkEvent = ::WSACreateEvent();
    if (networkEvent == WSA_INVALID_EVENT || ::WSAEventSelect(listener, networkEvent, FD_ACCEPT) != 0) {
        error = systemError(QStringLiteral("无法等待网络事件"), ::WSAGetLastError());
        return false;
    }
    return true;
}

void LineServer::acceptClient(qint64 nowNs)
{
    sockaddr_storage peer{};
    int length = sizeof peer;
    const SOCKET accepted = ::accept(socketOf(listener_), reinterpret_cast<sockaddr *>(&peer), &length);
    if (accepted == INVALID_SOCKET)
        return;
    if (client_ >= 0)
        dropClient(nowNs);
    client_ = int(accepted);
    ++lineChanges_;
    ::WSAEventSelect(accepted, networkEvent, FD_READ | FD_WRITE | FD_CLOSE);
    // Each byte leaves when the modelled line has carried it, not when
    // the system has gathered a packet.
    const BOOL on = TRUE;
    ::setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&on), sizeof on);
    char host[NI_MAXHOST] = {}, service[NI_MAXSERV] = {};
    ::getnameinfo(reinterpret_cast<sockaddr *>(&peer), length, host, sizeof host, service, sizeof service,
                  NI_NUMERICHOST | NI_NUMERICSERV);
    if (log_)
        log_->note(nowNs - startNs_, "client", QStringLiteral("%1:%2").arg(QString::fromLocal8Bit(host), QString::fromLocal8Bit(service)));
}

// No terminal, no settings to note.
void LineServer::noteLineSettings(qint64) {}

bool LineServer::run(qintptr stopSignal, QString &error)
{
    // Waits end on the millisecond, not on the system's 15.6 ms tick.
    ::timeBeginPeriod(1);
    const HANDLE waited[2] = {reinterpret_cast<HANDLE>(stopSignal), networkEvent};
    for (;;) {
        const qint64 deadline = nextDeadlineNs();
        DWORD timeoutMs = INFINITE;
        if (deadline >= 0)
            timeoutMs = DWORD(qBound<qint64>(0, (deadline - monotonicNs() + 999'999) / 1'000'000, INFINITE - 1));
        const DWORD woke = ::WaitForMultipleObjects(2, waited, FALSE, timeoutMs);
        if (woke == WAIT_OBJECT_0) {
            ::timeEndPeriod(1);
            return true;
        }
        if (woke == WAIT_FAILED) {
            ::timeEndPeriod(1);
            error = systemError(QStringLiteral("等待线路时出错"), int(::GetLastError()));
            return false;
        }
        const qint64 now = monotonicNs();
        WSANETWORKEVENTS listened{};
        ::WSAEnumNetworkEvents(socketOf(listener_), networkEvent, &listened);
        WSANETWORKEVENTS line{};
        if (client_ >= 0)
            ::WSAEnumNetworkEvents(socketOf(client_), nullptr, &line);
        if (line.lNetworkEvents & FD_WRITE)
            writeBlocked_ = false;
        if (listened.lNetworkEvents & FD_ACCEPT)
            acceptClient(now);
        // A client's hang-up is read as its end.
        else if (line.lNetworkEvents & (FD_READ | FD_CLOSE))
            readInput(now);
        take(gatherer_.expire(now), now);
        sendDue(monotonicNs());
    }
}

void LineServer::closeClient()
{
    ::closesocket(socketOf(client_));
    client_ = -1;
}

qint64 LineServer::readLine(char *into, qsizetype max, bool &wouldBlock)
{
    const int n = ::recv(socketOf(lineFd()), into, int(max), 0);
    wouldBlock = n < 0 && ::WSAGetLastError() == WSAEWOULDBLOCK;
    return n;
}

qint64 LineServer::writeLine(const char *bytes, qsizetype count, bool &wouldBlock)
{
    const int n = ::send(socketOf(lineFd()), bytes, int(count), 0);
    wouldBlock = n < 0 && ::WSAGetLastError() == WSAEWOULDBLOCK;
    return n;
}

}  // namespace kx51::sim
