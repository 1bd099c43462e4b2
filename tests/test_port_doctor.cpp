// Why a port did not open, from the system's own facts: the device's group
// and the user's groups (faked here), the programs holding it (real ones,
// on a pseudo-terminal), a device that has gone.
#include "core/link/port_doctor.h"
#include "support/pty_pair.h"
#include "support/sim_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kx51;
using kx51::test::longLinkTo;
using kx51::test::PtyPair;
using kx51::test::SimProcess;

namespace {

constexpr uint Dialout = 20;

// A user `alice` in a system whose group file is `groupLines`.
SystemFacts facts(const QString &groupFile, QList<uint> loginGroups, bool groupMayReadWrite = true)
{
    SystemFacts f;
    f.groupFile = groupFile;
    f.userName = QStringLiteral("alice");
    f.loginGroups = [loginGroups] { return loginGroups; };
    f.deviceGroup = [groupMayReadWrite](const QString &) { return DeviceGroup{Dialout, groupMayReadWrite}; };
    return f;
}

}  // namespace

class PortDoctorTest : public QObject {
    Q_OBJECT
private slots:
    void permissionCauses_data();
    void permissionCauses();
    void busyNamesTheProgramHoldingIt();
    void programServingThePtyIsNotItsHolder();
    void busyUsbAdapterWithoutAHolderMentionsModemManager();
    void goneDeviceSaysSo();
};

void PortDoctorTest::permissionCauses_data()
{
    QTest::addColumn<QString>("groups");     // the group file
    QTest::addColumn<QList<uint>>("login");  // this login's groups
    QTest::addColumn<bool>("groupMayUse");
    QTest::addColumn<QString>("says");
    const QString generic = "请把当前用户加入 dialout 组";
    QTest::newRow("not in the owning group")
        << "root:x:0:\ndialout:x:20:bob\n" << QList<uint>{1000} << true
        << "它属于 dialout 组，用户 alice 不在该组中。\n请运行 sudo usermod -aG dialout alice 把用户加入该组，然后注销并重新登录";
    QTest::newRow("in the group, not in this login")
        << "dialout:x:20:bob,alice\n" << QList<uint>{1000} << true
        << "用户 alice 已在 dialout 组中，但本次登录还没有这个组。\n请注销并重新登录；或在终端运行 newgrp dialout";
    QTest::newRow("in the group and the login: the device's own bits refuse")
        << "dialout:x:20:alice\n" << QList<uint>{1000, 20} << true << generic;
    QTest::newRow("a group that may not use the device is no help")
        << "tty:x:20:\n" << QList<uint>{1000} << false << generic;
}

void PortDoctorTest::permissionCauses()
{
    QFETCH(QString, groups);
    QFETCH(QList<uint>, login);
    QFETCH(bool, groupMayUse);
    QFETCH(QString, says);
    PtyPair pty;
    QTemporaryDir dir;
    QFile groupFile(dir.filePath("group"));
    QVERIFY(groupFile.open(QIODevice::WriteOnly));
    groupFile.write(groups.toUtf8());
    groupFile.close();

    const QString text = diagnoseOpenFailure({LineFailure::PermissionDenied, {}}, pty.slavePath(), true,
                                             facts(groupFile.fileName(), login, groupMayUse));
    QVERIFY2(text.startsWith("没有使用串口 " + pty.slavePath() + " 的权限"), qPrintable(text));
    QVERIFY2(text.contains(says), qPrintable(text));
}

void PortDoctorTest::busyNamesTheProgramHoldingIt()
{
    PtyPair pty;
    QProcess holder;
    holder.setStandardInputFile(pty.slavePath());
    holder.start("sleep", {"30"});
    QVERIFY(holder.waitForStarted());
    const QString text = diagnoseOpenFailure({LineFailure::Busy, {}}, pty.slavePath(), true);
    QCOMPARE(text, QStringLiteral("串口已经打开，请关闭其它程序重试\n占用它的程序：sleep（PID %1）。").arg(holder.processId()));
    holder.kill();
    holder.waitForFinished();
    // Once it has gone, nobody is named.
    QCOMPARE(diagnoseOpenFailure({LineFailure::Busy, {}}, pty.slavePath(), true), QString("串口已经打开，请关闭其它程序重试"));
}

// The simulator holds the pty's master, and its slave too so that it stays
// usable: it serves the line, it does not hold the port. Named by a path
// too long for a lock file's name, the port's holder is still found.
void PortDoctorTest::programServingThePtyIsNotItsHolder()
{
    SimProcess sim;
    QTemporaryDir dir;
    const QString link = longLinkTo(dir.path(), sim.path(), 250);
    QVERIFY(!link.isEmpty());
    QVERIFY(QString(diagnoseOpenFailure({LineFailure::Busy, {}}, link, true)).endsWith("请关闭其它程序重试"));

    QProcess holder;
    holder.setStandardInputFile(link);
    holder.start("sleep", {"30"});
    QVERIFY(holder.waitForStarted());
    QCOMPARE(diagnoseOpenFailure({LineFailure::Busy, {}}, link, true),
             QStringLiteral("串口已经打开，请关闭其它程序重试\n占用它的程序：sleep（PID %1）。").arg(holder.processId()));
    holder.kill();
    holder.waitForFinished();
}

void PortDoctorTest::busyUsbAdapterWithoutAHolderMentionsModemManager()
{
    PtyPair pty;
    QTemporaryDir byId;
    const QString link = byId.filePath("by-id/usb-Maker_Adapter_7-if00-port0");
    QVERIFY(QDir(byId.path()).mkdir("by-id"));
    QVERIFY(QFile::link(pty.slavePath(), link));
    const QString text = diagnoseOpenFailure({LineFailure::Busy, {}}, link, true);
    QVERIFY2(text.startsWith("串口已经打开，请关闭其它程序重试\n"), qPrintable(text));
    QVERIFY2(text.contains("ModemManager"), qPrintable(text));
}

void PortDoctorTest::goneDeviceSaysSo()
{
    const QString gone = "/dev/ttyUSB-kx51-gone";
    QCOMPARE(diagnoseOpenFailure({LineFailure::NoSuchPort, {}}, gone, false), QString("本机没有这个串口，请选择其它串口重试"));
    const QString text = diagnoseOpenFailure({LineFailure::NoSuchPort, {}}, gone, true);
    QVERIFY2(text.startsWith("本机没有这个串口，请选择其它串口重试\n" + gone + " 在列出之后已不存在"), qPrintable(text));
}

QTEST_GUILESS_MAIN(PortDoctorTest)
#include "test_port_doctor.moc"
