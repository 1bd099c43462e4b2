// The serial device server ser2net as a child process, for tests and
// benchmarks that reach a module through the network: unprivileged, in the
// foreground, serving one device (the simulator's terminal) on two free
// loopback ports, one speaking Telnet with the com-port option and one raw.
// The device starts at 115200 8N1, so only a client that sets the line
// itself gets the module's 9600.
//
//   SimProcess sim;
//   Ser2netProcess server(sim.path());
//   ... open server.rfc2217Address() ...
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kx51::test {

class Ser2netProcess {
public:
    // Options (YAML lines under the connections' "options:", such as
    // "kickolduser: true") apply to both ports.
    explicit Ser2netProcess(const QString &device, const QStringList &options = {});
    ~Ser2netProcess();  // stops it
    Ser2netProcess(const Ser2netProcess &) = delete;
    Ser2netProcess &operator=(const Ser2netProcess &) = delete;

    // Both ports listen; otherwise error() says why.
    bool isReady() const { return ready_; }
    QString error() const { return error_; }
    QString rfc2217Address() const;
    QString rawAddress() const;

    void stop();

    // Where ser2net is installed; empty when it is not.
    static QString executable();

private:
    bool start(const QString &device, const QStringList &options);

    QTemporaryDir dir_;
    QProcess process_;
    quint16 rfc2217Port_ = 0;
    quint16 rawPort_ = 0;
    bool ready_ = false;
    QString error_;
};

// A loopback port nothing listens on at this moment.
quint16 freeLoopbackPort();
// Whether something listens on that loopback port.
bool listensOnLoopback(quint16 port);

}  // namespace kx51::test
