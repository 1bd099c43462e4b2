// Servers that misbehave on purpose, on a loopback port, each in a thread
// of its own, so that a test may wait on a child process (or run the
// windows) while they serve. One client at a time; a new one takes over.
//
// - TelnetFlood: negotiates RFC 2217 as a server should (BINARY both ways,
//   the com-port option, 9600 8N1 acknowledged), then sends Telnet commands
//   without end, as fast as the client takes them: WILL/WONT/DO/DONT
//   toggles, requests for the client's signature, line-state and modem-state
//   notices. It never passes on a frame.
// - Chatty: a raw TCP server in front of a module (the simulator listening
//   on upstreamPort): passes requests on and answers back, each answer
//   whole, and between them sends valid answers of its own (SoftVer,
//   IORead) all the while. Like a device server with small buffers, it adds
//   its own only while little of what it sent is still queued, so an answer
//   of the module's leaves at once.
//
//   HostileServer flood(HostileServer::Kind::TelnetFlood);
//   ... kx51ctl read --port flood.address("rfc2217") ...
#pragma once

#include <QString>
#include <atomic>
#include <thread>

namespace kx51::test {

class HostileServer {
public:
    enum class Kind { TelnetFlood, Chatty };

    explicit HostileServer(Kind kind, quint16 upstreamPort = 0);
    ~HostileServer();  // stops it
    HostileServer(const HostileServer &) = delete;
    HostileServer &operator=(const HostileServer &) = delete;

    quint16 port() const { return port_; }
    // "scheme://127.0.0.1:PORT"
    QString address(const QString &scheme) const;
    // Bytes of its own sent so far (commands, or answers nobody asked for).
    qint64 ownBytesSent() const { return ownBytes_; }
    // Bytes the clients have sent it (requests, Telnet answers).
    qint64 bytesReceived() const { return received_; }
    // Clients accepted so far.
    int clients() const { return clients_; }

private:
    void run();

    Kind kind_;
    quint16 upstreamPort_;
    int listener_ = -1;
    int stop_ = -1;  // an eventfd: readable once the server is to stop
    quint16 port_ = 0;
    std::atomic<qint64> ownBytes_{0};
    std::atomic<qint64> received_{0};
    std::atomic<int> clients_{0};
    std::thread thread_;
};

}  // namespace kx51::test
