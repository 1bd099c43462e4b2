// The window "通信记录" against the module simulator: every frame both ways
// with its time, direction, words and bytes; a password nowhere in it, and
// the answer after an unanswered password set whole; saved as shown; junk
// and what ended a frame (on a bare pty, where the test writes the bytes);
// a query made before the window was opened; and the record's bound.
#include "core/link/frame_link.h"
#include "gui/kit/file_choice.h"
#include "gui/kit/settings.h"
#include "gui/phones/phone_page.h"
#include "gui/service/factory_page.h"
#include "gui/shell/main_window.h"
#include "gui/shell/port_window.h"
#include "gui/traffic/traffic_record.h"
#include "gui/traffic/traffic_window.h"
#include "support/pty_pair.h"
#include "support/sim_process.h"
#include "support/tool_session.h"

#include <QDir>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace kx51;
using kx51::test::PtyPair;
using kx51::test::SimProcess;
using kx51::test::ToolSession;

namespace {

const QString Password = QStringLiteral("鹤鸣");  // the module's
const QString HeadHex = QStringLiteral("1F 2F 3F 4F 5F 6F 7F 8F");

// The record's lines without their times, each of which must be one.
QStringList linesOf(const TrafficWindow *view, QList<QTime> *times = nullptr)
{
    static const QRegularExpression stamped(QStringLiteral("^(\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d)  (.*)$"));
    QStringList lines;
    for (const QString &line : view->record->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = stamped.match(line);
        if (!m.hasMatch())
            return {QStringLiteral("without a time: ") + line};
        if (times)
            times->append(QTime::fromString(m.captured(1), QStringLiteral("HH:mm:ss.zzz")));
        lines << m.captured(2);
    }
    return lines;
}

// The hex pairs of a text's characters as a wide-character frame carries them.
QStringList wideHex(const QString &text)
{
    QStringList pairs;
    for (QChar c : text)
        pairs << QStringLiteral("%1 %2").arg(c.unicode() >> 8, 2, 16, QLatin1Char('0')).arg(c.unicode() & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return pairs;
}

}  // namespace

class TrafficTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsEveryFrameBothWays();
    void passwordNeverShows_data();
    void passwordNeverShows();
    void passwordAnswerInPiecesNeverShows();
    void savesTheShownText_data();
    void savesTheShownText();
    void saveStartsInAFolderThatExists();
    void holdsWhatCameBeforeItOpened();
    void keepsTheLastFramesAndSaysHowManyWentFirst();
    void junkAndWhatEndedAFrame_data();
    void junkAndWhatEndedAFrame();

private:
    TrafficWindow *openView();

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<ToolSession> tool;
    std::unique_ptr<PtyPair> pty;  // outlives the tool that opened it
};

void TrafficTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    const QString stateFile = dir->filePath("module.json");
    QVERIFY(SimProcess::writeStateFile(
        stateFile, QJsonObject{{"format", 2}, {"password", Password}, {"hardware", QJsonObject{{"firmware", "V3.0.7"}}}}));
    sim = std::make_unique<SimProcess>(QStringList{}, stateFile);
    QVERIFY(!sim->path().isEmpty());
    tool = std::make_unique<ToolSession>(sim->path());
}

void TrafficTest::cleanup()
{
    setFileChooser({});
    tool.reset();
    pty.reset();
    sim.reset();
    dir.reset();
}

TrafficWindow *TrafficTest::openView()
{
    tool->main().showTraffic();
    return tool->main().findChild<TrafficWindow *>("Traffic");
}

void TrafficTest::showsEveryFrameBothWays()
{
    TrafficWindow *view = openView();
    QVERIFY(view && view->isVisible() && view->isWindow());
    QCOMPARE(view->windowTitle(), QString("通信记录"));
    const QTime start = QTime::currentTime();
    QVERIFY(tool->connectToModule());
    tool->main().phonePage->Command3->click();  // 查询版本
    QTRY_COMPARE(tool->main().phonePage->Text29->text(), QString("V3.0.7"));

    QList<QTime> times;
    QCOMPARE(linesOf(view, &times),
             QStringList({"发送  查询 报警次数、报警时间间隔  |  " + HeadHex + " 03 03",
                          "接收  应答 报警次数=3，报警时间间隔=5min  静默 100 毫秒后结束  |  " + HeadHex + " 03 03 03 05",
                          "发送  查询 版本号  |  " + HeadHex + " 0B 03",
                          "接收  应答 版本号=V3.0.7  静默 100 毫秒后结束  |  " + HeadHex + " 0B 03 56 33 2E 30 2E 37"}));
    // Each answer has crossed the line at 9600 baud and waited out the quiet time.
    QVERIFY(start.msecsTo(times[0]) >= 0);
    QVERIFY2(times[0].msecsTo(times[1]) >= 100, qPrintable(times[0].toString("ss.zzz") + " " + times[1].toString("ss.zzz")));
    QVERIFY(times[1] <= times[2] && times[2].msecsTo(times[3]) >= 100);
    QVERIFY(times[3] <= QTime::currentTime());
}

void TrafficTest::passwordNeverShows_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");  // put into the password box first
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<QString>("then");  // a button pressed next, if any
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("查询密码") << "Command5" << "" << Password << ""
                           << QStringList{"发送  查询 密码  |  " + HeadHex + " 01 03",
                                          "接收  应答 密码=**  静默 100 毫秒后结束  |  " + HeadHex + " 01 03 ** ** ** **"};
    // The module does not answer a password set: the next answer is no secret.
    QTest::newRow("设置密码, then 查询版本")
        << "Command4" << "雀跃" << "雀跃" << "Command3"
        << QStringList{"发送  设置 密码=**  |  " + HeadHex + " 01 01 ** ** ** **",
                       "发送  查询 版本号  |  " + HeadHex + " 0B 03",
                       "接收  应答 版本号=V3.0.7  静默 100 毫秒后结束  |  " + HeadHex + " 0B 03 56 33 2E 30 2E 37"};
}

void TrafficTest::passwordNeverShows()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QString, hidden);
    QFETCH(QString, then);
    QFETCH(QStringList, lines);
    QVERIFY(tool->connectToModule());
    TrafficWindow *view = openView();
    view->clearButton->click();  // the handshake
    tool->main().factoryPage->Text1->setText(typed);
    QVERIFY(tool->runSequence(qPrintable(button), 5000));
    if (!typed.isEmpty())
        QTRY_COMPARE(sim->state()["password"].toString(), typed);  // it did go out
    else
        QTRY_COMPARE(tool->main().factoryPage->Text1->text(), Password);  // it did come in
    if (!then.isEmpty())
        QVERIFY(tool->runSequence(qPrintable(then), 5000));
    QTRY_COMPARE(linesOf(view), lines);
    const QString text = view->record->toPlainText();
    for (QChar c : hidden)
        QVERIFY2(!text.contains(c), qPrintable(text));
    for (const QString &pair : wideHex(hidden))
        QVERIFY2(!text.contains(pair), qPrintable(pair));
}

// The module's answer comes in two halves 250 ms apart, so the quiet time
// cuts it: a frame with the head and a headless rest, which alone looks
// like noise. What was asked hides it.
void TrafficTest::passwordAnswerInPiecesNeverShows()
{
    tool.reset();
    sim = std::make_unique<SimProcess>(QStringList{"--split", "250"}, dir->filePath("module.json"));
    tool = std::make_unique<ToolSession>(sim->path());
    QVERIFY(tool->openWithoutHandshake());
    TrafficWindow *view = openView();

    QVERIFY(tool->runSequence("Command5", 5000));  // 查询密码
    QTRY_COMPARE(linesOf(view).size(), 3);
    const QStringList lines = linesOf(view);
    QCOMPARE(lines[0], "发送  查询 密码  |  " + HeadHex + " 01 03");
    QVERIFY2(lines[1].endsWith("|  ** ** ** ** ** ** **"), qPrintable(lines[1]));
    QVERIFY2(lines[2].endsWith("|  8F 01 03 ** ** ** **"), qPrintable(lines[2]));
    const QString text = view->record->toPlainText();
    for (const QString &pair : wideHex(Password))
        QVERIFY2(!text.contains(pair), qPrintable(text));
}

void TrafficTest::savesTheShownText_data()
{
    QTest::addColumn<bool>("writable");
    QTest::newRow("written") << true;
    QTest::newRow("folder missing") << false;
}

void TrafficTest::savesTheShownText()
{
    QFETCH(bool, writable);
    const QString path = writable ? dir->filePath("traffic.txt") : dir->filePath("missing/traffic.txt");
    std::optional<FileRequest> asked;
    setFileChooser([&](const FileRequest &request) {
        asked = request;
        return std::optional(path);
    });
    TrafficWindow *view = openView();
    QVERIFY(tool->connectToModule());
    QTRY_COMPARE(linesOf(view).size(), 2);
    tool->boxes.shown.clear();
    if (!writable)
        tool->boxes.answer({Answer::Ok});

    view->saveButton->click();
    QVERIFY(asked && asked->kind == FileRequest::Save && asked->suffix == ".txt");
    QFile file(path);
    if (writable) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), view->record->toPlainText() + "\n");
        QCOMPARE(file.permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(tool->boxes.shown.isEmpty());
    } else {
        QVERIFY(!file.exists());
        QCOMPARE(tool->boxes.shown.size(), 1);
        QVERIFY2(tool->boxes.shown[0].text.startsWith("无法保存通信记录 " + path + "："), qPrintable(tool->boxes.shown[0].text));
        QVERIFY2(tool->boxes.shown[0].text.endsWith("：文件夹不存在"), qPrintable(tool->boxes.shown[0].text));
    }

    view->clearButton->click();
    QCOMPARE(view->record->toPlainText(), QString());
}

void TrafficTest::saveStartsInAFolderThatExists()
{
    // A fresh account: a home without "Documents", nothing remembered.
    const QString home = dir->filePath("home");
    QVERIFY(QDir().mkpath(home));
    const QByteArray realHome = qgetenv("HOME");
    qputenv("HOME", home.toLocal8Bit());
    appSettings().remove("traffic/lastFolder");
    const QString chosen = dir->filePath("records");
    QVERIFY(QDir().mkpath(chosen));
    QStringList startedIn;
    setFileChooser([&](const FileRequest &request) {
        startedIn << request.folder;
        return std::optional(chosen + "/traffic.txt");
    });
    TrafficWindow *view = openView();
    view->saveButton->click();  // home
    view->saveButton->click();  // where the last record went
    QVERIFY(QDir(chosen).removeRecursively());
    tool->boxes.answer({Answer::Ok, Answer::Ok});  // these saves fail: the folder is gone
    view->saveButton->click();  // home again
    view->saveButton->click();  // and after the failed save too
    qputenv("HOME", realHome);
    QCOMPARE(startedIn, QStringList({home, chosen, home, home}));
}

// The record runs from connecting, whether or not its window is open: a
// query made before the window was first opened is there, and so is what
// came while it was closed.
void TrafficTest::holdsWhatCameBeforeItOpened()
{
    QVERIFY(tool->connectToModule());
    QVERIFY(tool->runSequence("Command16", 15000));  // 查  询
    QVERIFY(!tool->main().findChild<TrafficWindow *>("Traffic"));
    TrafficWindow *view = openView();
    QStringList lines = linesOf(view);
    QCOMPARE(lines.size(), 2 + 2 * 29);  // the handshake and the query, each request answered
    QCOMPARE(lines[0], "发送  查询 报警次数、报警时间间隔  |  " + HeadHex + " 03 03");
    QCOMPARE(lines[2], "发送  查询 报警次数、报警时间间隔  |  " + HeadHex + " 03 03");
    QVERIFY2(lines.last().startsWith("接收  应答 "), qPrintable(lines.last()));
    QVERIFY(view->droppedLabel->isHidden());

    view->close();
    tool->main().phonePage->Command3->click();  // 查询版本, while closed
    QTRY_COMPARE(tool->main().phonePage->Text29->text(), QString("V3.0.7"));
    QCOMPARE(openView(), view);
    lines = linesOf(view);
    QCOMPARE(lines.size(), 2 + 2 * 29 + 2);
    QCOMPARE(lines.mid(60), QStringList({"发送  查询 版本号  |  " + HeadHex + " 0B 03",
                                         "接收  应答 版本号=V3.0.7  静默 100 毫秒后结束  |  " + HeadHex +
                                             " 0B 03 56 33 2E 30 2E 37"}));
}

// The record keeps the last MaxFrames frames, shown or not; the window says
// how many went first, and so does the file it saves.
void TrafficTest::keepsTheLastFramesAndSaysHowManyWentFirst()
{
    TrafficRecord *traffic = tool->main().trafficRecord();
    const auto frame = [](int n) { return QByteArray::number(n); };  // junk whose hex names it
    const auto hexOf = [](const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); };
    const int count = TrafficRecord::MaxFrames + 5;
    for (int n = 0; n < count; ++n)
        traffic->received(frame(n), FrameLink::FrameEnd::Quiet);
    QCOMPARE(traffic->dropped(), qint64(5));

    TrafficWindow *view = openView();
    QStringList lines = linesOf(view);
    QCOMPARE(lines.size(), TrafficRecord::MaxFrames);
    QVERIFY2(lines.first().endsWith("|  " + hexOf(frame(5))), qPrintable(lines.first()));
    QVERIFY2(lines.last().endsWith("|  " + hexOf(frame(count - 1))), qPrintable(lines.last()));
    QVERIFY(view->droppedLabel->isVisible());
    QCOMPARE(view->droppedLabel->text(), QString("（最早的 5 帧已丢弃：只保留最近的 10000 帧）"));

    // Shown as it comes: the oldest line goes with its frame.
    traffic->received(frame(count), FrameLink::FrameEnd::Quiet);
    lines = linesOf(view);
    QCOMPARE(lines.size(), TrafficRecord::MaxFrames);
    QVERIFY2(lines.first().endsWith("|  " + hexOf(frame(6))), qPrintable(lines.first()));
    QVERIFY2(lines.last().endsWith("|  " + hexOf(frame(count))), qPrintable(lines.last()));
    QCOMPARE(view->droppedLabel->text(), QString("（最早的 6 帧已丢弃：只保留最近的 10000 帧）"));

    const QString path = dir->filePath("traffic.txt");
    setFileChooser([&](const FileRequest &) { return std::optional(path); });
    view->saveButton->click();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readLine()).trimmed(), view->droppedLabel->text());

    view->clearButton->click();
    QCOMPARE(view->record->toPlainText(), QString());
    QVERIFY(view->droppedLabel->isHidden());
    QCOMPARE(traffic->recorded(), qint64(0));
}

void TrafficTest::junkAndWhatEndedAFrame_data()
{
    const QByteArray head = QByteArray::fromHex("1F2F3F4F5F6F7F8F");
    QTest::addColumn<bool>("fast");  // at the fast pace a terminal ends a whole answer at its last byte
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("line");
    QTest::newRow("noise") << false << QByteArray::fromHex("AABBCC") << "接收  无效数据 3 字节（无帧头）  静默 100 毫秒后结束  |  AA BB CC";
    QTest::newRow("password answer after noise")
        << false << QByteArray::fromHex("AA") + head + QByteArray::fromHex("0103B189E851")
        << "接收  无效数据 15 字节（无帧头）  静默 100 毫秒后结束  |  AA " + HeadHex + " 01 03 ** ** ** **";
    QTest::newRow("answer cut") << true << head + QByteArray::fromHex("0D")
                                << "接收  无效数据 9 字节（不完整）  静默 40 毫秒后结束  |  " + HeadHex + " 0D";
    QTest::newRow("whole answer, fast pace") << true << head + QByteArray::fromHex("0D031E")
                                                << "接收  应答 抖动延时=30s  收齐应答即结束  |  " + HeadHex + " 0D 03 1E";
}

void TrafficTest::junkAndWhatEndedAFrame()
{
    QFETCH(bool, fast);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, line);
    tool.reset();  // this one talks to a bare pty instead
    pty = std::make_unique<PtyPair>();
    tool = std::make_unique<ToolSession>(pty->slavePath());
    tool->app.form1()->FastPaceCheck->setChecked(fast);
    QVERIFY(tool->openWithoutHandshake());
    TrafficWindow *view = openView();
    pty->write(bytes);
    QTRY_COMPARE(linesOf(view), QStringList{line});
}

QTEST_MAIN(TrafficTest)
#include "test_traffic.moc"
