// A pseudo-terminal pair standing in for a serial line: the code under test
// opens the slave path like a device, the test reads and writes the master.
#pragma once

#include <QByteArray>
#include <QString>

namespace kx51::test {

class PtyPair {
public:
    PtyPair();  // raw mode, so bytes pass unchanged
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    QString slavePath() const { return slavePath_; }
    int masterFd() const { return master_; }

    void write(const QByteArray &bytes);
    // Reads what the code under test sent, waiting up to timeoutMs for the
    // first byte and then until the line has been quiet for quietMs.
    QByteArray read(int timeoutMs = 1000, int quietMs = 20);
    // Closes the master: the slave side sees a hang-up.
    void hangUp();

private:
    int master_ = -1;
    int slaveKeep_ = -1;  // kept open so the slave stays usable before the test opens it
    QString slavePath_;
};

// A symbolic link to `target` whose own path is exactly `length` characters
// long, in folders made under `folder` (a device named by a long path).
QString longLinkTo(const QString &folder, const QString &target, int length);

}  // namespace kx51::test
