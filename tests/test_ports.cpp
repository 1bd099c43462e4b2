// The port list as the system describes it: each adapter by its stable
// name when it has one, with what the system knows about it.
#include "core/link/port_list.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kx51;

// Registers the list type so the test can use it as a QTest data column.
Q_DECLARE_METATYPE(QList<kx51::FoundPort>)

class PortsTest : public QObject {
    Q_OBJECT
private slots:
    void describesEachPort_data();
    void describesEachPort();
    void stableNamesAreTheFolderLinks();
};

void PortsTest::describesEachPort_data()
{
    QTest::addColumn<QList<FoundPort>>("found");
    // Each entry gives a device path and its stable link, separated by the first '='; the test
    // function splits it into a map keyed by device.
    QTest::addColumn<QStringList>("stable");  // "device=link"
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("paths");

    // The shown text joins description, maker, vendor:product as four hex digits each, and "SN"
    // plus the serial, with " · " between them.
    const FoundPort ftdi{"/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A50285BI", 0x0403, 0x6001};
    // With no details at all, only the device path is shown, and with no trailing spaces.
    const FoundPort onBoard{"/dev/ttyS0", {}, {}, {}, std::nullopt, std::nullopt};
    const FoundPort sameNames{"/dev/ttyACM0", "CDC ACM", "CDC ACM", {}, 0x2341, 0x0043};
    const QString link = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";

    QTest::newRow("a port the system knows nothing about shows its device only")
        << QList<FoundPort>{onBoard} << QStringList() << QStringList{"/dev/ttyS0"} << QStringList{"/dev/ttyS0"};
    QTest::newRow("an adapter without a stable link: device and details")
        << QList<FoundPort>{ftdi} << QStringList()
        << QStringList{"/dev/ttyUSB0  FT232R USB UART · FTDI · 0403:6001 · SN A50285BI"} << QStringList{"/dev/ttyUSB0"};
    // The shown text puts the link first and the device in parentheses, but the path opened is
    // still the device.
    QTest::newRow("an adapter with a stable link: the link first, the device opened")
        << QList<FoundPort>{ftdi, onBoard} << QStringList{"/dev/ttyUSB0=" + link}
        << QStringList{link + " (/dev/ttyUSB0)  FT232R USB UART · FTDI · 0403:6001 · SN A50285BI", "/dev/ttyS0"}
        << QStringList{"/dev/ttyUSB0", "/dev/ttyS0"};
    // The description equals the maker, so it appears once, and with no serial there is no SN
    // part.
    QTest::newRow("a maker named like the product is said once")
        << QList<FoundPort>{sameNames} << QStringList() << QStringList{"/dev/ttyACM0  CDC ACM · 2341:0043"}
        << QStringList{"/dev/ttyACM0"};
    // A link whose device the scan missed is appended after the scanned entries, and its target is
    // the path opened.
    QTest::newRow("a stable link the scan did not report is offered")
        << QList<FoundPort>{onBoard} << QStringList{"/dev/pts/7=/tmp/by-id/usb-Test_Adapter-if00"}
        << QStringList{"/dev/ttyS0", "/tmp/by-id/usb-Test_Adapter-if00 (/dev/pts/7)"}
        << QStringList{"/dev/ttyS0", "/dev/pts/7"};
}

void PortsTest::describesEachPort()
{
    QFETCH(QList<FoundPort>, found);
    QFETCH(QStringList, stable);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, paths);
    QMap<QString, QString> stableNames;
    for (const QString &s : stable)
        stableNames.insert(s.section('=', 0, 0), s.section('=', 1));
    const QList<PortEntry> entries = describePorts(found, stableNames);
    QStringList shown, opened;
    for (const PortEntry &e : entries) {
        shown << e.shown();
        opened << e.path;
    }
    QCOMPARE(shown, texts);
    QCOMPARE(opened, paths);
    // Given paths follow, shown as given, the first one selected.
    const PortList list = makePortList(entries, {"/dev/pts/3"});
    QCOMPARE(list.entries.last().shown(), QString("/dev/pts/3"));
    QCOMPARE(list.selected, int(entries.size()));
}

void PortsTest::stableNamesAreTheFolderLinks()
{
    QTemporaryDir dir;
    QTemporaryDir devices;
    QFile device(devices.filePath("ttyFake0"));
    QVERIFY(device.open(QIODevice::WriteOnly));
    device.close();
    QVERIFY(QFile::link(device.fileName(), dir.filePath("usb-Maker_Adapter_42-if00-port0")));
    // A link to a file that does not exist has no canonical target, so it is left out, as is the
    // plain README file.
    QVERIFY(QFile::link(devices.filePath("gone"), dir.filePath("usb-Dangling-if00")));
    QFile plain(dir.filePath("README"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    const QMap<QString, QString> names = stableNamesIn(dir.path());
    // Of the three entries in the folder, only the link to an existing file counts.
    QCOMPARE(names.size(), 1);
    // The key is the link target's canonical path, so the expectation is canonicalised the same
    // way.
    QCOMPARE(names.firstKey(), QFileInfo(device.fileName()).canonicalFilePath());
    QCOMPARE(names.first(), dir.filePath("usb-Maker_Adapter_42-if00-port0"));
    // A folder that does not exist gives an empty map rather than an error.
    QVERIFY(stableNamesIn(dir.filePath("missing")).isEmpty());
}

QTEST_GUILESS_MAIN(PortsTest)
#include "test_ports.moc"
