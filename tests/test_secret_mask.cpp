// The password is hidden by what was asked as well as by what arrived: a
// password answer cut into pieces, with or without its head in a piece,
// after noise, or unasked, never shows a byte of the password; what follows
// the answer shows again.
#include "core/protocol/codec.h"
#include "core/protocol/secret_mask.h"

#include <QTest>

using namespace kx51;

namespace {

const QByteArray Head = QByteArray::fromHex("1F2F3F4F5F6F7F8F");
const QString HeadHex = QStringLiteral("1F 2F 3F 4F 5F 6F 7F 8F");
const QByteArray Secret = QByteArray::fromHex("B189E851");  // "鹤鸣", two wide characters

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
