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
#include <QString>
#include <array>
#include <functional>

namespace kx51::telnet {

constexpr quint8 IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr quint8 OptBinary = 0, OptEcho = 1, OptSuppressGoAhead = 3, OptComPort = 44;

QByteArray bytesOf(std::initializer_list<quint8> bytes);
// Data as it goes on the wire: every 0xFF doubled.
QByteArray escape(QByteArrayView data);
QByteArray command(quint8 verb, quint8 option);
QByteArray subnegotiation(quint8 option, QByteArrayView payload);

// A command taken out of the stream: a verb (WILL, WONT, DO, DONT) with
// its option, or SB with its option and payload (IAC IAC undone; valid
// while the command is being handled).
struct Command {
    quint8 verb = 0;
    quint8 option = 0;
    QByteArrayView payload;
    qsizetype dataBefore = 0;  // data bytes of the same feed that came before it
};

// Splits what a Telnet peer sends into data and commands. A command or a
// sub-negotiation may arrive split across any number of reads. Nothing is
// allocated per command: each goes to the handler as it is found.
class Parser {
public:
    using Handler = std::function<void(const Command &)>;
    // Data bytes are appended to `data`.
    void feed(QByteArrayView bytes, QByteArray &data, const Handler &handler);

private:
    enum class State { Data, Iac, Option, SbOption, Sb, SbIac };
    // A sub-negotiation longer than this is no com-port message; its bytes
    // are dropped rather than kept without end.
    static constexpr qsizetype MaxSubnegotiation = 256;

    void take(quint8 b, QByteArray &data, const Handler &handler);

    State state_ = State::Data;
    quint8 verb_ = 0;
    quint8 sbOption_ = 0;
    QByteArray sb_;
};

// The client side of the negotiation: BINARY both ways, then the com-port
// option and the four line settings, each checked against the server's
// acknowledgement. Whatever else the server proposes is answered (SGA
// accepted) or refused.
//
// Each option's state follows RFC 1143 (no, yes, want-no, want-yes, for
// each side): a request is answered only when it changes the state, and an
// answer to our own request is never answered, so no two parties can reply
// to each other for ever. A server that keeps asking all the same (toggling
// an option, asking for our signature again and again) gets a bounded
// number of answers per option; after that its requests go unanswered, so
// whatever it sends, what we send back stays small.
class ComPortClient {
public:
    enum class Status { Negotiating, Ready, Refused };
    // Answers given per option (and signatures sent) in one connection.
    static constexpr int AnswersPerOption = 8;

    ComPortClient() { answersLeft_.fill(AnswersPerOption); }

    // What the client says first.
    QByteArray start();
    // Handles a command from the server; what to send back is appended to
    // `reply` (the answers to one read go out together).
    void handle(const Command &command, QByteArray &reply);

    Status status() const { return status_; }
    // What the server refused, in words for the user.
    QString refusal() const { return refusal_; }

private:
    // RFC 1143's states of one side of an option; want-no and want-yes:
    // asked for, the answer still to come.
    enum class Q : quint8 { No, Yes, WantNo, WantYes };
    using Side = std::array<Q, 256>;

    void handleVerb(quint8 verb, quint8 option, QByteArray &reply);
    void handleComPort(QByteArrayView payload, QByteArray &reply);
    // Appends the answer, counted against the option's share.
    void answer(quint8 verb, quint8 option, QByteArray &reply);
    void lostWhileNegotiating(quint8 verb, quint8 option);
    void refuse(const QString &why);
    void checkReady();

    Status status_ = Status::Negotiating;
    QString refusal_;
    Side us_{};   // options we perform (the server says DO / DONT)
    Side him_{};  // options the server performs (it says WILL / WONT)
    std::array<quint8, 256> answersLeft_;
    int signaturesLeft_ = AnswersPerOption;
    bool settingsSent_ = false;
    int settingsAcknowledged_ = 0;  // bit per setting
};

}  // namespace kx51::telnet
