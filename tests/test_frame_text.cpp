// Frames in words, as the traffic view shows them: requests by what they
// ask or set, answers by the fields they fill, junk with the reason the
// engine drops it, and never a password. Commands go by the sheet's and the
// service pages' words, not by the protocol's names.
#include "core/protocol/frame_text.h"
#include "core/protocol/codec.h"
#include "support/set_frames.h"

#include <QTest>

using namespace kx51;

namespace {
// The fixed bytes every frame these rows build begins with; the receiving tests also cut it short
// on purpose.
const QByteArray Head = QByteArray::fromHex("1F2F3F4F5F6F7F8F");
// Prepends Head to the given bytes, so rows write only what follows the head.
QByteArray frame(const char *hex) { return Head + QByteArray::fromHex(hex); }
}  // namespace

// Checks sentFrameText and receivedFrameText against the exact text for each frame given.
class FrameTextTest : public QObject {
    Q_OBJECT
private slots:
    void sentFrames_data();
    void sentFrames();
    void receivedFrames_data();
    void receivedFrames();
};

void FrameTextTest::sentFrames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("text");
    // Every query, named by the fields it reads or the service page's words.
    QTest::newRow("alarm query") << codec::queryFrame(Cmd::Alarm) << "查询 报警次数、报警时间间隔";
    // The query's index counts from zero here: 1 names DI2 and 4 names the fifth number. The set
    // helpers below take the channel or number differently, so check each helper before reusing
    // one.
    QTest::newRow("text query") << codec::queryFrame(Cmd::AlarmMsg, 1) << "查询 DI2 报警信息";
    QTest::newRow("relay and numbers query") << codec::queryFrame(Cmd::MsgSend, 4) << "查询 AI1高 报警继电器、报警号码";
    QTest::newRow("levels query") << codec::queryFrame(Cmd::MsgV) << "查询 报警电平";
    QTest::newRow("enables query") << codec::queryFrame(Cmd::OpenChSend) << "查询 通道有效";
    QTest::newRow("coefficient query") << codec::queryFrame(Cmd::WndCft) << "查询 窗口系数";
    QTest::newRow("debounce query") << codec::queryFrame(Cmd::TimeDelayRead) << "查询 抖动延时";
    QTest::newRow("phone query") << codec::queryFrame(Cmd::TelNum, 4) << "查询 号码5";
    QTest::newRow("password query") << codec::queryFrame(Cmd::PWS) << "查询 密码";
    QTest::newRow("version query") << codec::queryFrame(Cmd::SoftVer) << "查询 版本号";
    QTest::newRow("digital read") << codec::queryFrame(Cmd::IORead) << "查询 开关量";
    QTest::newRow("analog read") << codec::queryFrame(Cmd::ADRead) << "查询 模拟量";
    // Set requests by the values they carry.
    QTest::newRow("alarm set") << test::alarmSet(3, 10) << "设置 报警次数=3，报警时间间隔=10min";
    QTest::newRow("text set") << test::textSet(1, "水位过高") << "设置 DI2 报警信息=水位过高";
    QTest::newRow("phone set") << test::phoneSet(5, "13912345678") << "设置 号码5=13912345678";
    // A coefficient reads as the module reads it: its byte as an analog byte.
    QTest::newRow("coefficient 2.0 V") << test::coefficientSet(20) << "设置 窗口系数=2.0V";
    QTest::newRow("coefficient 9.7 V, kept as 9.6 V") << test::coefficientSet(97) << "设置 窗口系数=9.6V";
    QTest::newRow("coefficient 9.9 V, kept as 9.8 V") << test::coefficientSet(99) << "设置 窗口系数=9.8V";
    // passwordSetFrame returns something dereferenced, so a value must be present here. A
    // two-character password shows as two stars, never as its text.
    QTest::newRow("password set") << *codec::passwordSetFrame("鹤鸣") << "设置 密码=**";
    QTest::newRow("relay") << codec::relayFrame(2, false) << "继电器2关";
    QTest::newRow("factory reset") << codec::factoryResetFrame() << "恢复出厂设置";
    // A set frame whose payload is too short still names its command, but lists no values.
    QTest::newRow("set cut short") << test::rawSet(Cmd::MsgV, "0") << "设置 报警电平";
    // Bytes without the head get a fixed text instead of a guess.
    QTest::newRow("no head") << QByteArray::fromHex("0103") << "无法识别的帧";
}

void FrameTextTest::sentFrames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, text);
    QCOMPARE(sentFrameText(frame), text);
}

void FrameTextTest::receivedFrames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("text");
    QTest::newRow("relay and numbers") << frame("0503318001 02") << "应答 DI1 报警继电器=继电器2，DI1 报警号码=1、16";
    QTest::newRow("password") << frame("0103B189E851") << "应答 密码=**";
    QTest::newRow("version") << frame("0B03") + "V3.0.7" << "应答 版本号=V3.0.7";
    QTest::newRow("digital inputs") << frame("0C0300010100") << "应答 开关量1=低，开关量2=高，开关量3=高，开关量4=低";
    // Bytes past the answer's length are counted in the text rather than dropped silently.
    QTest::newRow("bytes beyond the answer") << frame("0D031EAABB") << "应答 抖动延时=30s（另有 2 个多余字节）";
    // "Z" stands where the channel byte goes, and the answer names the command but reports that it
    // matches no channel or number.
    QTest::newRow("no such channel") << frame("0503") + "Z" + QByteArray(3, '\0')
                                     << "应答 报警继电器、报警号码：不对应任何通道或号码";
    QTest::newRow("no such phone") << frame("0203") + "Z" + QByteArray(6, '\0') << "应答 号码：不对应任何通道或号码";
    QTest::newRow("noise") << QByteArray::fromHex("AABBCC") << "无效数据 3 字节（无帧头）";
    // The one stray byte, the 8 head bytes, 2 more bytes and the 6 version characters make 17, so
    // the whole input is reported as noise. A head found later is not searched for.
    QTest::newRow("noise before an answer") << QByteArray::fromHex("AA") + frame("0B03") + "V3.0.7"
                                            << "无效数据 17 字节（无帧头）";
    // 5 of the head's 8 bytes: this is an incomplete frame, not noise without a head.
    QTest::newRow("head cut") << Head.left(5) << "无效数据 5 字节（不完整）";
    // 8 head bytes plus 3 make 11, and the text gives the 14 this answer needs.
    QTest::newRow("answer cut") << frame("050331") << "无效数据 11 字节（DI1 报警继电器、报警号码：应答不完整，应为 14 字节）";
    // A request read from the line is refused as not being an answer, with its opcode shown.
    QTest::newRow("a request") << codec::queryFrame(Cmd::ADRead) << "无效数据 10 字节（模拟量：不是应答，操作码 1）";
    QTest::newRow("unanswered command") << frame("0803") << "无效数据 10 字节（继电器控制：模块不应答这个命令）";
    // A command with no name is shown by its number.
    QTest::newRow("unknown command") << frame("0E03") << "无效数据 10 字节（命令14：模块不应答这个命令）";
}

void FrameTextTest::receivedFrames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, text);
    QCOMPARE(receivedFrameText(frame), text);
}

QTEST_GUILESS_MAIN(FrameTextTest)
#include "test_frame_text.moc"
