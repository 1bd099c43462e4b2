#include "ser2net_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>

namespace kx51::test {

namespace {
constexpr int StartTimeoutMs = 10000;
constexpr int StopTimeoutMs = 5000;
}  // namespace

quint16 freeLoopbackPort()
{
    // Below the kernel's range of ephemeral ports, so no client connection
    // made meanwhile (by this test or one running beside it) can be given
    // the port before its server binds it.
    int ephemeralStart = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly))
        ephemeralStart = qBound(2048, range.readAll().simplified().split(' ').value(0).toInt(), 65535);
    for (;;) {
        const auto port = quint16(QRandomGenerator::global()->bounded(1024, ephemeralStart));
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, port))
            return port;
    }
}

bool listensOnLoopback(quint16 port)
{
    // The kernel's table of TCP sockets: "0100007F:PORT ... 0A" is a socket
    // listening on 127.0.0.1. Read rather than connected to, which would
    // make ser2net open the device.
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray local = QByteArray("0100007F:") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields[1] == local && fields[3] == "0A")
            return true;
    }
    return false;
}

QString Ser2netProcess::executable()
{
    return QStandardPaths::findExecutable(QStringLiteral("ser2net"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                                                       QStringLiteral("/usr/local/sbin")});
}

Ser2netProcess::Ser2netProcess(const QString &device, const QStringList &options)
{
    if (executable().isEmpty()) {
        error_ = QStringLiteral("ser2net is not installed (./test.sh installs the package)");
        return;
    }
    // Another test may take a port between its choice and ser2net's bind;
    // ser2net then stays up and says so, and a new pair of ports is tried.
    for (int attempt = 0; attempt < 3; ++attempt) {
        rfc2217Port_ = freeLoopbackPort();
        do
            rawPort_ = freeLoopbackPort();
        while (rawPort_ == rfc2217Port_);
        if (start(device, options) || !error_.contains(QStringLiteral("Address already in use")))
            return;
        stop();
    }
}

bool Ser2netProcess::start(const QString &device, const QStringList &options)
{
    QString yaml = QStringLiteral("%YAML 1.1\n---\n");
    const auto connection = [&](const QString &name, const QString &accepter) {
        yaml += QStringLiteral("connection: &%1\n  accepter: %2\n  connector: serialdev(nouucplock),%3,115200n81,local\n")
                    .arg(name, accepter, device);
        if (!options.isEmpty())
            yaml += QStringLiteral("  options:\n    ") + options.join(QStringLiteral("\n    ")) + QLatin1Char('\n');
    };
    connection(QStringLiteral("rfc2217"), QStringLiteral("telnet(rfc2217),tcp,127.0.0.1,%1").arg(rfc2217Port_));
    connection(QStringLiteral("raw"), QStringLiteral("tcp,127.0.0.1,%1").arg(rawPort_));
    const QString config = dir_.filePath(QStringLiteral("ser2net.yaml"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(yaml.toUtf8()) < 0) {
        error_ = QStringLiteral("cannot write %1").arg(config);
        return false;
    }
    file.close();
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(executable(), {QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("-c"), config,
                                  QStringLiteral("-P"), dir_.filePath(QStringLiteral("ser2net.pid"))});
    // Until QProcess has seen the program start, its state stays Starting
    // even while the program already listens.
    if (!process_.waitForStarted(StartTimeoutMs)) {
        error_ = QStringLiteral("ser2net did not start: %1").arg(process_.errorString());
        return false;
    }
    QByteArray output;
    const auto bindFailed = [&] { return output.contains("Unable to startup network port"); };
    const QDeadlineTimer deadline(StartTimeoutMs);
    while (process_.state() != QProcess::NotRunning && !deadline.hasExpired() && !bindFailed()
           && !(listensOnLoopback(rfc2217Port_) && listensOnLoopback(rawPort_))) {
        process_.waitForFinished(20);
        output += process_.readAll();
    }
    output += process_.readAll();
    ready_ = process_.state() == QProcess::Running && listensOnLoopback(rfc2217Port_) && listensOnLoopback(rawPort_);
    if (ready_)
        return true;
    // Everything known, so a failure can be understood from the log alone.
    QString state;
    if (process_.state() == QProcess::NotRunning)
        state = QStringLiteral("exited with %1").arg(process_.exitCode());
    else if (bindFailed())
        state = QStringLiteral("could not bind");
    else
        state = QStringLiteral("still not listening after %1 ms").arg(StartTimeoutMs);
    error_ = QStringLiteral("ser2net did not start (%1; port %2 %3, port %4 %5): %6")
                 .arg(state)
                 .arg(rfc2217Port_)
                 .arg(listensOnLoopback(rfc2217Port_) ? QStringLiteral("listening") : QStringLiteral("not listening"))
                 .arg(rawPort_)
                 .arg(listensOnLoopback(rawPort_) ? QStringLiteral("listening") : QStringLiteral("not listening"))
                 .arg(output.isEmpty() ? QStringLiteral("no output") : QString::fromLocal8Bit(output).trimmed());
    return false;
}

Ser2netProcess::~Ser2netProcess() { stop(); }

QString Ser2netProcess::rfc2217Address() const { return QStringLiteral("rfc2217://127.0.0.1:%1").arg(rfc2217Port_); }

QString Ser2netProcess::rawAddress() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(rawPort_); }

void Ser2netProcess::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(StopTimeoutMs)) {
        process_.kill();
        process_.waitForFinished();
    }
}

}  // namespace kx51::test
