#include "sim/line_server.h"

#include "core/protocol/frame.h"
#include "sim/frame_log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
    for (int fd : {master_, slave_, timer_}) {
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
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    timer_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timer_ < 0) {
        error = systemError(QStringLiteral("无法建立定时器"));
        return false;
    }
    return true;
}

bool LineServer::run(int stopSignalFd, QString &error)
{
    for (;;) {
        armTimer(nextDeadlineNs());
        pollfd fds[3] = {{stopSignalFd, POLLIN, 0},
                         {master_, short(POLLIN | (writeBlocked_ ? POLLOUT : 0)), 0},
                         {timer_, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            error = systemError(QStringLiteral("等待线路时出错（poll）"));
            return false;
        }
        if (fds[0].revents & POLLIN)
            return true;
        if (fds[2].revents & POLLIN) {
            quint64 expirations = 0;
            [[maybe_unused]] const ssize_t n = ::read(timer_, &expirations, sizeof expirations);
        }
        if (fds[1].revents & POLLOUT)
            writeBlocked_ = false;
        const qint64 now = monotonicNs();
        if (fds[1].revents & POLLIN)
            readInput(now);
        take(gatherer_.expire(now), now);
        sendDue(monotonicNs());
    }
}

void LineServer::readInput(qint64 nowNs)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0)
            return;  // EAGAIN: all taken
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
    return options_.pacing ? partStartNs_ + lineNs(sent_) : partStartNs_;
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
        const ssize_t n = ::write(master_, bytes.constData() + sent_, wanted);
        if (n < 0) {
            writeBlocked_ = errno == EAGAIN;
            if (!writeBlocked_) {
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
