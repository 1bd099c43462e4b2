/*
 * Sends results to stdout and messages to stderr while keeping a progress board on stderr, one
 * line per module, below everything else. Every stderr message first erases the board, then writes
 * the message and redraws the board, so messages scroll above it. The board is redrawn in place by
 * moving the cursor up over the drawn_ lines. Progress updates are limited to one redraw per
 * RedrawMs, while starting progress and writing a message force a redraw.
 */
#include "cli/console.h"

#include "cli/terminal.h"
#include "cli/terminal_text.h"
#include "cli/text_table.h"

#include <cstdio>

namespace kx51::cli {

namespace {

constexpr int RedrawMs = 100;

// Flushing after each write keeps the output of the two streams in order on a terminal.
void write(FILE *to, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    std::fflush(to);
}

// A progress line must not wrap, or redrawing in place would leave copies.
QString fitted(const QString &text, int columns)
{
    QString out;
    int width = 0;
    // The loop stops before the width reaches columns, so one column stays free: with 80 columns a
    // line keeps at most 79.
    for (const uint c : text.toUcs4()) {
        const char32_t point = c;
        const QString one = QString::fromUcs4(&point, 1);
        width += displayWidth(one);
        if (width >= columns)
            break;
        out += one;
    }
    return out;
}

}  // namespace

// prepareTerminal() is called even when quiet; progress is shown only when it returns true and
// quiet is off.
Console::Console(bool quiet) : quiet_(quiet), progress_(prepareTerminal() && !quiet) {}

void Console::out(const QString &text) { write(stdout, terminalText(text, Newlines::Keep)); }

// Errors are shown even when quiet. prompt adds no newline, so the answer is typed on the same
// line.
void Console::error(const QString &text) { toStderr(text + QLatin1Char('\n')); }

void Console::prompt(const QString &text) { toStderr(text); }

void Console::note(const QString &text)
{
    if (!quiet_)
        toStderr(text + QLatin1Char('\n'));
}

void Console::toStderr(const QString &text)
{
    erase();
    write(stderr, terminalText(text, Newlines::Keep));
    draw(true);
}

void Console::startProgress(const QStringList &modules)
{
    if (!progress_)
        return;
    labels_ = modules;
    lines_ = QStringList(modules.size(), QString());
    draw(true);
}

void Console::setProgress(int module, const QString &text)
{
    // A module index outside the board is ignored.
    if (!progress_ || module < 0 || module >= lines_.size())
        return;
    lines_[module] = text;
    draw(false);
}

void Console::endProgress()
{
    erase();
    labels_.clear();
    lines_.clear();
}

void Console::draw(bool force)
{
    if (labels_.isEmpty() || (!force && sinceDraw_.isValid() && sinceDraw_.elapsed() < RedrawMs))
        return;
    const int columns = terminalColumns();
    QString board;
    // ESC[nA moves back up over the previous board, and each line is then returned to column 0 and
    // cleared with ESC[2K before being rewritten.
    if (drawn_ > 0)
        board += QStringLiteral("\x1b[%1A").arg(drawn_);
    for (int k = 0; k < labels_.size(); ++k)
        board += QStringLiteral("\r\x1b[2K") + fitted(terminalText(labels_[k] + QStringLiteral("  ") + lines_[k]), columns) +
                 QLatin1Char('\n');
    write(stderr, board);
    drawn_ = int(labels_.size());
    sinceDraw_.start();
}

void Console::erase()
{
    if (drawn_ == 0)
        return;
    // Moves up over the board and clears to the end of the screen. Resetting drawn_ to zero keeps
    // the next draw from moving up again.
    write(stderr, QStringLiteral("\x1b[%1A\r\x1b[J").arg(drawn_));
    drawn_ = 0;
}

}  // namespace kx51::cli
