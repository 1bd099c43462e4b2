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
constexpr int AllSettings = 0b1111;

const QByteArray OurSignature = QByteArrayLiteral("kx51");

bool wantedLocally(quint8 option)
{
    return option == OptBinary || option == OptSuppressGoAhead || option == OptComPort;
}

bool wantedRemotely(quint8 option) { return option == OptBinary || option == OptSuppressGoAhead; }

quint32 bigEndian(const QByteArray &bytes, qsizetype from, qsizetype count)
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

QString stopBitsName(quint32 v) { return v == 3 ? QStringLiteral("1.5") : QString::number(v); }

}  // namespace

QByteArray escape(QByteArrayView data)
{
    QByteArray out;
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
    return bytesOf({IAC, SB, option}) + escape(payload) + bytesOf({IAC, SE});
}

void Parser::feed(QByteArrayView bytes, QByteArray &data, QList<Command> &commands)
{
    for (const char ch : bytes) {
        const quint8 b = quint8(ch);
        switch (state_) {
        case State::Data:
            if (b == IAC)
                state_ = State::Iac;
            else
                data += ch;
            break;
        case State::Iac:
            if (b == IAC) {
                data += ch;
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
            commands.append({verb_, b, {}, data.size()});
            state_ = State::Data;
            break;
        case State::SbOption:
            sbOption_ = b;
            sb_.clear();
            state_ = State::Sb;
            break;
        case State::Sb:
            if (b == IAC)
                state_ = State::SbIac;
            else if (sb_.size() < MaxSubnegotiation)
                sb_ += ch;
            break;
        case State::SbIac:
            if (b == IAC) {
                if (sb_.size() < MaxSubnegotiation)
                    sb_ += ch;
                state_ = State::Sb;
            } else if (b == SE) {
                if (sb_.size() < MaxSubnegotiation)
                    commands.append({SB, sbOption_, sb_, data.size()});
                sb_.clear();
                state_ = State::Data;
            } else {
                // A command inside a sub-negotiation ends it unfinished;
                // the byte is taken as the command it is.
                sb_.clear();
                state_ = State::Iac;
                const char again = ch;
                feed(QByteArrayView(&again, 1), data, commands);
            }
            break;
        }
    }
}

QByteArray ComPortClient::start()
{
    // BINARY both ways, or CR bytes of the frames may be altered; and the
    // com-port option, offered by the client (a server answers DO).
    return command(WILL, OptBinary) + command(DO, OptBinary) + command(WILL, OptComPort);
}

QByteArray ComPortClient::handle(const Command &c)
{
    if (status_ == Status::Refused)
        return {};
    QByteArray reply;
    if (c.verb == SB) {
        if (c.option == OptComPort)
            reply = handleComPort(c.payload);
    } else {
        reply = handleVerb(c.verb, c.option);
    }
    checkReady();
    return reply;
}

QByteArray ComPortClient::handleVerb(quint8 verb, quint8 option)
{
    QByteArray reply;
    switch (verb) {
    case WILL:
        if (wantedRemotely(option)) {
            // BINARY was asked for already; SGA is accepted when offered.
            if (!remote_[option] && option != OptBinary)
                reply = command(DO, option);
            remote_[option] = true;
        } else if (!refusedWill_[option]) {
            refusedWill_[option] = true;
            reply = command(DONT, option);
        }
        break;
    case WONT:
        if (option == OptBinary)
            refuse(NetworkTexts::tr("服务器不肯以二进制方式发送（BINARY）"));
        else if (remote_[option])
            reply = command(DONT, option);
        remote_[option] = false;
        break;
    case DO:
        if (wantedLocally(option)) {
            if (!local_[option] && option == OptSuppressGoAhead)
                reply = command(WILL, option);
            local_[option] = true;
            if (option == OptComPort && !settingsSent_) {
                settingsSent_ = true;
                const quint32 baud = LineBaud;
                const char b[4] = {char(baud >> 24), char(baud >> 16), char(baud >> 8), char(baud)};
                reply += subnegotiation(OptComPort, QByteArray(1, char(SetBaudRate)) + QByteArray(b, 4));
                reply += subnegotiation(OptComPort, bytesOf({SetDataSize, 8}));
                reply += subnegotiation(OptComPort, bytesOf({SetParity, ParityNone}));
                reply += subnegotiation(OptComPort, bytesOf({SetStopSize, OneStopBit}));
            }
        } else if (!refusedDo_[option]) {
            refusedDo_[option] = true;
            reply = command(WONT, option);
        }
        break;
    case DONT:
        if (option == OptBinary)
            refuse(NetworkTexts::tr("服务器不肯以二进制方式接收（BINARY）"));
        else if (option == OptComPort)
            refuse(NetworkTexts::tr("服务器不支持设置串口参数（COM-PORT-OPTION）"));
        else if (local_[option])
            reply = command(WONT, option);
        local_[option] = false;
        break;
    }
    return reply;
}

QByteArray ComPortClient::handleComPort(const QByteArray &payload)
{
    if (payload.isEmpty())
        return {};
    const quint8 code = quint8(payload[0]);
    if (code == Signature + ServerOffset && payload.size() == 1)
        return subnegotiation(OptComPort, QByteArray(1, char(Signature)) + OurSignature);  // asked for ours
    if (!settingsSent_ || code <= ServerOffset || code > SetStopSize + ServerOffset)
        return {};  // notifications of line and modem state, and the like
    const quint8 setting = code - ServerOffset;
    const qsizetype width = setting == SetBaudRate ? 4 : 1;
    if (payload.size() < 1 + width) {
        refuse(NetworkTexts::tr("服务器对串口参数的确认不完整"));
        return {};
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
    settingsAcknowledged_ |= 1 << (setting - 1);
    return {};
}

void ComPortClient::refuse(const QString &why)
{
    if (status_ == Status::Refused)
        return;
    status_ = Status::Refused;
    refusal_ = why;
}

void ComPortClient::checkReady()
{
    if (status_ == Status::Negotiating && local_[OptBinary] && remote_[OptBinary] && local_[OptComPort]
        && settingsAcknowledged_ == AllSettings)
        status_ = Status::Ready;
}

}  // namespace kx51::telnet
