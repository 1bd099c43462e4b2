// The password is hidden by what was asked as well as by what arrived: a
// password answer cut into pieces, with or without its head in a piece,
// after noise, or unasked, or lost in the middle of a burst too long for the
// receive buffer, never shows a byte of the password; what follows the
// answer shows again.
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

}  // namespace

class SecretMaskTest : public QObject {
    Q_OBJECT
private slots:
    void hidesEveryPieceOfTheAnswer_data();
    void hidesEveryPieceOfTheAnswer();
};

void SecretMaskTest::hidesEveryPieceOfTheAnswer_data()
{
    const QByteArray answer = Head + QByteArray::fromHex("0103") + Secret;
    QTest::addColumn<QByteArray>("sent");  // before the chunks; empty: nothing
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("hex");

    QTest::newRow("whole") << codec::queryFrame(Cmd::PWS) << QList<QByteArray>{answer}
                           << QStringList{HeadHex + " 01 03 ** ** ** **"};
    QTest::newRow("cut in the password") << codec::queryFrame(Cmd::PWS) << QList<QByteArray>{answer.left(12), answer.mid(12)}
                                         << QStringList{HeadHex + " 01 03 ** **", "** **"};
    QTest::newRow("cut in the head") << codec::queryFrame(Cmd::PWS) << QList<QByteArray>{answer.left(7), answer.mid(7)}
                                     << QStringList{"** ** ** ** ** ** **", "8F 01 03 ** ** ** **"};
    QTest::newRow("cut before the op code") << codec::queryFrame(Cmd::PWS) << QList<QByteArray>{answer.left(9), answer.mid(9)}
                                            << QStringList{HeadHex + " 01", "03 ** ** ** **"};
    QTest::newRow("byte by byte, last bytes")
        << codec::queryFrame(Cmd::PWS) << QList<QByteArray>{answer.left(13), answer.mid(13)}
        << QStringList{HeadHex + " 01 03 ** ** **", "**"};
    QTest::newRow("noise first") << codec::queryFrame(Cmd::PWS) << QList<QByteArray>{"\xAA", answer.left(11), answer.mid(11)}
                                 << QStringList{"**", HeadHex + " 01 03 **", "** ** **"};
    QTest::newRow("unasked, in pieces") << QByteArray() << QList<QByteArray>{answer.left(11), answer.mid(11)}
                                        << QStringList{HeadHex + " 01 03 **", "** ** **"};
    QTest::newRow("password set, answered") << *codec::passwordSetFrame(QStringLiteral("鹤鸣"))
                                            << QList<QByteArray>{answer.left(12), answer.mid(12)}
                                            << QStringList{HeadHex + " 01 03 ** **", "** **"};
    QTest::newRow("what follows shows") << codec::queryFrame(Cmd::PWS)
                                        << QList<QByteArray>{answer, Head + QByteArray::fromHex("0D031E")}
                                        << QStringList{HeadHex + " 01 03 ** ** ** **", HeadHex + " 0D 03 1E"};
    // The burst's last byte is the password's last: the bytes between never reach the log.
    const QByteArray setFrame = *codec::passwordSetFrame(QStringLiteral("鹤鸣"));
    const QByteArray noise(100, '\xAA');
    QTest::newRow("echoed after 100 noise bytes") << setFrame << QList<QByteArray>{gathered(noise + setFrame), "\x51\x52\x53\x54"}
                                                  << QStringList{repeated("**", 14) + ' ' + repeated("AA", 86) + " **", "** ** ** 54"};
    QTest::newRow("unasked, after 100 noise bytes") << QByteArray() << QList<QByteArray>{gathered(noise + answer)}
                                                    << QStringList{repeated("AA", 100) + " **"};
    QTest::newRow("another query hides nothing") << codec::queryFrame(Cmd::SoftVer) << QList<QByteArray>{"\xAA\xBB"}
                                                 << QStringList{"AA BB"};
}

void SecretMaskTest::hidesEveryPieceOfTheAnswer()
{
    QFETCH(QByteArray, sent);
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, hex);
    SecretMask mask;
    if (!sent.isEmpty())
        mask.sentHex(sent);
    QStringList shown;
    for (const QByteArray &chunk : chunks)
        shown << mask.receivedHex(chunk);
    QCOMPARE(shown, hex);
}

QTEST_GUILESS_MAIN(SecretMaskTest)
#include "test_secret_mask.moc"
