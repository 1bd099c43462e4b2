// The simulator's line on Linux: a pseudo-terminal, or a listening TCP
// socket and its client; one poll over them, a timerfd armed at the next
// deadline and the signalfd of the stop signals.
#include "sim/line_server.h"

#include "core/link/line_address.h"
#include "sim/frame_log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace kx51::sim {

namespace {

// Our words, then the system's in parentheses.
QString systemError(const QString &what) { return QStringLiteral("%1（%2）").arg(what, QString::fromLocal8Bit(std::strerror(errno))); }

// Non-blocking, so reads and writes return EAGAIN, which readLine and writeLine report as
// wouldBlock, and the poll loop waits instead of stalling.
void makeNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// "9600 8N1": the speed and framing a terminal is set to.
QString settingsOf(const termios &t)
{
    // A speed outside this table is shown as "?".
    static const std::pair<speed_t, int> speeds[] = {
        {B300, 300},     {B1200, 1200},   {B2400, 2400},   {B4800, 4800},     {B9600, 9600},
        {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
    };
    const speed_t speed = cfgetospeed(&t);
    QString baud = QStringLiteral("?");
    for (const auto &[code, value] : speeds) {
        if (code == speed)
            baud = QString::number(value);
    }
    const int bits = (t.c_cflag & CSIZE) == CS5 ? 5 : (t.c_cflag & CSIZE) == CS6 ? 6 : (t.c_cflag & CSIZE) == CS7 ? 7 : 8;
    const char parity = !(t.c_cflag & PARENB) ? 'N' : (t.c_cflag & PARODD) ? 'O' : 'E';
    // For example, B9600 with CS8, no PARENB and no CSTOPB gives "9600 8N1".
    return QStringLiteral("%1 %2%3%4").arg(baud).arg(bits).arg(QLatin1Char(parity)).arg(t.c_cflag & CSTOPB ? 2 : 1);
}

}  // namespace

qint64 LineServer::monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // The same clock as the timerfd, so deadlines counted from this value can be armed with
    // TFD_TIMER_ABSTIME unchanged.
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

LineServer::~LineServer()
{
    // Every descriptor still held is closed, including those left open when open or listen failed
    // partway; -1 marks one never opened.
    for (int fd : {master_, slave_, timer_, listener_, client_}) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool LineServer::open(QString &error)
{
    termios raw{};
    // Raw mode at 9600 baud, so the terminal passes bytes unaltered from the start.
    cfmakeraw(&raw);
    cfsetspeed(&raw, B9600);
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        error = systemError(QStringLiteral("无法打开伪终端"));
        return false;
    }
    slavePath_ = QString::fromLocal8Bit(name);
    makeNonBlocking(master_);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // If this fails, the pty pair stays open until the destructor closes it.
    timer_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timer_ < 0) {
        error = systemError(QStringLiteral("无法建立定时器"));
        return false;
    }
    return true;
}

bool LineServer::listen(const QString &address, QString &error)
{
    std::optional<LineAddress> a = listenAddress(address, error);
    if (!a)
        return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo *found = nullptr;
    // Port 0, passed through by listenAddress, asks the kernel for any free port.
    const QByteArray port = QByteArray::number(a->port);
    if (const int rc = ::getaddrinfo(a->host.toUtf8().constData(), port.constData(), &hints, &found); rc != 0) {
        error = QStringLiteral("--listen %1：无法解析地址（%2）").arg(address, QString::fromLocal8Bit(::gai_strerror(rc)));
        return false;
    }
    // Only the first address getaddrinfo returns is tried.
    listener_ = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (listener_ >= 0)
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The chained conditions stop at the first failure, and errno then still describes it for
    // systemError.
    const bool bound = listener_ >= 0 && ::bind(listener_, found->ai_addr, found->ai_addrlen) == 0 && ::listen(listener_, 4) == 0;
    ::freeaddrinfo(found);
    if (!bound) {
        error = systemError(QStringLiteral("--listen %1：无法在这个地址上监听").arg(address));
        return false;
    }
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    ::getsockname(listener_, reinterpret_cast<sockaddr *>(&local), &length);
    // Reads back the port actually bound, which differs from the request when port 0 was asked, so
    // servedAt reports a reachable address.
    const quint16 boundPort = ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6 *>(&local)->sin6_port
                                                                : reinterpret_cast<sockaddr_in *>(&local)->sin_port);
    LineAddress served = *a;
    served.port = boundPort;
    address_ = served.endpoint();
    timer_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timer_ < 0) {
        error = systemError(QStringLiteral("无法建立定时器"));
        return false;
    }
    return true;
}

void LineServer::acceptClient(qint64 nowNs)
{
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    // The new connection is accepted before the old one is dropped; if accept fails, the current
    // client keeps the line.
    const int fd = ::accept4(listener_, reinterpret_cast<sockaddr *>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    // Dropping the old client also discards its queued answers and partial request, so the
    // newcomer starts on a quiet line.
    if (client_ >= 0)
        dropClient(nowNs);
    client_ = fd;
    ++lineChanges_;
    // Each byte leaves when the modelled line has carried it, not when
    // the kernel has gathered a packet.
    const int on = 1;
    ::setsockopt(client_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    char host[NI_MAXHOST] = {}, service[NI_MAXSERV] = {};
    ::getnameinfo(reinterpret_cast<sockaddr *>(&peer), length, host, sizeof host, service, sizeof service,
                  NI_NUMERICHOST | NI_NUMERICSERV);
    if (log_)
        log_->note(nowNs - startNs_, "client", QStringLiteral("%1:%2").arg(QString::fromLocal8Bit(host), QString::fromLocal8Bit(service)));
}

void LineServer::noteLineSettings(qint64 nowNs)
{
    termios t{};
    // Only the pty mode has a slave; in TCP mode slave_ stays -1, and no line settings are logged.
    if (slave_ < 0 || ::tcgetattr(slave_, &t) != 0)
        return;
    const QString settings = settingsOf(t);
    // A note is written only when the settings differ from the last ones seen.
    if (settings != lineSettings_ && log_)
        log_->note(nowNs - startNs_, "line", settings);
    lineSettings_ = settings;
}

bool LineServer::run(qintptr stopSignal, QString &error)
{
    for (;;) {
        // Re-armed on every round, because queued answers and sent bytes move the next deadline.
        armForNextDeadline();
        // A descriptor of -1 (no client yet, no listener) is left out by poll.
        pollfd fds[4] = {{int(stopSignal), POLLIN, 0},
                         {lineFd(), short(POLLIN | (writeBlocked_ ? POLLOUT : 0)), 0},
                         {timer_, POLLIN, 0},
                         {listener_, POLLIN, 0}};
        // No timeout is needed: the timerfd wakes poll at the next deadline.
        if (::poll(fds, 4, -1) < 0) {
            if (errno == EINTR)
                continue;
            error = systemError(QStringLiteral("等待线路时出错（poll）"));
            return false;
        }
        // A stop request wins over any other event from the same poll.
        if (fds[0].revents & POLLIN)
            return true;
        handle(fds[1].revents, fds[2].revents & POLLIN, fds[3].revents & POLLIN);
    }
}

void LineServer::handle(short lineEvents, bool timerFired, bool clientWaiting)
{
    if (timerFired) {
        quint64 expirations = 0;
        // Reading the expiration count stops the timerfd from staying readable and waking poll
        // again at once.
        [[maybe_unused]] const ssize_t n = ::read(timer_, &expirations, sizeof expirations);
    }
    // POLLOUT is asked for only while a write is blocked; seeing it lets sendDue try again.
    if (lineEvents & POLLOUT)
        writeBlocked_ = false;
    const qint64 now = monotonicNs();
    // A waiting client and line input are not both handled in one call; the line stays readable,
    // so the next poll reports it again.
    if (clientWaiting)
        acceptClient(now);
    // A client's hang-up is read as its end; the pty's slave stays open
    // here, so its master never hangs up.
    else if (lineEvents & (listener_ >= 0 ? POLLIN | POLLHUP | POLLERR : POLLIN))
        readInput(now);
    // Run on every call, so an incomplete request is given up once its quiet time passes, even
    // when nothing new arrived.
    take(gatherer_.expire(now), now);
    // A fresh clock reading, so time spent reading and serving counts toward the byte deadlines.
    sendDue(monotonicNs());
}

void LineServer::armForNextDeadline() { armTimer(nextDeadlineNs()); }

void LineServer::armTimer(qint64 deadlineNs)
{
    itimerspec spec{};  // all zero disarms
    if (deadlineNs >= 0) {
        // Zero would disarm; a deadline already passed fires at once.
        const qint64 at = qMax<qint64>(deadlineNs, 1);
        spec.it_value.tv_sec = at / 1'000'000'000;
        spec.it_value.tv_nsec = at % 1'000'000'000;
    }
    ::timerfd_settime(timer_, TFD_TIMER_ABSTIME, &spec, nullptr);
}

void LineServer::closeClient()
{
    ::close(client_);
    client_ = -1;
}

qint64 LineServer::readLine(char *into, qsizetype max, bool &wouldBlock)
{
    const ssize_t n = ::read(lineFd(), into, size_t(max));
    // Only EAGAIN counts as would-block; any other error returns a negative count, which readInput
    // treats as the line's end.
    wouldBlock = n < 0 && errno == EAGAIN;
    return n;
}

qint64 LineServer::writeLine(const char *bytes, qsizetype count, bool &wouldBlock)
{
    const ssize_t n = ::write(lineFd(), bytes, size_t(count));
    // Any other error makes sendDue drop the client, or on a pty clear every queued answer.
    wouldBlock = n < 0 && errno == EAGAIN;
    return n;
}

}  // namespace kx51::sim
