#include "cli/terminal_input.h"

#include "cli/interrupt_watch.h"

#include <QByteArray>
#include <cstdio>
#include <iterator>
#include <optional>

#include <windows.h>

namespace kx51::cli {

namespace {

// Turns the console's echo off for its lifetime and back on however the
// read ends.
class EchoOff {
public:
    explicit EchoOff(HANDLE in) : in_(in)
    {
        if (!::GetConsoleMode(in_, &saved_))
            return;
        active_ = ::SetConsoleMode(in_, saved_ & ~DWORD(ENABLE_ECHO_INPUT));
    }
    ~EchoOff()
    {
        if (!active_)
            return;
        ::SetConsoleMode(in_, saved_);
        // The Enter still moves to a new line.
        std::fputs("\n", stderr);
        std::fflush(stderr);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    HANDLE in_;
    DWORD saved_ = 0;
    bool active_ = false;
};

// A read that Ctrl+C ended returns before the control handler (on a thread
// of its own) has run: it is given a moment to say so.
bool interruptedSoon()
{
    for (int k = 0; k < 20 && !InterruptWatch::caught(); ++k)
        ::Sleep(10);
    return InterruptWatch::caught() != 0;
}


// From the console, as it sends: UTF-16, a line at a time with its "\r\n".
TypedLine readConsoleLine(HANDLE in, bool hideTyping)
{
    std::optional<EchoOff> echoOff;
    if (hideTyping)
        echoOff.emplace(in);
    QString text;
    for (;;) {
        wchar_t chunk[256];
        DWORD got = 0;
        if (!::ReadConsoleW(in, chunk, DWORD(std::size(chunk)), &got, nullptr) || got == 0) {
            if (interruptedSoon())
                return {TypedLine::Interrupted, {}};
            return {text.isEmpty() ? TypedLine::EndOfInput : TypedLine::Line, text};
        }
        text += QString::fromWCharArray(chunk, int(got));
        if (text.endsWith(QLatin1Char('\n')))
            break;
    }
    text.chop(1);
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    // Ctrl+Z, then Enter: the console's end of input.
    if (text == QStringLiteral("\x1a"))
        return {TypedLine::EndOfInput, {}};
    return {TypedLine::Line, text};
}

// From a pipe or a file: UTF-8 bytes.
TypedLine readByteLine(HANDLE in)
{
    QByteArray bytes;
    for (;;) {
        char c = 0;
        DWORD got = 0;
        if (!::ReadFile(in, &c, 1, &got, nullptr) || got == 0) {
            if (InterruptWatch::caught())
                return {TypedLine::Interrupted, {}};
            return {bytes.isEmpty() ? TypedLine::EndOfInput : TypedLine::Line, QString::fromUtf8(bytes)};
        }
        if (c == '\n')
            break;
        bytes.append(c);
    }
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    return {TypedLine::Line, QString::fromUtf8(bytes)};
}

}  // namespace

TypedLine readTypedLine(bool hideTyping)
{
    const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (::GetConsoleMode(in, &mode))
        return readConsoleLine(in, hideTyping);
    return readByteLine(in);
}

}  // namespace kx51::cli
