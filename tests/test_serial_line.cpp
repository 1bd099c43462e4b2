// The serial line: open failures sorted by kind, and a port that goes away.
#include "core/link/serial_line.h"
#include "support/cpu_time.h"
#include "support/pty_pair.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kx51;
using kx51::test::PtyPair;
using kx51::test::cpuSeconds;

class SerialLineTest : public QObject {
    Q_OBJECT
private slots:
    void opensAPtyByPathAndCarriesBytes();
    void opensThroughASymlink();
    void missingPortIsNoSuchPort();
    void portHeldElsewhereIsBusy();
    void secondPathToAHeldDeviceIsBusy_data();
    void secondPathToAHeldDeviceIsBusy();
    void deviceWithoutAccessIsPermissionDenied();
    void hangUpIsReportedOnceWithoutSpinning();
};

void SerialLineTest::opensAPtyByPathAndCarriesBytes()
{
    PtyPair pty;
    SerialLine line;
    QVERIFY(line.open(pty.slavePath()).ok());
    QVERIFY(line.write("\x01\x02\x03"));
    QCOMPARE(pty.read(), QByteArray("\x01\x02\x03"));
    pty.write(QByteArray("\x00\xFF\x0A\x0D", 4));  // raw: no newline translation
    QTRY_COMPARE(line.bytesAvailable(), 4);
    char got[4];
    QCOMPARE(line.read(got, 4), 4);
    QCOMPARE(QByteArray(got, 4), QByteArray("\x00\xFF\x0A\x0D", 4));
}

void SerialLineTest::opensThroughASymlink()
{
    PtyPair pty;
    const QString link = QDir::tempPath() + "/kx51-test-link-" + QString::number(getpid());
    QFile::remove(link);
    QVERIFY(QFile::link(pty.slavePath(), link));
    SerialLine line;
    const bool ok = line.open(link).ok();
    QFile::remove(link);
    QVERIFY(ok);
}

void SerialLineTest::missingPortIsNoSuchPort()
{
    SerialLine line;
    const LineFailure r = line.open("/dev/ttyKX51-none");
    QCOMPARE(r.kind, LineFailure::NoSuchPort);
    QVERIFY(!line.isOpen());
}

void SerialLineTest::portHeldElsewhereIsBusy()
{
    PtyPair pty;
    SerialLine first, second;
    QVERIFY(first.open(pty.slavePath()).ok());
    const LineFailure r = second.open(pty.slavePath());
    QCOMPARE(r.kind, LineFailure::Busy);
    QVERIFY(!r.detail.isEmpty());
}

// Root is not bound by TIOCEXCL: only the lock on the device itself keeps a
// second path from opening a held port again. Each path keeps its own name.
void SerialLineTest::secondPathToAHeldDeviceIsBusy_data()
{
    QTest::addColumn<QString>("alias");  // LINK: a link in a temporary folder; LONG: one of 250 characters
    QTest::newRow("symbolic link") << "LINK";
    QTest::newRow("double slash") << "//";
    QTest::newRow("250-character link") << "LONG";
}

void SerialLineTest::secondPathToAHeldDeviceIsBusy()
{
    QFETCH(QString, alias);
    PtyPair pty;
    QTemporaryDir dir;
    QString path;
    if (alias == "LINK") {
        path = dir.filePath("port");
        QVERIFY(QFile::link(pty.slavePath(), path));
    } else if (alias == "LONG") {
        path = test::longLinkTo(dir.path(), pty.slavePath(), 250);
        QCOMPARE(path.size(), 250);
    } else {
        path = pty.slavePath().replace("/pts/", "/pts//");
    }
    SerialLine first, second;
    QVERIFY(first.open(pty.slavePath()).ok());

    QCOMPARE(second.open(path).kind, LineFailure::Busy);
    QVERIFY(!second.isOpen());

    first.close();
    QVERIFY(second.open(path).ok());
    QCOMPARE(second.path(), path);
    QCOMPARE(first.open(pty.slavePath()).kind, LineFailure::Busy);
}

void SerialLineTest::deviceWithoutAccessIsPermissionDenied()
{
    // Root may open anything, so the open is tried by a child that has given
    // up root; an ordinary user takes the access bits off its own pty.
    PtyPair pty;
    const QByteArray path = pty.slavePath().toLocal8Bit();
    if (getuid() != 0)
        QCOMPARE(::chmod(path.constData(), 0), 0);
    const pid_t child = fork();
    if (child == 0) {
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(90);
        SerialLine line;
        _exit(static_cast<int>(line.open(QString::fromLocal8Bit(path)).kind));
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), static_cast<int>(LineFailure::PermissionDenied));
}

void SerialLineTest::hangUpIsReportedOnceWithoutSpinning()
{
    PtyPair pty;
    SerialLine line;
    QVERIFY(line.open(pty.slavePath()).ok());
    QSignalSpy lost(&line, &SerialLine::lost);
    const double cpuBefore = cpuSeconds();
    pty.hangUp();
    QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 2000);
    QTest::qWait(500);
    QCOMPARE(lost.size(), 1);
    // Our reason; the system's text, whatever it says, only after it in parentheses.
    const QString reason = lost.first().first().toString();
    QVERIFY2(reason.startsWith("读取失败，另一端可能已关闭") || reason.startsWith("设备已拔出或不再响应"), qPrintable(reason));
    QVERIFY(!line.isOpen());
    const double spent = cpuSeconds() - cpuBefore;
    QVERIFY2(spent < 0.4, qPrintable(QString("CPU time after hang-up: %1 s").arg(spent)));
    QVERIFY(!line.write("x"));
}

QTEST_GUILESS_MAIN(SerialLineTest)
#include "test_serial_line.moc"
