#include "core/link/network_line.h"

#include "core/link/socket_options.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <algorithm>
#include <cstring>
#include <utility>

namespace kx51 {

namespace {

struct NetworkTexts {
    Q_DECLARE_TR_FUNCTIONS(NetworkTexts)
};

// What a server says before it closes ("Port already in use") is kept up
// to this much, for the message.
constexpr qsizetype KeptServerWords = 200;

}  // namespace

QString serverClosedReason() { return NetworkTexts::tr("服务器关闭了连接，可能有另一个客户端接管了这个端口"); }

QString telnetOnRawLineReason() { return NetworkTexts::tr("服务器发来了 Telnet 协商，这是 RFC 2217 端口"); }

NetworkLine::NetworkLine(QObject *parent) : Line(parent), socket_(new QTcpSocket(this))
{
    qRegisterMetaType<LineFailure>();
    openTimer_.setSingleShot(true);
    connect(&openTimer_, &QTimer::timeout, this, &NetworkLine::onOpenTimeout);
    connect(socket_, &QTcpSocket::connected, this, &NetworkLine::onConnected);
    // Full, the socket stops reading and TCP makes the server wait.
    socket_->setReadBufferSize(SocketBufferBytes);
    connect(socket_, &QTcpSocket::readyRead, this, [this] {
        if (!drainQueued_)  // else the drain under way comes to these bytes
            drain();
    });
    paceTimer_.setSingleShot(true);
    connect(&paceTimer_, &QTimer::timeout, this, [this] {
        drainQueued_ = false;
        drain();
    });
    connect(socket_, &QTcpSocket::errorOccurred, this, &NetworkLine::onError);
}

NetworkLine::~NetworkLine()
{
    // Nothing may reach a half-destroyed line from the socket's last signals.
    socket_->disconnect(this);
}

void NetworkLine::open(const LineAddress &address, int timeoutMs)
{
    close();
    address_ = address;
    timeoutMs_ = timeoutMs;
    opening_ = true;
    openTimer_.start(timeoutMs);
    socket_->connectToHost(address.host, address.port);
}

void NetworkLine::close()
{
    ++generation_;
    opening_ = false;
    open_ = false;
    announced_ = false;
    drainQueued_ = false;
    paceTimer_.stop();
    drainAgain_ = false;
    heldBack_ = false;
    rawChecked_ = false;
    openTimer_.stop();
    socket_->abort();
    inbox_.clear();
    rawStart_.clear();
    firstWords_.clear();
    parser_ = {};
    comPort_ = {};
}

bool NetworkLine::write(const QByteArray &bytes)
{
    if (!open_)
        return false;
    if (serverHasClosed()) {
        // The kernel would take the frame and the server never see it.
        loseLine(serverClosedReason());
        return false;
    }
    const quint64 generation = generation_;
    const QByteArray wire = address_.kind == LineAddress::Kind::Rfc2217 ? telnet::escape(bytes) : bytes;
    const bool taken = socket_->write(wire) == wire.size();
    // A frame leaves now, not on the next turn of the event loop.
    socket_->flush();
    return taken && open_ && generation == generation_;
}

qint64 NetworkLine::read(char *into, qint64 max)
{
    const qint64 n = std::min<qint64>(max, inbox_.size());
    if (n <= 0)
        return 0;
    std::memcpy(into, inbox_.constData(), size_t(n));
    inbox_.remove(0, n);
    if (heldBack_ && inbox_.size() < InboxBytes) {
        heldBack_ = false;
        queueDrain();
    }
    return n;
}

bool NetworkLine::serverHasClosed() const
{
    // An end of stream waiting unread (and nothing before it) means the
    // server has closed; the socket learns it only on its next read.
    const qintptr fd = socket_->socketDescriptor();
    return fd >= 0 && socket_->bytesAvailable() == 0 && socket_options::peerHasClosed(fd);
}

void NetworkLine::onConnected()
{
    tuneSocket();
    if (address_.kind == LineAddress::Kind::Rfc2217)
        sendRaw(comPort_.start());  // some servers speak Telnet only after the client has
    else
        finishOpen({});
}

void NetworkLine::drain()
{
    if (draining_) {
        // A receiver of readyRead() runs an event loop (a message box): the
        // bytes wait until it has returned.
        drainAgain_ = true;
        return;
    }
    if (!opening_ && !open_)
        return;
    if (inbox_.size() >= InboxBytes) {
        heldBack_ = true;
        return;
    }
    const quint64 generation = generation_;
    // Acknowledged at once: a server that holds its next bytes until the
    // last are acknowledged (Nagle) would otherwise wait for the delayed
    // acknowledgement, some 40 ms, in the middle of a short answer. The
    // kernel drops this mode again by itself, so it is asked for each read.
    if (const qintptr fd = socket_->socketDescriptor(); fd >= 0)
        socket_options::acknowledgeAtOnce(fd);
    char chunk[ReadChunkBytes];
    const qint64 n = socket_->read(chunk, ReadChunkBytes);
    if (n <= 0)
        return;
    bool commandsOnly = false;
    if (address_.kind == LineAddress::Kind::RawTcp) {
        takeRaw(QByteArray(chunk, n));
    } else {
        takeTelnet(QByteArrayView(chunk, n));
        commandsOnly = open_ && n == ReadChunkBytes && data_.isEmpty();
    }
    if (generation != generation_)
        return;
    // The rest on the next turn: timers and input go first. A server that
    // sends nothing but Telnet commands is read at a slower pace: what it
    // says is worth little, and TCP holds the rest back.
    if (socket_->bytesAvailable() > 0)
        queueDrain(commandsOnly);
    if (open_ && !inbox_.isEmpty()) {
        draining_ = true;
        emit readyRead();
        draining_ = false;
        if (std::exchange(drainAgain_, false))
            queueDrain();
    }
}

void NetworkLine::queueDrain(bool paced)
{
    if (drainQueued_)
        return;
    drainQueued_ = true;
    if (paced) {
        paceTimer_.start(CommandsOnlyPaceMs);
        return;
    }
    const quint64 generation = generation_;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation != generation_)
                return;  // close() has forgotten it
            drainQueued_ = false;
            drain();
        },
        Qt::QueuedConnection);
}

void NetworkLine::takeRaw(QByteArray bytes)
{
    keepFirstWords(bytes);
    if (!rawChecked_) {
        bytes.prepend(rawStart_);
        rawStart_.clear();
        if (bytes.size() == 1 && quint8(bytes[0]) == telnet::IAC) {
            rawStart_ = bytes;
            return;
        }
        rawChecked_ = true;
        const auto at = [&bytes](int k) { return quint8(bytes[k]); };
        if (bytes.size() >= 2 && at(0) == telnet::IAC && (at(1) == telnet::WILL || at(1) == telnet::DO || at(1) == telnet::SB)) {
            refuseTelnet();
            return;
        }
    }
    if (open_)
        inbox_ += bytes;
}

void NetworkLine::refuseTelnet()
{
    if (!announced_) {
        // Nobody has heard of the open yet: it failed.
        close();
        later([this] { emit openFailed({LineFailure::TelnetOnRawLine, {}}); });
        return;
    }
    loseLine(telnetOnRawLineReason());
}

void NetworkLine::takeTelnet(QByteArrayView bytes)
{
    const quint64 generation = generation_;
    // Kept between reads, so a flood costs no allocation per read.
    data_.resize(0);
    replies_.resize(0);
    qsizetype lineDataFrom = open_ ? 0 : -1;
    bool refused = false;
    parser_.feed(bytes, data_, [&](const telnet::Command &c) {
        comPort_.handle(c, replies_);
        if (opening_ && lineDataFrom < 0 && comPort_.status() == telnet::ComPortClient::Status::Ready)
            lineDataFrom = c.dataBefore;  // bytes after the last acknowledgement are data
        refused = refused || (lineDataFrom < 0 && comPort_.status() == telnet::ComPortClient::Status::Refused);
    });
    // Bytes before the line is set up belong to no frame, but what a
    // server says there explains why it turns the client away (kept
    // first: answering its commands may meet the closed connection).
    if (opening_) {
        keepFirstWords(lineDataFrom < 0 ? data_ : data_.left(lineDataFrom));
        if (refused) {
            finishOpen({LineFailure::SettingsRefused, comPort_.refusal()});
            return;
        }
        if (lineDataFrom >= 0)
            finishOpen({});
    }
    // The answers to one read in one write.
    if (!replies_.isEmpty())
        sendRaw(replies_);
    if (generation == generation_ && open_ && lineDataFrom >= 0)
        inbox_.append(QByteArrayView(data_).sliced(lineDataFrom));
}

void NetworkLine::onError(QAbstractSocket::SocketError error)
{
    if (opening_) {
        switch (error) {
        case QAbstractSocket::HostNotFoundError:
            finishOpen({LineFailure::NameNotFound, socket_->errorString()});
            return;
        case QAbstractSocket::ConnectionRefusedError:
            finishOpen({LineFailure::Refused, socket_->errorString()});
            return;
        case QAbstractSocket::RemoteHostClosedError:
            finishOpen({LineFailure::ClosedByServer, serverWords()});
            return;
        case QAbstractSocket::SocketTimeoutError:
            finishOpen({LineFailure::TimedOut, socket_->errorString()});
            return;
        default:
            finishOpen({LineFailure::Other, socket_->errorString()});
            return;
        }
    }
    if (!open_)
        return;
    if (error != QAbstractSocket::RemoteHostClosedError) {
        loseLine(socket_->errorString());
        return;
    }
    const QString words = serverWords();
    loseLine(words.isEmpty() ? serverClosedReason() : NetworkTexts::tr("%1：%2").arg(serverClosedReason(), words));
}

void NetworkLine::onOpenTimeout()
{
    if (!opening_)
        return;
    const bool connected = socket_->state() == QAbstractSocket::ConnectedState;
    finishOpen({connected ? LineFailure::SettingsUnanswered : LineFailure::TimedOut, {}});
}

void NetworkLine::finishOpen(LineFailure failure)
{
    opening_ = false;
    openTimer_.stop();
    if (failure.ok()) {
        open_ = true;
        firstWords_.clear();
        later([this] {
            announced_ = true;
            emit opened();
        });
        return;
    }
    if (failure.kind == LineFailure::TimedOut || failure.kind == LineFailure::SettingsUnanswered)
        failure.waitedMs = timeoutMs_;
    close();
    later([this, failure] { emit openFailed(failure); });
}

void NetworkLine::loseLine(const QString &reason)
{
    close();
    later([this, reason] { emit lost(reason); });
}

void NetworkLine::later(const std::function<void()> &signal)
{
    // Whoever hears it may wait on the user; never inside a read or a
    // write of the line. A later open or close makes it void.
    const quint64 generation = generation_;
    QMetaObject::invokeMethod(
        this,
        [this, signal, generation] {
            if (generation == generation_)
                signal();
        },
        Qt::QueuedConnection);
}

void NetworkLine::sendRaw(const QByteArray &bytes)
{
    socket_->write(bytes);
    socket_->flush();
}

void NetworkLine::tuneSocket()
{
    // Frames go out whole and at once; a quiet line must still be watched.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket_->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const qintptr fd = socket_->socketDescriptor();
    if (fd < 0)
        return;
    socket_options::tune(fd, {KeepAliveIdleS, KeepAliveIntervalS, KeepAliveProbes, UserTimeoutMs, KernelReceiveBytes});
}

void NetworkLine::keepFirstWords(const QByteArray &bytes)
{
    if (firstWords_.size() < KeptServerWords)
        firstWords_ += bytes.left(KeptServerWords - firstWords_.size());
}

QString NetworkLine::serverWords() const
{
    // Printable words only: a module's frames are no message for the user.
    const QString words = QString::fromUtf8(firstWords_).trimmed();
    for (const QChar c : words) {
        if (!c.isPrint() && !c.isSpace())
            return {};
    }
    return words;
}

}  // namespace kx51
