/*
 * Runs every line from one epoll set, tagging each registration with a number that encodes the
 * line's index and which of its descriptors fired. Each wake-up first gathers all reported events
 * into per-line Ready records. It then hands each touched line its events in one call, rearms the
 * line's timer and re-registers its line descriptor, since handling may open, close or replace
 * that descriptor or change whether it waits to write. A stop signal ends serving with success; an
 * epoll failure ends it with an error message.
 */
#include "sim/serve_lines.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <utility>

namespace kx51::sim {

namespace {

// What an event's data names: a line's index times four plus which of its
// descriptors; the signals' descriptor is the largest value.
enum Which : quint64 { Line = 0, Timer = 1, Listener = 2 };
// Tested before any tag is split into index and kind, so it is never used as a line index.
constexpr quint64 SignalTag = ~quint64(0);

// The line's descriptor as registered: the client's changes as clients come and go.
struct Registered {
    // All ones, so the first follow sees a change and registers the descriptor unless lineChanges
    // reports that same value.
    quint64 changes = ~quint64(0);
    int fd = -1;
    uint32_t events = 0;
};

// What one wait reported for a line.
struct Ready {
    short lineEvents = 0;
    bool timer = false;
    bool listener = false;
    // Set once the line is queued in touched during this wake-up, so several events on its
    // descriptors lead to a single handle call.
    bool touched = false;
};

QString systemError(const QString &what) { return QStringLiteral("%1（%2）").arg(what, QString::fromLocal8Bit(std::strerror(errno))); }

bool watch(int epoll, int fd, quint64 tag, uint32_t events, int op = EPOLL_CTL_ADD)
{
    epoll_event e{};
    e.events = events;
    e.data.u64 = tag;
    return ::epoll_ctl(epoll, op, fd, &e) == 0;
}

// Watches the line's current descriptor, for writing too while it is full.
// A closed descriptor has left the set by itself; a new one, even under
// the old number, is added.
bool follow(int epoll, const LineServer &line, quint64 index, Registered &registered)
{
    const int fd = line.lineDescriptor();
    const uint32_t events = EPOLLIN | (line.waitsToWrite() ? uint32_t(EPOLLOUT) : 0u);
    const quint64 tag = index * 4 + Line;
    if (line.lineChanges() != registered.changes) {
        registered = {line.lineChanges(), fd, events};
        if (fd < 0)
            return true;
        // A new descriptor may reuse the number of one still in the set; adding then fails with
        // EEXIST and the registration is modified instead. With no descriptor, only the new count
        // is recorded.
        return watch(epoll, fd, tag, events) || (errno == EEXIST && watch(epoll, fd, tag, events, EPOLL_CTL_MOD));
    }
    // For an unchanged descriptor, epoll is called only when EPOLLOUT is to be added or dropped.
    if (fd < 0 || events == registered.events)
        return true;
    registered.events = events;
    return watch(epoll, fd, tag, events, EPOLL_CTL_MOD);
}

}  // namespace

bool serveLines(const std::vector<LineServer *> &lines, int signalFd, const std::function<void()> &save,
                QString &error)
{
    const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll < 0) {
        error = systemError(QStringLiteral("无法等待线路（epoll）"));
        return false;
    }
    std::vector<Registered> registered(lines.size());
    std::vector<Ready> ready(lines.size());
    bool ok = watch(epoll, signalFd, SignalTag, EPOLLIN);
    for (quint64 k = 0; ok && k < lines.size(); ++k) {
        LineServer &line = *lines[k];
        ok = watch(epoll, line.timerDescriptor(), k * 4 + Timer, EPOLLIN) &&
             (line.listenerDescriptor() < 0 || watch(epoll, line.listenerDescriptor(), k * 4 + Listener, EPOLLIN)) &&
             follow(epoll, line, k, registered[k]);
        // Needed before the first wait, which has no timeout: a line's deadlines reach the loop
        // only through its timer descriptor.
        line.armForNextDeadline();
    }
    std::vector<quint64> touched;
    epoll_event events[256];
    while (ok) {
        const int n = ::epoll_wait(epoll, events, int(std::size(events)), -1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        touched.clear();
        for (int e = 0; e < n; ++e) {
            const quint64 tag = events[e].data.u64;
            if (tag == SignalTag) {
                signalfd_siginfo signal{};
                // Any record other than a complete SIGUSR1, including a short or failed read, ends
                // serving with success.
                if (::read(signalFd, &signal, sizeof signal) == ssize_t(sizeof signal) && signal.ssi_signo == SIGUSR1) {
                    save();
                    continue;
                }
                ::close(epoll);
                return true;
            }
            Ready &r = ready[tag / 4];
            if (!r.touched)
                touched.push_back(tag / 4);
            r.touched = true;
            switch (tag % 4) {
            case Line: r.lineEvents |= short(events[e].events); break;
            case Timer: r.timer = true; break;
            case Listener: r.listener = true; break;
            }
        }
        for (const quint64 k : touched) {
            // Takes the record and resets it in one step, so the next wake-up starts with no
            // events for this line.
            const Ready r = std::exchange(ready[k], Ready());
            lines[k]->handle(r.lineEvents, r.timer, r.listener);
            lines[k]->armForNextDeadline();
            if (!follow(epoll, *lines[k], k, registered[k])) {
                ok = false;
                break;
            }
        }
    }
    error = systemError(QStringLiteral("等待线路时出错（epoll）"));
    ::close(epoll);
    return false;
}

}  // namespace kx51::sim
