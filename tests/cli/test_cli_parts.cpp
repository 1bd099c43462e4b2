// The parts of kx51ctl that need no module: the dry run's decoder reads the
// write plans' frames back to their values, the log hides a password,
// counts what comes out of turn and stops at its cap, the table lines up
// Chinese text and escapes what would steer a terminal, the exit status of
// several modules, the port chosen when none is given, and the ports of a
// --ports-from file or --port refused before any is opened.
#include "cli/exit_codes.h"
#include "cli/frame_log.h"
#include "cli/port_choice.h"
#include "cli/terminal_text.h"
#include "cli/text_table.h"
#include "core/exchange/plans.h"
#include "core/protocol/frame_text.h"
#include "core/protocol/codec.h"
#include "support/random_config.h"
#include "support/set_frames.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kx51;
using namespace kx51::cli;

// Qt Test runs each private slot as a test function; a slot ending in _data fills a table whose
// rows its namesake then runs once each, reading them with QFETCH.
class CliPartsTest : public QObject {
    Q_OBJECT
private slots:
    void decoderReadsTheWritePlansBack_data();
    void decoderReadsTheWritePlansBack();
    void decoderLeavesOtherFramesAlone();
    void logHidesThePassword_data();
    void logHidesThePassword();
    void logCountsWhatComesOutOfTurn();
    void logStopsAtItsCap();
    void tableAlignsChineseText();
    void terminalTextEscapesWhatSteersTheTerminal_data();
    void terminalTextEscapesWhatSteersTheTerminal();
    void exitStatusOfSeveralModules_data();
    void exitStatusOfSeveralModules();
    void portChosenWhenNoneIsGiven_data();
    void portChosenWhenNoneIsGiven();
    void portsFileLines_data();
    void portsFileLines();
    void portsRefusedBeforeAnyIsOpened_data();
    void portsRefusedBeforeAnyIsOpened();
};

void CliPartsTest::decoderReadsTheWritePlansBack_data()
{
    // Fixed seeds make a failing configuration come back the same on every run.
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 42u, 1000u})
        QTest::addRow("seed %u", seed) << seed;
}

// Joins the settings write plan and the phone write plan for one random configuration. It decodes
// each step's request frame and requires three things: the frame names the step's own fields, its
// values equal the configuration's, and all steps together cover every field.
void CliPartsTest::decoderReadsTheWritePlansBack()
{
    QFETCH(quint32, seed);
    const ModuleConfig config = test::randomConfig(seed);
    QList<exchange::Step> steps = exchange::writePlan(config, FieldSet::settings()).steps;
    steps += exchange::phoneWritePlan(config.phones, FieldSet::phones()).steps;
    FieldSet decoded;
    for (const exchange::Step &step : steps) {
        // A frame the decoder cannot read fails with its hex, so the broken step can be found in
        // the plan.
        const auto frame = decodeSetFrame(step.request.bytes);
        QVERIFY2(frame, step.request.bytes.toHex().constData());
        QCOMPARE(frame->fields, step.fields);
        // Only the fields this frame carries are compared; the other fields of frame->values are
        // not part of the check.
        const FieldSet wrong = diff(frame->values, config) & frame->fields;
        QVERIFY2(wrong.isEmpty(), qPrintable(fieldName(wrong.list().value(0))));
        decoded.insert(frame->fields);
    }
    // Fails if a plan leaves a field unwritten, or if the decoder misses a frame for it even when
    // each frame alone passed.
    QCOMPARE(decoded, FieldSet::all());
}

void CliPartsTest::decoderLeavesOtherFramesAlone()
{
    // Queries, the password set, relay, factory reset and a test::rawSet frame must all decode to
    // nothing.
    for (const QByteArray &frame : {codec::queryFrame(Cmd::Alarm), codec::queryFrame(Cmd::ADRead),
                                    *codec::passwordSetFrame("k9"), codec::relayFrame(1, true),
                                    codec::factoryResetFrame(), test::rawSet(Cmd::MsgV, "0")})
        QVERIFY2(!decodeSetFrame(frame), frame.toHex().constData());
}

void CliPartsTest::logHidesThePassword_data()
{
    // The masked bytes depend on the frame, not on a fixed place in the buffer. The noise byte in
    // the second row shifts everything by one, yet the same four bytes become "**". A frame that
    // follows the masked one, or a frame of another kind, is shown whole.
    const QByteArray set = *codec::passwordSetFrame(QStringLiteral("安全"));
    const QByteArray head = QByteArray::fromHex("1F2F3F4F5F6F7F8F");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("logged");
    QTest::newRow("set request") << set << "1F 2F 3F 4F 5F 6F 7F 8F 01 01 ** ** ** **";
    // "AA" is not part of any frame, so it is shown as it is, ahead of the frame.
    QTest::newRow("answer after noise") << QByteArray::fromHex("AA") + head + QByteArray::fromHex("0103B189E851")
                                        << "AA 1F 2F 3F 4F 5F 6F 7F 8F 01 03 ** ** ** **";
    QTest::newRow("answer then another frame") << head + QByteArray::fromHex("0103B189E851") + head + QByteArray::fromHex("0B03")
                                               << "1F 2F 3F 4F 5F 6F 7F 8F 01 03 ** ** ** ** 1F 2F 3F 4F 5F 6F 7F 8F 0B 03";
    QTest::newRow("other frames shown whole") << codec::queryFrame(Cmd::Alarm) << "1F 2F 3F 4F 5F 6F 7F 8F 03 03";
}

void CliPartsTest::logHidesThePassword()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, logged);
    QCOMPARE(maskedHex(bytes), logged);
}

namespace {

// The answer frame for cmd is built from the factory configuration, with "V1.0" as the firmware.
// The optional from answerOf is dereferenced without a check, so only commands it answers may be
// passed.
QByteArray answerTo(Cmd cmd)
{
    ModuleFacts facts;
    facts.firmware = QStringLiteral("V1.0");
    return codec::answerFrame(*codec::answerOf(cmd, -1, factoryConfig(), facts, QStringLiteral("ab")));
}

// The log's lines without their times: "tx", "rx" or the "#" line.
QStringList linesOf(const QString &path)
{
    QFile file(path);
    // A missing log gives an empty list, so the comparison fails instead of reading nothing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    // For a line "A B tx …" section(' ', 2, 2) keeps "tx", the third space-separated field; lines
    // starting with "#" are kept whole.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines << (line.startsWith(QLatin1Char('#')) ? line : line.section(QLatin1Char(' '), 2, 2));
    return lines;
}

}  // namespace

// One unasked frame arrives before any request and becomes a summary line ahead of the first tx.
// After the query, eleven frames arrive and five of them are rx lines, the awaited answer among
// them. The other six are folded into one summary written before the next tx. The counters give 7
// = 1 + 6: the frames summarised, not the ones logged as rx.
void CliPartsTest::logCountsWhatComesOutOfTurn()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("port.log");
    const QByteArray version = answerTo(Cmd::SoftVer);
    FrameLog log(path);
    log.received(version, false);  // before anything was asked
    log.sent(codec::queryFrame(Cmd::Alarm));
    for (int k = 0; k < 10; ++k)
        log.received(version, false);
    log.received(answerTo(Cmd::Alarm), true);  // the answer awaited, however late
    log.sent(codec::queryFrame(Cmd::SoftVer));
    // end() writes its text as a "#" line, the last line of the log.
    log.end(QStringLiteral("end: ok"));
    const QString told = QStringLiteral("# 未经请求收到 %1 帧（%2 字节），未逐帧记录");
    QCOMPARE(linesOf(path), (QStringList{told.arg(1).arg(version.size()), "tx", "rx", "rx", "rx", "rx", "rx",
                                         told.arg(6).arg(6 * version.size()), "tx", "# end: ok"}));
    QCOMPARE(log.outOfTurnFrames(), 7);
    QCOMPARE(log.outOfTurnBytes(), 7 * version.size());
}

// Each call passes one answer while the loop counts three times its size, since each byte is
// logged as "XX ". So about two thirds of MaxBytes of frames go in, about twice the cap as text.
void CliPartsTest::logStopsAtItsCap()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("port.log");
    FrameLog log(path);
    const QByteArray answer = answerTo(Cmd::Alarm);
    for (qint64 bytes = 0; bytes < 2 * FrameLog::MaxBytes; bytes += 3 * answer.size())
        log.received(answer, true);
    log.end(QStringLiteral("end: ok"));
    // The 100 bytes of slack leave room for the lines written after the cap.
    QVERIFY(QFile(path).size() <= FrameLog::MaxBytes + 100);
    // The cap notice comes first and then the end line, so end() still writes after the log is
    // full.
    QCOMPARE(linesOf(path).mid(linesOf(path).size() - 2),
             (QStringList{"# 日志已达本次运行的上限 1 MiB，此后不再记录", "# end: ok"}));
}

// Width counts CJK as two columns. "AI1高" is 3 + 2 = 5, so the first column is five dashes wide.
// "通道" (4 columns) gets three spaces and "AI1高" gets two, so both reach column 7. "1号水位过高" is 1 +
// 5×2 = 11 dashes. Last cells get no padding, and an empty one leaves "DI1" with no trailing
// spaces.
void CliPartsTest::tableAlignsChineseText()
{
    TextTable table({"通道", "值"});
    table.addRow({"AI1高", "1号水位过高"});
    table.addRow({"DI1", ""});
    QCOMPARE(table.render(), QStringLiteral("通道   值\n-----  -----------\nAI1高  1号水位过高\nDI1\n"));
}

void CliPartsTest::terminalTextEscapesWhatSteersTheTerminal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // The literal is split because \x takes every hex digit after it, and "c" is one. "\x1bc"
    // would be a single out-of-range escape.
    QTest::newRow("clear and reset") << QStringLiteral("\x1b[2J\x1b" "c") << R"(\u001b[2J\u001bc)";
    QTest::newRow("bell, backspace, carriage return, tab")
        << QStringLiteral("a\a\b\r\tb") << R"(a\u0007\u0008\u000d\u0009b)";
    QTest::newRow("newline") << QStringLiteral("a\nb") << R"(a\u000ab)";
    QTest::newRow("DEL and C1 CSI") << QStringLiteral("a\x7f\u009b2J") << R"(a\u007f\u009b2J)";
    QTest::newRow("bidi override and isolates")
        << QStringLiteral("门\u202E开\u2066\u2069\u200E\u200F\u061C") << R"(门\u202e开\u2066\u2069\u200e\u200f\u061c)";
    QTest::newRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029") << R"(a\u2028b\u2029)";
    QTest::newRow("Chinese and full-width as they are") << QStringLiteral("水位过高！（停）") << QStringLiteral("水位过高！（停）");
}

void CliPartsTest::terminalTextEscapesWhatSteersTheTerminal()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(terminalText(text), shown);
    // Newlines kept where asked; and a table cell stays on its line.
    if (!text.contains('\n'))
        QCOMPARE(terminalText(text + "\n" + text, Newlines::Keep), shown + "\n" + shown);
    // Row 2 of the render (after the header and dashes) must be the whole escaped text, so a
    // newline inside a cell cannot split its row.
    TextTable table({"值"});
    table.addRow({text});
    QCOMPARE(table.render().split('\n').value(2), shown);
}

void CliPartsTest::exitStatusOfSeveralModules_data()
{
    // The rows show the rules: one code shared by all modules is kept, a mix gives 6, and 130 wins
    // over any other code.
    QTest::addColumn<QList<int>>("modules");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("all succeed") << QList<int>{0, 0, 0} << 0;
    QTest::newRow("all silent") << QList<int>{4, 4} << 4;
    QTest::newRow("one silent") << QList<int>{0, 4, 0} << 6;
    QTest::newRow("some differ") << QList<int>{1, 0} << 6;
    QTest::newRow("interrupted") << QList<int>{0, 130, 4} << 130;
}

void CliPartsTest::exitStatusOfSeveralModules()
{
    QFETCH(QList<int>, modules);
    QFETCH(int, exitCode);
    QCOMPARE(combinedExitCode(modules), exitCode);
}

void CliPartsTest::portChosenWhenNoneIsGiven_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("present");  // the machine's ports
    QTest::addColumn<QStringList>("ports");    // the ports used
    QTest::addColumn<QString>("said");         // the note, or the error when none is used
    QTest::newRow("the machine's only port, named")
        << QStringList{} << QStringList{"/dev/ttyS0"} << QStringList{"/dev/ttyS0"}
        << "未指定串口，使用本机唯一的串口 /dev/ttyS0（可用 --port 指定其它串口）";
    QTest::newRow("a port given: nothing to say") << QStringList{"/dev/ttyUSB1"} << QStringList{"/dev/ttyS0"}
                                                  << QStringList{"/dev/ttyUSB1"} << "";
    QTest::newRow("two ports: the user chooses")
        << QStringList{} << QStringList{"/dev/ttyS0", "/dev/ttyUSB0"} << QStringList{}
        << "本机有多个串口，请用 --port 指定：\n  /dev/ttyS0\n  /dev/ttyUSB0";
    QTest::newRow("no port") << QStringList{} << QStringList{} << QStringList{}
                             << "本机没有找到串口。请接好串口线或USB转串口线，或用 --port 指定串口。";
}

// Only the machine's paths are set in each PortEntry; the other fields stay empty and false.
void CliPartsTest::portChosenWhenNoneIsGiven()
{
    QFETCH(QStringList, given);
    QFETCH(QStringList, present);
    QFETCH(QStringList, ports);
    QFETCH(QString, said);
    QList<PortEntry> machine;
    for (const QString &path : present)
        machine << PortEntry{path, {}, {}, false};
    // The middle argument is empty here, so the ports come only from given or the machine's list.
    const PortChoice choice = choosePorts(given, {}, machine);
    QStringList used;
    for (const ChosenPort &port : choice.ports)
        used << port.address;
    QCOMPARE(used, ports);
    // The note is checked when ports are used, so "a port given" requires an empty note; with no
    // port, the error is checked.
    QCOMPARE(ports.isEmpty() ? choice.error : choice.note, said);
}

void CliPartsTest::portsFileLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("ports");  // "name|address|line"
    QTest::addColumn<QString>("error");      // how the refusal begins, FILE for the path; empty when read
    const QStringList two{"a|/dev/ttyS0|1", "|/dev/ttyS1|2"};
    QTest::newRow("LF") << QByteArray("a /dev/ttyS0\n/dev/ttyS1\n") << two << "";
    QTest::newRow("CRLF") << QByteArray("a /dev/ttyS0\r\n/dev/ttyS1\r\n") << two << "";
    QTest::newRow("CR") << QByteArray("a /dev/ttyS0\r/dev/ttyS1\r") << two << "";
    QTest::newRow("comments, blank lines, no final newline")
        << QByteArray("# 泵站\r\n\r\n a /dev/ttyS0 \n\n/dev/ttyS1") << QStringList{"a|/dev/ttyS0|3", "|/dev/ttyS1|5"} << "";
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF" "a /dev/ttyS0\r\n/dev/ttyS1") << two << "";
    QTest::newRow("ideographic space") << QStringLiteral("泵站\u3000tcp://127.0.0.1:4001").toUtf8()
                                       << QStringList{"泵站|tcp://127.0.0.1:4001|1"} << "";
    // The address is the last field. The name keeps its inner ASCII space, and the run of no-break
    // space and tab before the address is the separator.
    QTest::newRow("no-break space and tab") << QStringLiteral("冷库 二号\u00A0\ttcp://127.0.0.1:4001\n").toUtf8()
                                            << QStringList{"冷库 二号|tcp://127.0.0.1:4001|1"} << "";
    // The length 23 (11 + 12 bytes) keeps the bytes after the embedded NUL, which a C-string
    // constructor would drop.
    QTest::newRow("NUL") << QByteArray("/dev/ttyS0\n/dev/tty\0S1\n", 23) << QStringList{}
                         << "串口列表文件 FILE 第 2 行含控制字符 U+0000，不是串口或网络地址：“/dev/tty";
    QTest::newRow("escape") << QByteArray("\x1b[2J /dev/ttyS0") << QStringList{}
                            << "串口列表文件 FILE 第 1 行含控制字符 U+001b";
    QTest::newRow("C1 control") << QByteArray("/dev/tty\xc2\x9bS0") << QStringList{}
                                << "串口列表文件 FILE 第 1 行含控制字符 U+009b";
    // The first line is valid, yet nothing is returned: a refusal gives back no ports at all.
    QTest::newRow("not UTF-8") << QByteArray("/dev/ttyS0\r\n\xff\xfe/dev/ttyS1") << QStringList{}
                               << "串口列表文件 FILE 第 2 行不是 UTF-8 文本";
    // 32 is 11 + 14 + 7, the three entries with their NULs. The 4000 bytes after them test that
    // the error quotes only a short excerpt.
    QTest::newRow("an environment") << QByteArray("HOME=/root\0PATH=/usr/bin\0SECRET=", 32) + QByteArray(4000, 'x')
                                    << QStringList{} << "串口列表文件 FILE 第 1 行含控制字符 U+0000";
}

void CliPartsTest::portsFileLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, ports);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QFile file(dir.filePath("ports.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();
    QList<ChosenPort> read;
    QString said;
    // readPortsFile fills read with the ports and said with the refusal, and returns whether the
    // file was accepted.
    const bool ok = readPortsFile(file.fileName(), read, said);
    QStringList seen;
    for (const ChosenPort &p : read)
        seen << QStringLiteral("%1|%2|%3").arg(p.name, p.address).arg(p.line);
    QCOMPARE(seen, ports);
    QCOMPARE(ok, error.isEmpty());
    QVERIFY2(error.isEmpty() ? said.isEmpty() : said.startsWith(QString(error).replace("FILE", file.fileName())),
             qPrintable(said));
    // A short excerpt of the line at most, whatever the line holds.
    QVERIFY2(said.size() - file.fileName().size() < 100, qPrintable(said));
}

void CliPartsTest::portsRefusedBeforeAnyIsOpened_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QString>("says");
    // A port must be plain ASCII digits with no blank or sign, and at most five digits: "000080"
    // is refused though its value is 80.
    const QString portNumber = "端口号应为 1 到 65535 之间的整数";
    QTest::newRow("blank before the port number") << QStringList{"tcp://127.0.0.1: 80"} << portNumber;
    QTest::newRow("blank after it") << QStringList{"tcp://127.0.0.1:80 "} << portNumber;
    QTest::newRow("a sign") << QStringList{"tcp://127.0.0.1:+80"} << portNumber;
    QTest::newRow("full-width digits") << QStringList{"tcp://127.0.0.1:８０"} << portNumber;
    QTest::newRow("six digits") << QStringList{"tcp://127.0.0.1:000080"} << portNumber;
    QTest::newRow("a final newline") << QStringList{"tcp://127.0.0.1:80\n"} << "--port 的值含控制字符 U+000a";
    // The scheme's case and a "?quiet=" query do not make a different port; the error quotes the
    // second spelling.
    QTest::newRow("one port in two spellings")
        << QStringList{"tcp://127.0.0.1:4001", "TCP://127.0.0.1:4001?quiet=100"}
        << "串口 TCP://127.0.0.1:4001?quiet=100 给出了不止一次";
    QTest::newRow("one host in two cases") << QStringList{"rfc2217://Pump.example:4001", "rfc2217://pump.EXAMPLE:4001"}
                                           << "给出了不止一次";
    QTest::newRow("a long address is quoted short")
        << QStringList{"tcp://" + QString(300, 'h') + ":x"} << "网络地址 tcp://hhhhhhhhhhhhhhhhhhhhhhhhhh… 不对";
}

void CliPartsTest::portsRefusedBeforeAnyIsOpened()
{
    QFETCH(QStringList, given);
    QFETCH(QString, says);
    // No machine ports are passed, so every refusal comes from the given strings themselves.
    const PortChoice choice = choosePorts(given, {}, {});
    // One bad or repeated entry drops every port, including a valid one given before it.
    QCOMPARE(choice.ports, QList<ChosenPort>{});
    QCOMPARE(choice.exitCode, 2);
    QVERIFY2(choice.error.contains(says), qPrintable(choice.error));
    QVERIFY2(choice.error.size() < 120, qPrintable(choice.error));
}

QTEST_GUILESS_MAIN(CliPartsTest)
#include "test_cli_parts.moc"
