// Telnet as far as a line to a serial device server needs it: the data
// stream with its commands taken out (IAC IAC is a data byte 0xFF), the
// option negotiation, and the com-port option's client side, which sets the
// far serial port to the module's 9600 8N1 and checks what the server says
// it set.
//
// Pure values, no I/O: the network line feeds what arrives and sends what
// these return.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <array>

namespace kx51::telnet {

constexpr quint8 IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr quint8 OptBinary = 0, OptEcho = 1, OptSuppressGoAhead = 3, OptComPort = 44;

QByteArray bytesOf(std::initializer_list<quint8> bytes);
// Data as it goes on the wire: every 0xFF doubled.
QByteArray escape(QByteArrayView data);
QByteArray command(quint8 verb, quint8 option);
QByteArray subnegotiation(quint8 option, QByteArrayView payload);

// A command taken out of the stream: a verb (WILL, WONT, DO, DONT) with
// its option, or SB with its option and payload (IAC IAC undone).
struct Command {
    quint8 verb = 0;
    quint8 option = 0;
    QByteArray payload;
    qsizetype dataBefore = 0;  // data bytes of the same feed that came before it
};

// Splits what a Telnet peer sends into data and commands. A command or a
// sub-negotiation may arrive split across any number of reads.
class Parser {
public:
    void feed(QByteArrayView bytes, QByteArray &data, QList<Command> &commands);

private:
    enum class State { Data, Iac, Option, SbOption, Sb, SbIac };
    // A sub-negotiation longer than this is no com-port message; its bytes
    // are dropped rather than kept without end.
    static constexpr qsizetype MaxSubnegotiation = 256;

    State state_ = State::Data;
    quint8 verb_ = 0;
    quint8 sbOption_ = 0;
    QByteArray sb_;
};

// The client side of the negotiation: BINARY both ways, then the com-port
// option and the four line settings, each checked against the server's
// acknowledgement. Whatever else the server proposes is answered (SGA
// accepted) or refused, each once.
class ComPortClient {
public:
    enum class Status { Negotiating, Ready, Refused };

    // What the client says first.
    QByteArray start();
    // Handles a command from the server and returns the answer to send.
    QByteArray handle(const Command &command);

    Status status() const { return status_; }
    // What the server refused, in words for the user.
    QString refusal() const { return refusal_; }

private:
    QByteArray handleVerb(quint8 verb, quint8 option);
    QByteArray handleComPort(const QByteArray &payload);
    void refuse(const QString &why);
    void checkReady();

    Status status_ = Status::Negotiating;
    QString refusal_;
    std::array<bool, 256> local_{};    // options we perform (the server said DO)
    std::array<bool, 256> remote_{};   // options the server performs (it said WILL)
    std::array<bool, 256> refusedWill_{};  // a WILL of the server already answered DONT
    std::array<bool, 256> refusedDo_{};    // a DO of the server already answered WONT
    bool settingsSent_ = false;
    int settingsAcknowledged_ = 0;     // bit per setting
};

}  // namespace kx51::telnet
