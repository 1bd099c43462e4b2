#include "ser2net_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>

namespace kx51::test {

namespace {
constexpr int StartTimeoutMs = 10000;
constexpr int StopTimeoutMs = 5000;
}  // namespace

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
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
    rfc2217Port_ = freeLoopbackPort();
    rawPort_ = freeLoopbackPort();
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
        return;
    }
    file.close();
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(executable(), {QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("-c"), config,
                                  QStringLiteral("-P"), dir_.filePath(QStringLiteral("ser2net.pid"))});
    const QDeadlineTimer deadline(StartTimeoutMs);
    while (process_.state() != QProcess::NotRunning && !deadline.hasExpired()
           && !(listensOnLoopback(rfc2217Port_) && listensOnLoopback(rawPort_))) {
        process_.waitForFinished(20);
    }
    ready_ = process_.state() == QProcess::Running && listensOnLoopback(rfc2217Port_) && listensOnLoopback(rawPort_);
    if (!ready_)
        error_ = QStringLiteral("ser2net did not start: %1").arg(QString::fromLocal8Bit(process_.readAll()));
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
