// The window "通信记录" against the module simulator: every frame both ways
// with its time, direction, words and bytes; a password nowhere in it; saved
// as shown; junk and what ended a frame (on a bare pty, where the test
// writes the bytes); and, closed, nothing listening to the line.
#include "core/link/frame_link.h"
#include "gui/kit/file_choice.h"
#include "gui/kit/settings.h"
#include "gui/phones/phone_page.h"
#include "gui/service/factory_page.h"
#include "gui/shell/main_window.h"
#include "gui/shell/port_window.h"
#include "gui/traffic/traffic_window.h"
#include "support/pty_pair.h"
#include "support/sim_process.h"
#include "support/tool_session.h"

#include <QDir>
#include <QJsonObject>
#include <QMetaMethod>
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

// How many connections a signal has; receivers() is protected, and a class
// derived from QObject may name it.
struct Receivers : QObject {
    static int of(const QObject *sender, const QMetaMethod &signal)
    {
        const QByteArray name = QByteArray::number(QSIGNAL_CODE) + signal.methodSignature();
        return (sender->*(&Receivers::receivers))(name.constData());
    }
};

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
    void closedItListensToNothing();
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
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("查询密码") << "Command5" << "" << Password
                           << QStringList{"发送  查询 密码  |  " + HeadHex + " 01 03",
                                          "接收  应答 密码=**  静默 100 毫秒后结束  |  " + HeadHex + " 01 03 ** ** ** **"};
    QTest::newRow("设置密码") << "Command4" << "雀跃" << "雀跃"
                           << QStringList{"发送  设置 密码=**  |  " + HeadHex + " 01 01 ** ** ** **"};
}

void TrafficTest::passwordNeverShows()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QString, hidden);
    QFETCH(QStringList, lines);
    QVERIFY(tool->connectToModule());
    TrafficWindow *view = openView();
    tool->main().factoryPage->Text1->setText(typed);
    QVERIFY(tool->runSequence(qPrintable(button), 5000));
    if (!typed.isEmpty())
        QTRY_COMPARE(sim->state()["password"].toString(), typed);  // it did go out
    else
        QTRY_COMPARE(tool->main().factoryPage->Text1->text(), Password);  // it did come in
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

void TrafficTest::closedItListensToNothing()
{
    FrameLink *link = tool->main().link();
    const QMetaMethod watched[] = {QMetaMethod::fromSignal(&FrameLink::frameSent),
                                   QMetaMethod::fromSignal(&FrameLink::frameEnded),
                                   QMetaMethod::fromSignal(&FrameLink::frameGathered)};
    QList<int> unwatched;
    for (const QMetaMethod &s : watched)
        unwatched << Receivers::of(link, s);

    TrafficWindow *view = openView();
    QVERIFY(Receivers::of(link, watched[0]) > unwatched[0] && Receivers::of(link, watched[1]) > unwatched[1]);
    QVERIFY(tool->connectToModule());
    view->close();
    for (int k = 0; k < 3; ++k)
        QCOMPARE(Receivers::of(link, watched[k]), unwatched[k]);

    tool->main().phonePage->Command3->click();  // 查询版本, while closed
    QTRY_COMPARE(tool->main().phonePage->Text29->text(), QString("V3.0.7"));
    QCOMPARE(openView(), view);
    QCOMPARE(linesOf(view), QStringList());
    QVERIFY(tool->runSequence("Command12", 5000));  // 继电器2关
    QTRY_COMPARE(linesOf(view), QStringList{"发送  继电器2关  |  " + HeadHex + " 08 32 51"});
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
