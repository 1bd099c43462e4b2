// The line side of the module on a pseudo-terminal, or behind a listening
// TCP port as if through a serial device server in raw mode: gathers
// requests from the tool, hands them to the module and sends the answers
// back at the pace of a 9600 baud line, with the faults asked for.
//
// One thread and one poll: the pty (or the connected client and the
// listening socket), a timer armed at the next absolute deadline (next
// answer byte, or giving up an incomplete request) and a descriptor that
// reports SIGINT and SIGTERM. On Windows, which has no pseudo-terminals,
// it serves TCP only, waiting on the sockets' events and a stop event.
//
// On TCP one client holds the line at a time; a new client takes it over and
// the old connection is closed, as converters that kick the old user do. An
// answer is sent there in one piece when the modelled line has carried its
// last byte, as a server passes on what its serial port gathered.
#pragma once

#include "core/link/line_address.h"
#include "sim/answer_faults.h"
#include "sim/module.h"
#include "sim/request_gatherer.h"

#include <QString>
#include <deque>
#include <functional>
#include <optional>

namespace kx51::sim {

class FrameLog;

struct LineOptions {
    bool pacing = true;    // 9600 baud 8N1 both ways; else answers at once
    int replyDelayMs = 0;  // the module's thinking time before an answer
    FaultOptions faults;
};

class LineServer {
public:
    using StateChanged = std::function<void(const ModuleState &)>;

    LineServer(Module &module, const LineOptions &options, FrameLog *log, StateChanged stateChanged);
    ~LineServer();
    LineServer(const LineServer &) = delete;
    LineServer &operator=(const LineServer &) = delete;

    // Opens the pty pair; the slave stays open here as well, so the tool may
    // close and reopen it without the master seeing a hang-up.
    bool open(QString &error);
    QString slavePath() const { return slavePath_; }
    // Listens on a tcp:// address instead (port 0: any free port).
    bool listen(const QString &address, QString &error);
    // Where a tool reaches the module: the terminal's path or the address.
    QString servedAt() const { return listener_ >= 0 ? address_ : slavePath_; }

    // Serves until stopSignal (sim_platform.h: a signalfd for SIGINT and
    // SIGTERM, an event on Windows) is readable or set.
    bool run(qintptr stopSignal, QString &error);

    // For a loop that serves many lines at once (serveLines): what to
    // watch, and what to do when something happened. The line's descriptor
    // changes with its client; lineChanges() counts the changes, as the
    // next descriptor may reuse the number of the one closed.
    int lineDescriptor() const { return lineFd(); }
    int timerDescriptor() const { return timer_; }
    int listenerDescriptor() const { return listener_; }
    bool waitsToWrite() const { return writeBlocked_; }
    quint64 lineChanges() const { return lineChanges_; }
    // poll's events on the line, the timer fired, a client is waiting.
    void handle(short lineEvents, bool timerFired, bool clientWaiting);
    void armForNextDeadline();

private:
    struct Pending {
        qint64 earliestNs;
        QList<AnswerPart> parts;
    };

    // This platform's (line_server_posix.cpp, line_server_win.cpp).
    static qint64 monotonicNs();
    void closeClient();
    qint64 readLine(char *into, qsizetype max, bool &wouldBlock);
    qint64 writeLine(const char *bytes, qsizetype count, bool &wouldBlock);

    int lineFd() const { return listener_ >= 0 ? client_ : master_; }
    // What --listen names, checked: a raw tcp:// address; port 0 for any free port.
    static std::optional<LineAddress> listenAddress(const QString &address, QString &error);
    void acceptClient(qint64 nowNs);
    void dropClient(qint64 nowNs);
    void noteLineSettings(qint64 nowNs);
    void readInput(qint64 nowNs);
    void take(const QList<RequestGatherer::Piece> &pieces, qint64 nowNs);
    void serve(const RequestGatherer::Piece &request, qint64 nowNs);
    void queue(Pending pending);
    void startPart();
    void finishPart();
    void sendDue(qint64 nowNs);
    qint64 nextByteDueNs() const;
    qint64 nextDeadlineNs() const;
    void armTimer(qint64 deadlineNs);
    void log(qint64 atNs, const char *direction, QByteArrayView bytes);

    Module &module_;
    LineOptions options_;
    FrameLog *log_;
    StateChanged stateChanged_;
    AnswerFaults faults_;
    RequestGatherer gatherer_;
    const qint64 startNs_;

    int master_ = -1;
    int slave_ = -1;
    int timer_ = -1;
    int listener_ = -1;
    int client_ = -1;
    QString slavePath_;
    QString address_;
    QString lineSettings_;  // as last logged
    quint64 lineChanges_ = 0;

    qint64 inputFreeNs_ = 0;  // when the modelled input line has carried all requests so far

    std::deque<Pending> pending_;
    int part_ = 0;                 // part of the front answer being sent
    qsizetype sent_ = 0;           // bytes of that part written
    qint64 partStartNs_ = 0;       // deadline of its first byte
    qint64 partFirstWriteNs_ = 0;  // when its first byte went
    qint64 lastByteDueNs_ = 0;     // deadline of the last byte written
    bool writeBlocked_ = false;    // the pty is full; wait until it takes more
};

}  // namespace kx51::sim
