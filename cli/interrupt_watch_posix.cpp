/*
 * Turns SIGINT and SIGTERM into the interrupted Qt signal through a self-pipe. The handler stores
 * the signal number and writes one byte to the pipe. A socket notifier on the read end then drains
 * the pipe and emits the signal on the event loop. The pipe ends and the caught signal live at
 * file scope, shared by the handler and the watch.
 */
#include "cli/interrupt_watch.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace kx51::cli {

namespace {

int wakePipe[2] = {-1, -1};
volatile sig_atomic_t caughtSignal = 0;

void onSignal(int signal)
{
    caughtSignal = signal;
    // The next one is not caught: a user who presses Ctrl+C twice means it.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t n = ::write(wakePipe[1], &byte, 1);
}

void install(int signal)
{
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocking terminal read returns
    sigaction(signal, &action, nullptr);
}

}  // namespace

InterruptWatch::InterruptWatch(QObject *parent) : QObject(parent)
{
    // If the pipe cannot be made, no handler is installed, so both signals keep their default
    // action.
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, this);
    notifier_ = notifier;
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        // The non-blocking read drains every waiting byte, so the notifier does not fire again for
        // bytes already seen.
        while (::read(wakePipe[0], &byte, 1) == 1) {
        }
        emit interrupted(int(caughtSignal));
    });
    install(SIGINT);
    install(SIGTERM);
}

InterruptWatch::~InterruptWatch()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    // The notifier is deleted before its descriptor is closed.
    delete notifier_;
    for (int &fd : wakePipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

int InterruptWatch::caught() { return int(caughtSignal); }

}  // namespace kx51::cli
