#include "sim/line_server.h"

#include "core/link/line_address.h"
#include "core/protocol/frame.h"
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

// Bytes of an incomplete request are given up after this much quiet: a tool
// writes a request in one go, so its bytes never pause this long.
constexpr qint64 RequestQuietNs = 10'000'000;

qint64 monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Line time of count bytes at 9600 baud, 10 bits a byte; exact, so that
// deadlines counted from one start never drift.
qint64 lineNs(qint64 count) { return count * BitsPerByte * 1'000'000'000 / LineBaud; }

// Our words, then the system's in parentheses.
QString systemError(const QString &what) { return QStringLiteral("%1（%2）").arg(what, QString::fromLocal8Bit(std::strerror(errno))); }

void makeNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// "9600 8N1": the speed and framing a terminal is set to.
QString settingsOf(const termios &t)
{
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
    return QStringLiteral("%1 %2%3%4").arg(baud).arg(bits).arg(QLatin1Char(parity)).arg(t.c_cflag & CSTOPB ? 2 : 1);
}

}  // namespace

LineServer::LineServer(Module &module, const LineOptions &options, FrameLog *log, StateChanged stateChanged)
    : module_(module),
      options_(options),
      log_(log),
      stateChanged_(std::move(stateChanged)),
      faults_(options.faults),
      gatherer_(RequestQuietNs),
      startNs_(monotonicNs())
{
}

LineServer::~LineServer()
{
    for (int fd : {master_, slave_, timer_, listener_, client_}) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool LineServer::open(QString &error)
{
    termios raw{};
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
    timer_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timer_ < 0) {
        error = systemError(QStringLiteral("无法建立定时器"));
        return false;
    }
    return true;
}

bool LineServer::listen(const QString &address, QString &error)
{
    // Port 0, which no client may name, asks for any free port.
    const bool anyPort = address.endsWith(QStringLiteral(":0"));
    std::optional<LineAddress> a = parseLineAddress(anyPort ? address.chopped(1) + QLatin1Char('1') : address, &error);
    if (!a)
        return false;
    if (anyPort)
        a->port = 0;
    if (a->kind != LineAddress::Kind::RawTcp) {
        error = QStringLiteral("--listen %1：只能在 tcp://HOST:PORT 上提供模块").arg(address);
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo *found = nullptr;
    const QByteArray port = QByteArray::number(a->port);
    if (const int rc = ::getaddrinfo(a->host.toUtf8().constData(), port.constData(), &hints, &found); rc != 0) {
        error = QStringLiteral("--listen %1：无法解析地址（%2）").arg(address, QString::fromLocal8Bit(::gai_strerror(rc)));
        return false;
    }
    listener_ = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (listener_ >= 0)
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const bool bound = listener_ >= 0 && ::bind(listener_, found->ai_addr, found->ai_addrlen) == 0 && ::listen(listener_, 4) == 0;
    ::freeaddrinfo(found);
    if (!bound) {
        error = systemError(QStringLiteral("--listen %1：无法在这个地址上监听").arg(address));
        return false;
    }
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    ::getsockname(listener_, reinterpret_cast<sockaddr *>(&local), &length);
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
    const int fd = ::accept4(listener_, reinterpret_cast<sockaddr *>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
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

void LineServer::dropClient(qint64 nowNs)
{
    ::close(client_);
    client_ = -1;
    ++lineChanges_;
    // What was under way belongs to the connection that went; the next
    // client starts on a quiet line.
    pending_.clear();
    part_ = 0;
    sent_ = 0;
    writeBlocked_ = false;
    gatherer_ = RequestGatherer(RequestQuietNs);
    if (log_)
        log_->note(nowNs - startNs_, "client", QStringLiteral("closed"));
}

void LineServer::noteLineSettings(qint64 nowNs)
{
    termios t{};
    if (slave_ < 0 || ::tcgetattr(slave_, &t) != 0)
        return;
    const QString settings = settingsOf(t);
    if (settings != lineSettings_ && log_)
        log_->note(nowNs - startNs_, "line", settings);
    lineSettings_ = settings;
}

bool LineServer::run(int stopSignalFd, QString &error)
{
    for (;;) {
        armForNextDeadline();
        // A descriptor of -1 (no client yet, no listener) is left out by poll.
        pollfd fds[4] = {{stopSignalFd, POLLIN, 0},
                         {lineFd(), short(POLLIN | (writeBlocked_ ? POLLOUT : 0)), 0},
                         {timer_, POLLIN, 0},
                         {listener_, POLLIN, 0}};
        if (::poll(fds, 4, -1) < 0) {
            if (errno == EINTR)
                continue;
            error = systemError(QStringLiteral("等待线路时出错（poll）"));
            return false;
        }
        if (fds[0].revents & POLLIN)
            return true;
        handle(fds[1].revents, fds[2].revents & POLLIN, fds[3].revents & POLLIN);
    }
}

void LineServer::handle(short lineEvents, bool timerFired, bool clientWaiting)
{
    if (timerFired) {
        quint64 expirations = 0;
        [[maybe_unused]] const ssize_t n = ::read(timer_, &expirations, sizeof expirations);
    }
    if (lineEvents & POLLOUT)
        writeBlocked_ = false;
    const qint64 now = monotonicNs();
    if (clientWaiting)
        acceptClient(now);
    // A client's hang-up is read as its end; the pty's slave stays open
    // here, so its master never hangs up.
    else if (lineEvents & (listener_ >= 0 ? POLLIN | POLLHUP | POLLERR : POLLIN))
        readInput(now);
    take(gatherer_.expire(now), now);
    sendDue(monotonicNs());
}

void LineServer::armForNextDeadline() { armTimer(nextDeadlineNs()); }

void LineServer::readInput(qint64 nowNs)
{
    char buffer[4096];
    while (lineFd() >= 0) {
        const ssize_t n = ::read(lineFd(), buffer, sizeof buffer);
        if (n < 0 && errno == EAGAIN)
            return;  // all taken
        if (n <= 0) {
            // A client that left; a pty reports its hang-up the same way
            // and stays ours.
            if (listener_ >= 0)
                dropClient(nowNs);
            return;
        }
        take(gatherer_.feed(QByteArrayView(buffer, n), nowNs), nowNs);
    }
}

void LineServer::take(const QList<RequestGatherer::Piece> &pieces, qint64 nowNs)
{
    for (const RequestGatherer::Piece &piece : pieces) {
        if (piece.request)
            serve(piece, nowNs);
        else
            log(piece.firstByteNs, "junk", piece.bytes);
    }
}

void LineServer::serve(const RequestGatherer::Piece &request, qint64 nowNs)
{
    noteLineSettings(nowNs);
    log(request.firstByteNs, "rx", request.bytes);

    // On the modelled line a request arrives after the one before it, and
    // takes its bytes' time to do so.
    const qint64 arrivedNs = qMax(request.firstByteNs, inputFreeNs_) + lineNs(request.bytes.size());
    inputFreeNs_ = arrivedNs;

    const Module::Outcome outcome = module_.handle(request.bytes);
    if (outcome.changed && stateChanged_)
        stateChanged_(module_.state());
    if (!outcome.answer)
        return;
    QList<AnswerPart> parts = faults_.shape(*outcome.answer);
    if (parts.isEmpty())
        return;
    const qint64 delayNs = qint64(options_.replyDelayMs) * 1'000'000;
    queue({(options_.pacing ? arrivedNs : nowNs) + delayNs, std::move(parts)});
}

void LineServer::queue(Pending pending)
{
    pending_.push_back(std::move(pending));
    if (pending_.size() == 1)
        startPart();
}

void LineServer::startPart()
{
    const Pending &front = pending_.front();
    const qint64 lineFreeNs = lastByteDueNs_ + (options_.pacing ? lineNs(1) : 0);
    partStartNs_ = part_ == 0 ? qMax(front.earliestNs, lineFreeNs) : lastByteDueNs_ + front.parts[part_].gapNs;
    sent_ = 0;
}

void LineServer::finishPart()
{
    log(partFirstWriteNs_, "tx", pending_.front().parts[part_].bytes);
    if (++part_ < pending_.front().parts.size()) {
        startPart();
        return;
    }
    pending_.pop_front();
    part_ = 0;
    if (!pending_.empty())
        startPart();
}

qint64 LineServer::nextByteDueNs() const
{
    if (!options_.pacing)
        return partStartNs_;
    // Behind a TCP port the bytes of an answer (or of a part of a split one)
    // leave together once the modelled line has carried the last of them,
    // as a server forwards what its serial port gathered; on a terminal
    // each byte leaves on its own deadline.
    if (listener_ >= 0)
        return partStartNs_ + lineNs(pending_.front().parts[part_].bytes.size() - 1);
    return partStartNs_ + lineNs(sent_);
}

void LineServer::sendDue(qint64 nowNs)
{
    while (!pending_.empty() && !writeBlocked_ && nextByteDueNs() <= nowNs) {
        const QByteArray &bytes = pending_.front().parts[part_].bytes;
        // Every byte whose deadline has passed goes now; when the loop ran
        // late, the deadlines stay where they were and the line catches up.
        qsizetype due = options_.pacing ? sent_ + 1 : bytes.size();
        while (due < bytes.size() && partStartNs_ + lineNs(due) <= nowNs)
            ++due;
        const qsizetype wanted = due - sent_;
        if (lineFd() < 0)
            return;
        const ssize_t n = ::write(lineFd(), bytes.constData() + sent_, wanted);
        if (n < 0) {
            writeBlocked_ = errno == EAGAIN;
            if (writeBlocked_)
                return;
            if (listener_ >= 0) {
                dropClient(nowNs);
            } else {
                pending_.clear();  // the pty is gone; nothing more can be sent
                part_ = 0;
            }
            return;
        }
        if (sent_ == 0 && n > 0)
            partFirstWriteNs_ = nowNs;
        sent_ += n;
        lastByteDueNs_ = options_.pacing ? partStartNs_ + lineNs(sent_ - 1) : partStartNs_;
        if (n < wanted) {
            writeBlocked_ = true;
            return;
        }
        if (sent_ == bytes.size())
            finishPart();
    }
}

qint64 LineServer::nextDeadlineNs() const
{
    qint64 deadline = gatherer_.quietDeadline();
    if (!pending_.empty() && !writeBlocked_) {
        const qint64 due = nextByteDueNs();
        deadline = deadline < 0 ? due : qMin(deadline, due);
    }
    return deadline;
}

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

void LineServer::log(qint64 atNs, const char *direction, QByteArrayView bytes)
{
    if (log_)
        log_->write(atNs - startNs_, direction, bytes);
}

}  // namespace kx51::sim
