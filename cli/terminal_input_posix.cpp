/*
 * Reads one line from stdin a byte at a time on POSIX, hiding what is typed when asked to and when
 * stdin is a terminal. It reports an interruption only when the interrupt watch has caught a
 * signal.
 */
#include "cli/terminal_input.h"

#include "cli/interrupt_watch.h"

#include <QByteArray>
#include <cerrno>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace kx51::cli {

namespace {

// Turns echo off for its lifetime and back on however the read ends.
class EchoOff {
public:
    EchoOff()
    {
        if (::tcgetattr(STDIN_FILENO, &saved_) != 0)
            return;
        termios quiet = saved_;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;  // the Enter still moves to a new line
        // TCSAFLUSH also discards input that was typed ahead but not yet read, so it does not end
        // up in the password.
        active_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (active_)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    termios saved_{};
    bool active_ = false;
};

}  // namespace

TypedLine readTypedLine(bool hideTyping)
{
    // Holding EchoOff in an optional lets its destructor restore echo at every return below.
    std::optional<EchoOff> echoOff;
    if (hideTyping && ::isatty(STDIN_FILENO))
        echoOff.emplace();
    QByteArray bytes;
    for (;;) {
        char c = 0;
        // Reading a single byte at a time consumes nothing past the newline, so stdin is left
        // intact for later reads.
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) {
            if (InterruptWatch::caught())
                return {TypedLine::Interrupted, {}};
            continue;
        }
        // A last line without a newline is still returned, so "ab" followed by end of input gives
        // Line "ab"; only an empty buffer counts as EndOfInput.
        if (n <= 0)
            return {bytes.isEmpty() ? TypedLine::EndOfInput : TypedLine::Line, QString::fromUtf8(bytes)};
        if (c == '\n')
            break;
        bytes.append(c);
    }
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    return {TypedLine::Line, QString::fromUtf8(bytes)};
}

}  // namespace kx51::cli
