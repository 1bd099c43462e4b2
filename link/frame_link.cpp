#include "link/frame_link.h"

#include "protocol/requests.h"

#include <algorithm>

namespace kx51 {

void gatherBytes(FrameBuffer &rx, quint8 &rxPos, const quint8 *bytes, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        if (rxPos > RxLastIndex)
            rxPos = RxLastIndex;
        rx[rxPos] = bytes[i];
        ++rxPos;
    }
}

bool acceptsFrame(rsp::Rx rx)
{
    return std::equal(FrameHead.begin(), FrameHead.end(), rx.begin()) && rx[OpCodeIndex] == OpQuery;
}

bool advancesQuery(quint8 cmdCode)
{
    switch (static_cast<Cmd>(cmdCode)) {
    case Cmd::Alarm:
    case Cmd::AlarmMsg:
    case Cmd::MsgSend:
    case Cmd::MsgV:
    case Cmd::OpenChSend:
    case Cmd::WndCft:
    case Cmd::TimeDelayRead:
        return true;
    default:
        return false;
    }
}

namespace {
QTimer *namedTimer(QObject *parent, const char *name, int interval, Qt::TimerType type)
{
    auto *t = new QTimer(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(interval);
    t->setTimerType(type);
    return t;
}
}  // namespace

FrameLink::FrameLink(QObject *parent)
    : QObject(parent),
      // A coarse timer may fire up to 5% early or late and would split or
      // join bursts that are ~100 ms apart at random.
      Timer1(namedTimer(this, "Timer1", 100, Qt::PreciseTimer)),
      Timer7(namedTimer(this, "Timer7", 1600, Qt::PreciseTimer)),
      Timer8(namedTimer(this, "Timer8", 5, Qt::PreciseTimer)),
      port_(new SerialLine(this))
{
    connect(Timer1, &QTimer::timeout, this, &FrameLink::quietTick);
    connect(port_, &SerialLine::readyRead, this, &FrameLink::ComTR);
}

void FrameLink::InitFrameHead() { req::InitFrameHead(TxBuf); }

bool FrameLink::SendFrame(quint8 last)
{
    const QByteArray frame(reinterpret_cast<const char *>(TxBuf.data()), last + 1);
    return port_->write(frame);
}

void FrameLink::ComTR()
{
    // One read per chunk instead of one per byte: the result is the same,
    // since the quiet time restarts after the last byte of the chunk.
    quint8 chunk[4096];
    bool any = false;
    for (;;) {
        const qint64 n = port_->read(reinterpret_cast<char *>(chunk), sizeof chunk);
        if (n <= 0)
            break;
        Timer1->stop();
        gatherBytes(RxBuf, RxPos, chunk, n);
        any = true;
    }
    if (any)
        Timer1->start();
}

void FrameLink::quietTick()
{
    Timer1->stop();
    // A handler may show a message box, and its wait runs the event loop:
    // frames arriving meanwhile are gathered from index 0 and dispatched
    // when the handler has returned, one frame at a time.
    if (dispatching_) {
        Timer1->start();
        return;
    }
    dispatching_ = true;
    RxPos = 0;
    Uart_Rec();
    dispatching_ = false;
}

void FrameLink::setHandler(Cmd cmd, Handler handler)
{
    const auto c = code(cmd);
    if (c < handlers_.size())
        handlers_[c] = std::move(handler);
}

void FrameLink::Uart_Rec()
{
    if (!acceptsFrame(rxFrame()))
        return;
    const quint8 cmd = RxBuf[CmdCodeIndex];
    if (cmd == code(Cmd::Alarm) && ConnFlag == 0) {
        ConnFlag = 1;
        if (handshake_)
            handshake_();
        return;
    }
    if (cmd >= handlers_.size() || !handlers_[cmd])
        return;
    // The answer has come: its time-out must not fire while the handler
    // holds a message box open, or the same request would go out again.
    const bool advances = advancesQuery(cmd);
    const bool waiting = Timer7->isActive();
    if (advances)
        Timer7->stop();
    const bool applied = handlers_[cmd]();
    if (applied && advances)
        advanceStep();
    else if (advances && waiting)
        Timer7->start();  // not applied: the time-out and retry take over
}

void FrameLink::advanceStep()
{
    Timer7->stop();
    TriesLeft = 3;
    // Only a running query is moved on. Answers to set requests, which some
    // modules send, must not shorten a write or unlock the window early.
    if (!queryRunning(StepNo))
        return;
    --StepNo;
    Timer8->start();
}

}  // namespace kx51
