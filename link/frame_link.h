// The frame link: the two frame buffers, sending a built request, gathering
// received bytes until the line has been quiet for 100 ms, accepting a frame
// by its head and operation code, and handing it to the handler registered
// for its command code.
//
// The link also holds the step counter shared by the sequences and the two
// timers of the query (answer time-out Timer7, step timer Timer8), because
// an accepted answer moves the query on.
#pragma once

#include "link/serial_line.h"
#include "protocol/frame.h"
#include "protocol/responses.h"

#include <QObject>
#include <QTimer>
#include <array>
#include <functional>

namespace kx51 {

// Stores a burst of received bytes from RxPos on. Positions past the last
// index are clamped, so the last of the extra bytes stays at index 100.
void gatherBytes(FrameBuffer &rx, quint8 &rxPos, const quint8 *bytes, qsizetype count);

// A gathered frame is accepted when it starts with the head and carries the
// answer operation code.
bool acceptsFrame(rsp::Rx rx);

// Whether an accepted answer with this command code moves the query on.
// Command 3 does so only once connected; before, it completes the handshake.
bool advancesQuery(quint8 cmdCode);

// Query steps run from 100 down to 72.
constexpr quint8 QueryFirstStep = 100;
constexpr quint8 QueryLastStep = 72;
inline bool queryRunning(quint8 stepNo) { return stepNo >= QueryLastStep && stepNo <= QueryFirstStep; }

class FrameLink : public QObject {
    Q_OBJECT
public:
    // A handler reads the frame from RxBuf and applies it. It returns false
    // when a value could not be converted or shown; what it already wrote
    // stays, but the query is not moved on for that frame.
    using Handler = std::function<bool()>;

    explicit FrameLink(QObject *parent = nullptr);

    FrameBuffer TxBuf{};
    FrameBuffer RxBuf{};
    quint8 RxPos = 0;
    quint8 ConnFlag = 0;
    quint8 StepNo = 0;
    quint8 TriesLeft = 0;

    QTimer *Timer1;  // quiet time, 100 ms
    QTimer *Timer7;  // query answer time-out, 1600 ms
    QTimer *Timer8;  // query step, 5 ms

    SerialLine *port() const { return port_; }

    void InitFrameHead();
    // Sends TxBuf[0..last] as one block. False when the port is not open.
    bool SendFrame(quint8 last);
    // Moves every waiting byte into RxBuf and restarts the quiet time.
    void ComTR();
    // Accepts and dispatches the gathered frame.
    void Uart_Rec();

    // The received frame as decoders read it: the part of RxBuf that is ever
    // written.
    rsp::Rx rxFrame() const { return rsp::Rx(RxBuf.data(), RxLastIndex + 1); }

    void setHandler(Cmd cmd, Handler handler);
    // Called when the first answer with command 3 arrives while ConnFlag is
    // 0, after ConnFlag has been set to 1.
    void setHandshakeHook(std::function<void()> hook) { handshake_ = std::move(hook); }

private:
    void quietTick();
    void advanceStep();

    SerialLine *port_;
    std::array<Handler, 14> handlers_{};
    std::function<void()> handshake_;
    bool dispatching_ = false;
};

}  // namespace kx51
