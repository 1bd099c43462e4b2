// The names of the files made for a module: readable where the name allows,
// one file per module always (also where the file system ignores case), and
// nothing a Windows or Linux file system refuses. Pure string rules: the
// same test runs on every platform.
#include "core/store/file_names.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace kx51;

namespace {

// The tail every changed name must end with: a tilde and eight lowercase hex digits. Rows append
// it to the readable part, so they fix the suffix's shape but not its digits.
const QString Hash = QStringLiteral("~[0-9a-f]{8}");

}  // namespace

// Each *_data slot fills a table of rows, and Qt Test runs the slot of the same name once per row,
// taking the row's values with QFETCH.
class FileNamesTest : public QObject {
    Q_OBJECT
private slots:
    void readableWhereTheNameAllows_data();
    void readableWhereTheNameAllows();
    void noNameAFileSystemRefuses_data();
    void noNameAFileSystemRefuses();
    void everyNameIsAFileHere();
    void differentNamesNeverShareAFile();
    void oneLineHoweverWritten_data();
    void oneLineHoweverWritten();
};

// A name that keeps its own characters unchanged (letters such as Chinese, lowercase ASCII,
// digits, dash, dot, underscore) gives itself as the file. Any change, even keeping capitals, adds
// Hash, so two names that read alike still give two files.
void FileNamesTest::readableWhereTheNameAllows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");  // a pattern; Hash stands for "~" and eight hex digits
    QTest::newRow("a plain name") << "3号泵站" << "3号泵站";
    QTest::newRow("lower case with dash, dot, underscore") << "pump-1.b_2" << "pump-1.b_2";
    QTest::newRow("slash") << "泵站/1" << "泵站-1" + Hash;
    QTest::newRow("colon") << "泵站:1" << "泵站-1" + Hash;
    QTest::newRow("blank") << "泵站 1" << "泵站-1" + Hash;
    // Capitals are kept but still gain the suffix, because "Pump" and "pump" must not fold to one
    // file where case is ignored.
    QTest::newRow("capitals") << "Pump1" << "Pump1" + Hash;
    // " / " is three characters in a row, yet it gives a single dash: every run of replaced
    // characters collapses to one.
    QTest::newRow("a run of others becomes one dash") << "冷库 / 二号" << "冷库-二号" + Hash;
    // "/dev/" is dropped whole, but other leading folders survive: "/dev/pts/3" keeps "pts", and
    // "/tmp/…" keeps "tmp".
    QTest::newRow("device path") << "/dev/ttyUSB0" << "ttyUSB0" + Hash;
    QTest::newRow("pty") << "/dev/pts/3" << "pts-3" + Hash;
    QTest::newRow("other path") << "/tmp/kx51-port" << "tmp-kx51-port" + Hash;
    QTest::newRow("rfc2217") << "rfc2217://10.1.3.20:4001" << "rfc2217-10.1.3.20-4001" + Hash;
    // "://[", "::" and "]:" each collapse to one dash, leaving "tcp-fe80-1-4001". Dots in a host
    // are kept, as in the row above.
    QTest::newRow("tcp, IPv6") << "tcp://[fe80::1]:4001" << "tcp-fe80-1-4001" + Hash;
    // When nothing readable is left, "port" stands in front of the suffix, so the result is never
    // just "~" and hex.
    QTest::newRow("nothing left") << "///" << "port" + Hash;
    // The emoji becomes a dash, and the dash stays before the suffix rather than being trimmed.
    QTest::newRow("emoji") << "泵站🚰" << "泵站-" + Hash;
}

// The row's pattern is matched anchored, so the whole made name must fit it. The second call shows
// the suffix depends on the name alone and not on time or call order.
void FileNamesTest::readableWhereTheNameAllows()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    const QString made = portFileName(name);
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(file)).match(made).hasMatch(), qPrintable(made));
    QCOMPARE(portFileName(name), made);  // stable
}

// Rows cover Windows device names in any case, with extensions and with superscript digits;
// characters Windows refuses; control and bidi characters; a leading or trailing dot or blank; and
// names far over the byte limit.
void FileNamesTest::noNameAFileSystemRefuses_data()
{
    QTest::addColumn<QString>("name");
    for (const char *device : {"CON", "con", "Prn", "aux", "NUL", "nul.txt", "COM1", "com9", "LPT1", "lpt5.kx51.json",
                               "COM0", "com¹", "LPT³"})
        QTest::newRow(device) << QString::fromUtf8(device);
    for (const char *refused : {"a<b", "a>b", "a:b", "a\"b", "a\\b", "a|b", "a?b", "a*b"})
        QTest::newRow(refused) << QString::fromUtf8(refused);
    QTest::newRow("control characters") << QStringLiteral("a\tb\nc\x1b[2J\x7f");
    QTest::newRow("bidi override") << QStringLiteral("a\u202Eb\u2066c\u2028");
    QTest::newRow("trailing dot") << "pump.";
    QTest::newRow("trailing blank") << "pump ";
    QTest::newRow("leading dot") << ".pump";
    QTest::newRow("dots only") << "..";
    // 300 Chinese characters take 900 bytes in UTF-8, so the name must be cut well short.
    QTest::newRow("long Chinese") << QString(300, QChar(0x6CF5));
    QTest::newRow("long Latin") << QString(1000, QLatin1Char('a'));
    // Each emoji is a surrogate pair in QString. Since the check below refuses any surrogate, none
    // may survive, cut or whole.
    QTest::newRow("long with emoji at the cut") << QString(30, QChar(0x6CF5)) + QStringLiteral("🚰").repeated(40);
}

void FileNamesTest::noNameAFileSystemRefuses()
{
    QFETCH(QString, name);
    const QString made = portFileName(name);
    QVERIFY(!made.isEmpty());
    // Every character must be printable and allowed by Windows, must not be a format,
    // line-separator or surrogate unit, and must not be a blank.
    for (const QChar c : made)
        QVERIFY2(c.unicode() >= 0x20 && !QStringLiteral("<>:\"/\\|?*").contains(c) && c.category() != QChar::Other_Format &&
                     c.category() != QChar::Separator_Line && !c.isSurrogate() && c != QLatin1Char(' '),
                 qPrintable(made));
    QVERIFY2(!made.startsWith('.') && !made.endsWith('.'), qPrintable(made));
    // Matches a device name alone or followed by any dot-extension, case-insensitively, so
    // "lpt5.kx51.json" counts as a device too.
    static const QRegularExpression device(QStringLiteral("\\A(CON|PRN|AUX|NUL|COM[0-9¹²³]|LPT[0-9¹²³])(\\..*)?\\z"),
                                           QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(!device.match(made).hasMatch(), qPrintable(made));
    // With "-yyyyMMdd-HHmmss-zzz.kx51.json" after it, within the 143 bytes
    // of the tightest Linux file system (eCryptfs).
    QVERIFY2(made.toUtf8().size() + 30 <= 143, qPrintable(made));
}

// Made on this platform's own file system (and under wine, Windows'
// rules): each name gives a file of exactly that name, none a device.
void FileNamesTest::everyNameIsAFileHere()
{
    // Names that only a real file system can judge: devices, refused characters, a trailing dot or
    // blank, a "\\.\" device path and a long name.
    const QStringList names{"3号泵站", "泵站:1", "a<b>c|d?e*f\"g", "CON", "nul.txt", "COM1", "lpt5.kx51.json", "pump.",
                            "pump ", "\\\\.\\COM12", "tcp://[fe80::1]:4001", QString(300, QChar(0x6CF5))};
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QStringList made;
    for (const QString &name : names) {
        // This suffix is 30 characters, the same allowance noNameAFileSystemRefuses reserves, so
        // the test creates file names at full length.
        const QString file = portFileName(name) + QStringLiteral("-20260131-100000-123.kx51.json");
        QFile f(folder.filePath(file));
        // The error string goes into the failure message, so a refused name shows why it was
        // refused.
        QVERIFY2(f.open(QIODevice::WriteOnly) && f.write("{}") == 2, qPrintable(file + ": " + f.errorString()));
        f.close();
        made << file;
    }
    // The listing must equal the names written. A device swallowing a write, or a trailing dot or
    // blank being dropped, leaves a file under another name or no file, and the lists differ.
    QStringList listed = QDir(folder.path()).entryList(QDir::Files);
    listed.sort();
    made.sort();
    QCOMPARE(listed, made);
}

void FileNamesTest::differentNamesNeverShareAFile()
{
    // The first six names all read "泵站-1", and "" reads "port" just as "port" does. The two long
    // names differ only past the cut, so only the suffix can keep each pair apart.
    const QStringList names{"泵站/1", "泵站:1", "泵站-1", "泵站 1", "泵站\\1", "泵站-1.", "Pump", "pump", "PUMP",
                            "/dev/ttyUSB0", "ttyUSB0", "ttyusb0", "tcp://127.0.0.1:4001", "tcp-127.0.0.1-4001",
                            "rfc2217://127.0.0.1:4001", "tcp://127.0.0.1:4002", "CON", "con", "port", "",
                            QString(200, QChar(0x6CF5)) + "1", QString(200, QChar(0x6CF5)) + "2"};
    QSet<QString> files;
    for (const QString &name : names) {
        // Case folded: Windows and a USB stick's file system ignore case.
        const QString file = portFileName(name).toCaseFolded();
        // On failure the message names both the input and the file it clashed on.
        QVERIFY2(!files.contains(file), qPrintable(name + " -> " + file));
        files.insert(file);
    }
}

void FileNamesTest::oneLineHoweverWritten_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // A different scheme case and a "?…" option part must not make a new line.
    QTest::newRow("scheme's case and options") << "tcp://127.0.0.1:4001" << "TCP://127.0.0.1:4001?quiet=100";
    QTest::newRow("host's case") << "rfc2217://Server.example:4001" << "RFC2217://server.EXAMPLE:4001";
    QTest::newRow("IPv6 written two ways") << "tcp://[fe80::1]:4001" << "tcp://[FE80:0::1]:4001";
    QTest::newRow("device path with a double slash") << "/dev/pts/3" << "/dev/pts//3";
}

void FileNamesTest::oneLineHoweverWritten()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QCOMPARE(lineKey(second), lineKey(first));
    // File names are compared only for network addresses; for the device path only the key is
    // required to match.
    if (first.contains("://"))
        QCOMPARE(portFileName(second), portFileName(first));
    // The same host and port under two schemes are two lines.
    QVERIFY(lineKey("tcp://127.0.0.1:4001") != lineKey("rfc2217://127.0.0.1:4001"));
}

QTEST_GUILESS_MAIN(FileNamesTest)
#include "test_file_names.moc"
