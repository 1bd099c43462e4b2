/*
 * Encodes Telnet commands and escaped data, splits an incoming stream into data and commands with
 * a byte-at-a-time state machine, and runs the client side of the option and com-port negotiation.
 * The network line feeds received bytes to Parser::feed, which appends data bytes and calls the
 * handler for each command found; each command goes to ComPortClient::handle, which appends any
 * answer to a reply buffer. ComPortClient::start must go out first: it marks BINARY and the
 * com-port option as asked for, so the server's replies are taken as answers and not answered
 * again. The status starts at Negotiating, moves to Ready or Refused, and is never set back to
 * Negotiating.
 */
#include "core/link/telnet.h"

#include "core/protocol/frame.h"

#include <QCoreApplication>

namespace kx51::telnet {

namespace {

struct NetworkTexts {
    Q_DECLARE_TR_FUNCTIONS(NetworkTexts)
};

// Com-port option commands, client to server; the server acknowledges
// each with the same code plus 100 and the value it has set.
constexpr quint8 Signature = 0, SetBaudRate = 1, SetDataSize = 2, SetParity = 3, SetStopSize = 4;
constexpr quint8 ServerOffset = 100;
constexpr quint8 ParityNone = 1, OneStopBit = 1;
// One bit per setting at setting minus one: baud rate 1, data size 2, parity 4, stop size 8; all
// four acknowledged make 0b1111.
constexpr int AllSettings = 0b1111;

const QByteArray OurSignature = QByteArrayLiteral("kx51");

bool wantedLocally(quint8 option)
{
    return option == OptBinary || option == OptSuppressGoAhead || option == OptComPort;
}

bool wantedRemotely(quint8 option) { return option == OptBinary || option == OptSuppressGoAhead; }

// Reads count bytes starting at from as one number, most significant first, stopping early at the
// view's end: bytes 01 02 give 0x0102, that is 258.
quint32 bigEndian(QByteArrayView bytes, qsizetype from, qsizetype count)
{
    quint32 v = 0;
    for (qsizetype k = from; k < from + count && k < bytes.size(); ++k)
        v = (v << 8) | quint8(bytes[k]);
    return v;
}

QString parityName(quint32 v)
{
    switch (v) {
    case 1: return NetworkTexts::tr("无校验");
    case 2: return NetworkTexts::tr("奇校验");
    case 3: return NetworkTexts::tr("偶校验");
    case 4: return NetworkTexts::tr("标记校验");
    case 5: return NetworkTexts::tr("空格校验");
    }
    return QString::number(v);
}

// Code 3 reads as 1.5; every other code is shown as its number.
QString stopBitsName(quint32 v) { return v == 3 ? QStringLiteral("1.5") : QString::number(v); }

}  // namespace

QByteArray escape(QByteArrayView data)
{
    QByteArray out;
    // The eight spare bytes leave room for a few doubled 0xFF; more simply make the array grow.
    out.reserve(data.size() + 8);
    for (const char c : data) {
        out += c;
        if (quint8(c) == IAC)
            out += c;
    }
    return out;
}

QByteArray bytesOf(std::initializer_list<quint8> bytes)
{
    QByteArray out;
    for (const quint8 b : bytes)
        out += char(b);
    return out;
}

QByteArray command(quint8 verb, quint8 option) { return bytesOf({IAC, verb, option}); }

QByteArray subnegotiation(quint8 option, QByteArrayView payload)
{
    // Only the payload is escaped; the IAC SB and IAC SE framing stays single so the parser can
    // find where the payload ends.
    return bytesOf({IAC, SB, option}) + escape(payload) + bytesOf({IAC, SE});
}

void Parser::feed(QByteArrayView bytes, QByteArray &data, const Handler &handler)
{
    for (const char ch : bytes)
        take(quint8(ch), data, handler);
}

void Parser::take(quint8 b, QByteArray &data, const Handler &handler)
{
    // The state lives in the object between calls, so a command split across reads resumes where
    // it stopped: IAC at the end of one read and WILL 0 at the start of the next still make one
    // command.
    switch (state_) {
    case State::Data:
        if (b == IAC)
            state_ = State::Iac;
        else
            data += char(b);
        break;
    case State::Iac:
        if (b == IAC) {
            data += char(b);
            state_ = State::Data;
        } else if (b == WILL || b == WONT || b == DO || b == DONT) {
            verb_ = b;
            state_ = State::Option;
        } else if (b == SB) {
            state_ = State::SbOption;
        } else {
            state_ = State::Data;  // NOP, GA, a stray SE and the like mean nothing here
        }
        break;
    case State::Option:
        state_ = State::Data;
        // dataBefore is data's size at this moment, so the handler can tell where among the data
        // bytes the command fell.
        handler({verb_, b, {}, data.size()});
        break;
    case State::SbOption:
        sbOption_ = b;
        sb_.resize(0);
        state_ = State::Sb;
        break;
    case State::Sb:
        if (b == IAC)
            state_ = State::SbIac;
        else if (sb_.size() < MaxSubnegotiation)
            sb_ += char(b);
        break;
    case State::SbIac:
        if (b == IAC) {
            if (sb_.size() < MaxSubnegotiation)
                sb_ += char(b);
            state_ = State::Sb;
        } else if (b == SE) {
            state_ = State::Data;
            // A payload that reached MaxSubnegotiation bytes is not handed on at all, so a cut-off
            // message is never read as a whole one.
            if (sb_.size() < MaxSubnegotiation)
                handler({SB, sbOption_, sb_, data.size()});
        } else {
            // A command inside a sub-negotiation ends it unfinished; the
            // byte is taken as the command it is.
            state_ = State::Iac;
            // Goes only one level deep: in the Iac state this byte is handled without calling take
            // again.
            take(b, data, handler);
        }
        break;
    }
}

QByteArray ComPortClient::start()
{
    // BINARY both ways, or CR bytes of the frames may be altered; and the
    // com-port option, offered by the client (a server answers DO).
    us_[OptBinary] = Q::WantYes;
    him_[OptBinary] = Q::WantYes;
    us_[OptComPort] = Q::WantYes;
    return command(WILL, OptBinary) + command(DO, OptBinary) + command(WILL, OptComPort);
}

void ComPortClient::handle(const Command &c, QByteArray &reply)
{
    // Once refused, every further command is ignored and nothing more is sent back.
    if (status_ == Status::Refused)
        return;
    if (c.verb == SB) {
        if (c.option == OptComPort)
            handleComPort(c.payload, reply);
    } else {
        handleVerb(c.verb, c.option, reply);
    }
    checkReady();
}

void ComPortClient::answer(quint8 verb, quint8 option, QByteArray &reply)
{
    // answersLeft_ starts at AnswersPerOption and answer is only reached while it is above zero,
    // so the unsigned count never wraps.
    --answersLeft_[option];
    reply += command(verb, option);
}

void ComPortClient::handleVerb(quint8 verb, quint8 option, QByteArray &reply)
{
    // Worked case: DO COM-PORT after start() gives aboutHim false and enable true; us_[44] is
    // WantYes, so it becomes Yes without a reply, and the four settings go out below.
    const bool aboutHim = verb == WILL || verb == WONT;
    const bool enable = verb == WILL || verb == DO;
    Q &state = aboutHim ? him_[option] : us_[option];
    const bool wanted = aboutHim ? wantedRemotely(option) : wantedLocally(option);
    const quint8 yes = aboutHim ? DO : WILL;
    const quint8 no = aboutHim ? DONT : WONT;
    switch (state) {
    case Q::No:
        // WONT or DONT for an option already off changes no state and gets no answer, which is
        // what keeps two peers from replying to each other without end.
        if (!enable || answersLeft_[option] == 0)
            return;  // already off; or an option the server keeps asking about
        if (wanted) {
            state = Q::Yes;
            answer(yes, option, reply);
        } else {
            answer(no, option, reply);
        }
        break;
    case Q::Yes:
        if (enable || answersLeft_[option] == 0)
            return;  // already on
        state = Q::No;
        answer(no, option, reply);
        break;
    case Q::WantNo:
    case Q::WantYes:
        // The answer to our own request: taken, never answered.
        state = enable ? Q::Yes : Q::No;
        break;
    }
    // settingsSent_ lets the four settings go out once per connection, even if the server switches
    // the option off and on again.
    if (state == Q::Yes && option == OptComPort && !aboutHim && !settingsSent_) {
        settingsSent_ = true;
        const quint32 baud = LineBaud;
        // The baud rate goes as four bytes, most significant first, the same order bigEndian reads
        // the acknowledgement in.
        const char b[4] = {char(baud >> 24), char(baud >> 16), char(baud >> 8), char(baud)};
        reply += subnegotiation(OptComPort, QByteArray(1, char(SetBaudRate)) + QByteArray(b, 4));
        reply += subnegotiation(OptComPort, bytesOf({SetDataSize, 8}));
        reply += subnegotiation(OptComPort, bytesOf({SetParity, ParityNone}));
        reply += subnegotiation(OptComPort, bytesOf({SetStopSize, OneStopBit}));
    }
    // A switch to off matters only before Ready; lostWhileNegotiating then refuses for BINARY or
    // the com-port option and lets other options pass.
    if (state == Q::No && status_ == Status::Negotiating)
        lostWhileNegotiating(verb, option);
}

void ComPortClient::lostWhileNegotiating(quint8 verb, quint8 option)
{
    // Once the line is set, an option switched off later changes nothing we
    // could mend: the data goes on as it comes.
    if (verb == WONT && option == OptBinary)
        refuse(NetworkTexts::tr("服务器不肯以二进制方式发送（BINARY）"));
    else if (verb == DONT && option == OptBinary)
        refuse(NetworkTexts::tr("服务器不肯以二进制方式接收（BINARY）"));
    else if (verb == DONT && option == OptComPort)
        refuse(NetworkTexts::tr("服务器不支持设置串口参数（COM-PORT-OPTION）"));
}

void ComPortClient::handleComPort(QByteArrayView payload, QByteArray &reply)
{
    if (payload.isEmpty())
        return;
    const quint8 code = quint8(payload[0]);
    // Code 100 with nothing after it asks for our signature; it is answered only while
    // signaturesLeft_ lasts.
    if (code == Signature + ServerOffset && payload.size() == 1) {
        // Asked for ours.
        if (signaturesLeft_ > 0) {
            --signaturesLeft_;
            reply += subnegotiation(OptComPort, QByteArray(1, char(Signature)) + OurSignature);
        }
        return;
    }
    // Acknowledgements that come before our settings went out, and codes outside 101 to 104, are
    // ignored.
    if (!settingsSent_ || code <= ServerOffset || code > SetStopSize + ServerOffset)
        return;  // notifications of line and modem state, and the like
    const quint8 setting = code - ServerOffset;
    // The baud rate is acknowledged with four value bytes, each other setting with one; fewer than
    // that refuses the connection.
    const qsizetype width = setting == SetBaudRate ? 4 : 1;
    if (payload.size() < 1 + width) {
        refuse(NetworkTexts::tr("服务器对串口参数的确认不完整"));
        return;
    }
    const quint32 value = bigEndian(payload, 1, width);
    switch (setting) {
    case SetBaudRate:
        if (value != quint32(LineBaud))
            refuse(NetworkTexts::tr("波特率设成了 %1，而不是 %2").arg(value).arg(LineBaud));
        break;
    case SetDataSize:
        if (value != 8)
            refuse(NetworkTexts::tr("数据位设成了 %1，而不是 8").arg(value));
        break;
    case SetParity:
        if (value != ParityNone)
            refuse(NetworkTexts::tr("校验设成了%1，而不是无校验").arg(parityName(value)));
        break;
    case SetStopSize:
        if (value != OneStopBit)
            refuse(NetworkTexts::tr("停止位设成了 %1，而不是 1").arg(stopBitsName(value)));
        break;
    }
    // The bit is set even for a wrong value, but that value has already refused the connection, so
    // checkReady can no longer reach Ready.
    settingsAcknowledged_ |= 1 << (setting - 1);
}

void ComPortClient::refuse(const QString &why)
{
    // Only the first reason is kept; later refusals do not replace it.
    if (status_ == Status::Refused)
        return;
    status_ = Status::Refused;
    refusal_ = why;
}

void ComPortClient::checkReady()
{
    // Runs after every handled command; Ready needs BINARY on both sides, the com-port option on
    // ours, and all four settings acknowledged without a refusal.
    if (status_ == Status::Negotiating && us_[OptBinary] == Q::Yes && him_[OptBinary] == Q::Yes
        && us_[OptComPort] == Q::Yes && settingsAcknowledged_ == AllSettings)
        status_ = Status::Ready;
}

}  // namespace kx51::telnet
