// The password is hidden by what was asked as well as by what arrived: a
// password answer cut into pieces, with or without its head in a piece,
// after noise, or unasked, or lost in the middle of a burst too long for the
// receive buffer, never shows a byte of the password; what follows the
// answer shows again, and so does the next answer after a password request
// that went unanswered.
#include "core/link/rx_gather.h"
#include "core/protocol/codec.h"
#include "core/protocol/secret_mask.h"

#include <QTest>

using namespace kx51;

namespace {

const QByteArray Head = QByteArray::fromHex("1F2F3F4F5F6F7F8F");
const QString HeadHex = QStringLiteral("1F 2F 3F 4F 5F 6F 7F 8F");
const QByteArray Secret = QByteArray::fromHex("B189E851");  // "鹤鸣", two wide characters

// A burst as the frame link gathers it: its first 100 bytes and its last.
QByteArray gathered(const QByteArray &burst)
{
    RxBuffer buffer{};
    quint8 position = 0;
    gatherBytes(buffer, position, burst.constData(), burst.size());
    return QByteArray(reinterpret_cast<const char *>(buffer.data()), position);
}

QString repeated(const QString &pair, int n) { return QStringList(n, pair).join(' '); }

// A frame the tool sent, or a chunk it received, in the order of the line.
struct Event {
    bool fromTool = false;
    QByteArray bytes;
};
Event tx(const QByteArray &frame) { return {true, frame}; }
Event rx(const QByteArray &chunk) { return {false, chunk}; }

}  // namespace

Q_DECLARE_METATYPE(Event)

class SecretMaskTest : public QObject {
    Q_OBJECT
private slots:
    void hidesEveryPieceOfTheAnswer_data();
    void hidesEveryPieceOfTheAnswer();
};

void SecretMaskTest::hidesEveryPieceOfTheAnswer_data()
{
    const QByteArray answer = Head + QByteArray::fromHex("0103") + Secret;
    const QByteArray query = codec::queryFrame(Cmd::PWS);
    const QByteArray setFrame = *codec::passwordSetFrame(QStringLiteral("鹤鸣"));
    const QByteArray versionQuery = codec::queryFrame(Cmd::SoftVer);
    const QByteArray version = Head + QByteArray::fromHex("0B03") + "V3.0.7";
    QTest::addColumn<QList<Event>>("events");
    QTest::addColumn<QStringList>("hex");  // of each chunk received

    QTest::newRow("whole") << QList<Event>{tx(query), rx(answer)} << QStringList{HeadHex + " 01 03 ** ** ** **"};
    QTest::newRow("cut in the password") << QList<Event>{tx(query), rx(answer.left(12)), rx(answer.mid(12))}
                                         << QStringList{HeadHex + " 01 03 ** **", "** **"};
    QTest::newRow("cut in the head") << QList<Event>{tx(query), rx(answer.left(7)), rx(answer.mid(7))}
                                     << QStringList{"** ** ** ** ** ** **", "8F 01 03 ** ** ** **"};
    QTest::newRow("cut before the op code") << QList<Event>{tx(query), rx(answer.left(9)), rx(answer.mid(9))}
                                            << QStringList{HeadHex + " 01", "03 ** ** ** **"};
    QTest::newRow("byte by byte, last bytes") << QList<Event>{tx(query), rx(answer.left(13)), rx(answer.mid(13))}
                                              << QStringList{HeadHex + " 01 03 ** ** **", "**"};
    QTest::newRow("noise first") << QList<Event>{tx(query), rx("\xAA"), rx(answer.left(11)), rx(answer.mid(11))}
                                 << QStringList{"**", HeadHex + " 01 03 **", "** ** **"};
    QTest::newRow("unasked, in pieces") << QList<Event>{rx(answer.left(11)), rx(answer.mid(11))}
                                        << QStringList{HeadHex + " 01 03 **", "** ** **"};
    QTest::newRow("password set, answered") << QList<Event>{tx(setFrame), rx(answer.left(12)), rx(answer.mid(12))}
                                            << QStringList{HeadHex + " 01 03 ** **", "** **"};
    QTest::newRow("what follows shows") << QList<Event>{tx(query), rx(answer), rx(Head + QByteArray::fromHex("0D031E"))}
                                        << QStringList{HeadHex + " 01 03 ** ** ** **", HeadHex + " 0D 03 1E"};
    // Most modules do not answer a password set: the next request drops
    // what it armed, and the next answer shows whole.
    QTest::newRow("password set unanswered, next answer shows")
        << QList<Event>{tx(setFrame), tx(versionQuery), rx(version)}
        << QStringList{HeadHex + " 0B 03 56 33 2E 30 2E 37"};
    QTest::newRow("password query unanswered, next answer shows")
        << QList<Event>{tx(query), tx(versionQuery), rx(version.left(10)), rx(version.mid(10))}
        << QStringList{HeadHex + " 0B 03", "56 33 2E 30 2E 37"};
    // An answer that has begun is hidden to its end, whatever leaves meanwhile.
    QTest::newRow("answer begun, then another request")
        << QList<Event>{tx(query), rx(answer.left(11)), tx(versionQuery), rx(answer.mid(11))}
        << QStringList{HeadHex + " 01 03 **", "** ** **"};
    // The burst's last byte is the password's last: the bytes between never reach the log.
    const QByteArray noise(100, '\xAA');
    QTest::newRow("echoed after 100 noise bytes") << QList<Event>{tx(setFrame), rx(gathered(noise + setFrame)), rx("\x51\x52\x53\x54")}
                                                  << QStringList{repeated("**", 14) + ' ' + repeated("AA", 86) + " **", "** ** ** 54"};
    QTest::newRow("unasked, after 100 noise bytes") << QList<Event>{rx(gathered(noise + answer))}
                                                    << QStringList{repeated("AA", 100) + " **"};
    QTest::newRow("another query hides nothing") << QList<Event>{tx(versionQuery), rx("\xAA\xBB")} << QStringList{"AA BB"};
}

void SecretMaskTest::hidesEveryPieceOfTheAnswer()
{
    QFETCH(QList<Event>, events);
    QFETCH(QStringList, hex);
    SecretMask mask;
    QStringList shown;
    for (const Event &e : events) {
        if (e.fromTool)
            mask.sent(e.bytes);
        else
            shown << mask.receivedHex(e.bytes);
    }
    QCOMPARE(shown, hex);
}

QTEST_GUILESS_MAIN(SecretMaskTest)
#include "test_secret_mask.moc"
