// What goes wrong, said plainly, naming the port, and with its own exit
// status: a silent module, a missing port, a port held by another program,
// a port the user may not open, a path that is no serial port, a line lost
// on the way, command lines kx51ctl refuses, and ports files refused before
// anything is opened or locked.
#include "cli_process.h"
#include "core/link/port_text.h"
#include "core/link/serial_line.h"
#include "core/protocol/codec.h"
#include "support/pty_pair.h"
#include "support/sim_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace kx51;
using namespace kx51::test;

class CliErrorsTest : public QObject {
    Q_OBJECT
private slots:
    void silentModule();
    void missingPort();
    void portHeldByAnotherProgram();
    void portTheUserMayNotOpen();
    void pathThatIsNoSerialPort_data();
    void pathThatIsNoSerialPort();
    void lostLine();
    void refusedCommandLines_data();
    void refusedCommandLines();
    void refusedFilesSendNothing_data();
    void refusedFilesSendNothing();
    void portsFileWithAControlCharacterOpensNothing_data();
    void portsFileWithAControlCharacterOpensNothing();
};

void CliErrorsTest::silentModule()
{
    SimProcess sim({"--silent"});
    Kx51ctl ctl;

    const CliResult r = ctl.run({"read", "--port", sim.path()});

    QCOMPARE(r.exitCode, 4);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.errText().startsWith(QStringLiteral("模块无应答（%1）：请求“查询 报警次数、报警时间间隔”发送 3 次均无正确的返回信息。").arg(sim.path())),
             qPrintable(r.errText()));
    // The first query, sent three times, and nothing after it.
    QCOMPARE(sim.requests(), QList<QByteArray>(3, codec::queryFrame(Cmd::Alarm)));
}

void CliErrorsTest::missingPort()
{
    Kx51ctl ctl;

    const CliResult r = ctl.run({"version", "--port", "/dev/ttyKX51-none"});

    QCOMPARE(r.exitCode, 3);
    QCOMPARE(r.errText(), "串口 /dev/ttyKX51-none：" + text::noSuchPort() + '\n');
    QVERIFY(ctl.filesIn("logs").isEmpty());
}

void CliErrorsTest::portHeldByAnotherProgram()
{
    SimProcess sim;
    SerialLine holder;
    QVERIFY(holder.open(sim.path()).ok());
    Kx51ctl ctl;

    const CliResult r = ctl.run({"version", "--port", sim.path()});

    QCOMPARE(r.exitCode, 3);
    // The holder is this test, named with its PID; the simulator, which
    // serves the pty's other side, is not.
    QCOMPARE(r.errText(), QStringLiteral("串口 %1：串口已经打开，请关闭其它程序重试\n占用它的程序：test_cli_errors（PID %2）。\n")
                              .arg(sim.path())
                              .arg(QCoreApplication::applicationPid()));
}

void CliErrorsTest::portTheUserMayNotOpen()
{
    // Root may open anything: the program runs as nobody instead; an
    // ordinary user takes the access bits off the pty.
    PtyPair pty;
    const QByteArray path = pty.slavePath().toLocal8Bit();
    if (getuid() != 0)
        QCOMPARE(::chmod(path.constData(), 0), 0);
    Kx51ctl ctl;
    ctl.setChildProcessModifier([] {
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(90);
    });

    const CliResult r = ctl.run({"version", "--port", pty.slavePath()});

    QCOMPARE(r.exitCode, 3);
    QCOMPARE(r.errText(), text::portPermissionDenied(pty.slavePath()) + '\n');
}

void CliErrorsTest::pathThatIsNoSerialPort_data()
{
    QTest::addColumn<QString>("path");  // in a temporary folder unless absolute
    QTest::newRow("a file") << "module.json";
    QTest::newRow("a folder") << "logs";
    QTest::newRow("a device that is no terminal") << "/dev/null";
}

void CliErrorsTest::pathThatIsNoSerialPort()
{
    QFETCH(QString, path);
    QTemporaryDir dir;
    if (!path.startsWith('/')) {
        path = dir.filePath(path);
        if (path.endsWith(".json")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkdir(path));
        }
    }
    Kx51ctl ctl;

    const CliResult r = ctl.run({"version", "--port", path});

    QCOMPARE(r.exitCode, 3);
    // Ours first; the system's words only in parentheses after them.
    const QString ours = path + QStringLiteral(" 不是串口设备，请选择串口（");
    QVERIFY2(r.errText().startsWith(ours) && r.errText().endsWith(QStringLiteral("）\n")), qPrintable(r.errText()));
}

void CliErrorsTest::lostLine()
{
    SimProcess sim;
    const QString port = sim.path();
    Kx51ctl ctl;
    ctl.start({"read", "--port", port});
    QTRY_VERIFY_WITH_TIMEOUT(!sim.requests().isEmpty(), 10000);
    sim.stop();

    const CliResult r = ctl.wait();

    QCOMPARE(r.exitCode, 3);
    QVERIFY2(r.errText().startsWith(QStringLiteral("与模块的串口 %1 连接已断开：").arg(port)), qPrintable(r.errText()));
}

void CliErrorsTest::refusedCommandLines_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    QTest::newRow("unknown option") << QStringList{"read", "--colour"} << QStringLiteral("未知的选项：colour");
    QTest::newRow("option without its value") << QStringList{"read", "--port"} << QStringLiteral("选项 --port 缺少值");
    QTest::newRow("switch given a value") << QStringList{"read", "--fast=yes", "--port", "/dev/null"}
                                          << QStringLiteral("选项 --fast 不带值");
    QTest::newRow("unknown command") << QStringList{"erase"} << QStringLiteral("没有这个命令：erase");
    QTest::newRow("option of another command") << QStringList{"read", "--yes"}
                                               << QStringLiteral("选项 --yes 不能用于 read 命令");
    QTest::newRow("password as an argument") << QStringList{"password", "set", "k9"} << QStringLiteral("用法：");
    QTest::newRow("relay 4") << QStringList{"relay", "4", "on", "--port", "/dev/null"}
                             << QStringLiteral("N 为继电器 1 到 3");
    QTest::newRow("format xml") << QStringList{"read", "--format", "xml"} << QStringLiteral("--format 应为 json 或 table");
    QTest::newRow("missing file") << QStringList{"write", "/nonexistent/module.json", "--port", "/dev/null"}
                                  << QStringLiteral("/nonexistent/module.json：文件不存在");
    QTest::newRow("same port twice") << QStringList{"version", "--port", "/dev/null", "--port", "/dev/null"}
                                     << QStringLiteral("串口 /dev/null 给出了不止一次");
}

void CliErrorsTest::refusedCommandLines()
{
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    Kx51ctl ctl;

    const CliResult r = ctl.run(args);

    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.errText().contains(says), qPrintable(r.errText()));
    QVERIFY(r.out.isEmpty());
}

// A file that is not a small regular file, or holds a value that is not
// whole, is refused at once with what is wrong with it (a FIFO would have
// blocked in open(), /dev/zero grown until memory ran out, a number with a
// final newline been taken and then not sent), and nothing reaches the module.
void CliErrorsTest::refusedFilesSendNothing_data()
{
    QTest::addColumn<QString>("command");  // FILE stands for the file, PORT for the module
    QTest::addColumn<QString>("kind");     // fifo, zero, big, or content: the file holds `content`
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("says");
    const QString write = "write FILE --port PORT";
    const QString import = "phones import FILE --port PORT";
    const QString portsFrom = "version --ports-from FILE";
    QTest::newRow("write a FIFO") << write << "fifo" << QByteArray() << "FILE：是一个管道（FIFO），不是普通文件";
    QTest::newRow("write /dev/zero") << write << "zero" << QByteArray() << "/dev/zero：是一个设备，不是普通文件";
    QTest::newRow("write 1 MiB and more") << write << "big" << QByteArray() << "FILE：文件太大（超过 1 MiB 的上限）";
    QTest::newRow("phone with a final newline")
        << write << "content"
        << QByteArray(R"({"format": 2, "phones": ["13500000000","13500000000","18611119999\n","13500000000","13500000000","13500000000","13500000000","13500000000","13500000000","13500000000","13500000000","13500000000","13500000000","13500000000","13500000000","13500000000"]})")
        << "FILE：phones[2]：号码3应为11位数字";
    QTest::newRow("text with a control character")
        << write << "content"
        << QByteArray(R"({"format": 2, "channels": [{},{},{},{"text": "前门\u0007"},{},{},{},{},{},{},{},{}]})")
        << "FILE：channels[3].text：报警信息不能含控制字符（如换行、制表符）";
    QTest::newRow("a key given twice")
        << write << "content" << QByteArray("{\"format\": 2,\n\"alarmCount\": 3,\n\"alarmCount\": 5}")
        << "FILE：alarmCount：重复的键（第 3 行再次出现）";
    QTest::newRow("eleven emoji")
        << write << "content"
        << QByteArray(R"({"format": 2, "channels": [{"text": "😀😀😀😀😀😀😀😀😀😀😀"},{},{},{},{},{},{},{},{},{},{},{}]})")
        << "FILE：channels[0].text：报警信息最多20个字符（现有11个；表情符号等字符每个占两个字符的位置，共占22个）";
    QTest::newRow("import a FIFO") << import << "fifo" << QByteArray() << "FILE：是一个管道（FIFO），不是普通文件";
    QTest::newRow("import /dev/zero") << import << "zero" << QByteArray() << "/dev/zero：是一个设备，不是普通文件";
    QTest::newRow("ports from a FIFO") << portsFrom << "fifo" << QByteArray()
                                       << "无法读取串口列表文件 FILE：是一个管道（FIFO），不是普通文件";
    QTest::newRow("ports from /dev/zero") << portsFrom << "zero" << QByteArray()
                                          << "无法读取串口列表文件 /dev/zero：是一个设备，不是普通文件";
}

void CliErrorsTest::refusedFilesSendNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(QString, says);
    SimProcess sim;
    QTemporaryDir dir;
    QString file = dir.filePath("module.json");
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (kind == "zero") {
        file = "/dev/zero";
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kind == "big" ? QByteArray(1024 * 1024 + 1, ' ') : content);
    }
    QStringList args = command.split(' ');
    args.replaceInStrings("FILE", file).replaceInStrings("PORT", sim.path());
    Kx51ctl ctl;

    QElapsedTimer clock;
    clock.start();
    const CliResult r = ctl.run(args);

    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.errText().contains(QString(says).replace("FILE", file)), qPrintable(r.errText()));
    // At once: nothing waited on the file (a hang would last until the
    // run's own time-out), and no port was opened.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(ctl.filesIn("logs").isEmpty());
    sim.stop();
    QCOMPARE(sim.requests(), QList<QByteArray>{});
}

// A NUL once cut the path the serial port was locked under (the lock file
// was left behind); an environment file was printed whole in the message.
void CliErrorsTest::portsFileWithAControlCharacterOpensNothing_data()
{
    QTest::addColumn<QByteArray>("line");  // PORT stands for the module's terminal
    QTest::addColumn<QString>("says");     // FILE for the ports file
    QTest::newRow("NUL after the path") << QByteArray("PORT\0junk", 9) << R"(串口列表文件 FILE 第 1 行含控制字符 U+0000，不是串口或网络地址：“PORT\u0000junk”)";
    QTest::newRow("escape in a name") << QByteArray("\x1b]0;title\x07 PORT")
                                      << R"(串口列表文件 FILE 第 1 行含控制字符 U+001b，不是串口或网络地址：“\u001b]0;title\u0007 PORT”)";
    QTest::newRow("an environment") << QByteArray("KX51_TEST=1\0HOME=/root\0PATH=/usr/bin:/bin\0SECRET=", 49) + QByteArray(2000, 'x')
                                    << R"(串口列表文件 FILE 第 1 行含控制字符 U+0000，不是串口或网络地址：“KX51_TEST=1\u0000HOME=/root\u0000PATH=/usr…”)";
}

void CliErrorsTest::portsFileWithAControlCharacterOpensNothing()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, says);
    SimProcess sim;
    QTemporaryDir dir;
    QFile file(dir.filePath("ports.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(line.replace("PORT", sim.path().toUtf8()) + "\n" + sim.path().toUtf8() + "\n");
    file.close();
    Kx51ctl ctl;

    const CliResult r = ctl.run({"version", "--ports-from", file.fileName()});

    QCOMPARE(r.exitCode, 2);
    const QString message = QString(says).replace("FILE", file.fileName()).replace("PORT", sim.path()) + '\n';
    QCOMPARE(r.errText(), message);
    QVERIFY(r.out.isEmpty());
    // Nothing was opened: no log, no lock file, nothing sent.
    QVERIFY(ctl.filesIn("logs").isEmpty());
    QVERIFY(!QFileInfo::exists("/var/lock/LCK.." + sim.path().mid(5).replace('/', '_')));
    sim.stop();
    QCOMPARE(sim.requests(), QList<QByteArray>{});
}

QTEST_GUILESS_MAIN(CliErrorsTest)
#include "test_cli_errors.moc"
