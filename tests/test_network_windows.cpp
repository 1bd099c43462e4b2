// The windows with a module behind a serial device server: an address typed
// in the port window opens without blocking, says it is connecting and can
// be stopped, reads the module like a terminal does, is offered again next
// time, and every failure to open is told once. A server that floods Telnet
// commands once the line is set leaves the windows responsive, and the
// handshake gives up on time. Two long addresses of one server can be told
// apart in the list, closed and open, and the status bar names the port.
#include "core/exchange/engine.h"
#include "core/link/line_address.h"
#include "gui/kit/elided_text.h"
#include "gui/kit/messages.h"
#include "gui/kit/settings.h"
#include "gui/kit/wait_window.h"
#include "gui/sheet/sheet_page.h"
#include "gui/shell/app.h"
#include "gui/shell/connection.h"
#include "gui/shell/main_window.h"
#include "gui/shell/port_window.h"
#include "support/hostile_server.h"
#include "support/random_config.h"
#include "support/ser2net_process.h"
#include "support/sheet_compare.h"
#include "support/sim_process.h"
#include "support/tool_session.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace kx51;
using namespace kx51::test;

namespace {

const QStringList Listen{"--listen", "tcp://127.0.0.1:0"};

// Types the address into the port window's entry and presses Enter.
void typeAndConnect(PortWindow *form1, const QString &address)
{
    QTest::keyClicks(form1->AddressEdit, address);
    QTest::keyClick(form1->AddressEdit, Qt::Key_Return);
}

}  // namespace

class NetworkWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void typedAddressConnectsReadsAndIsOfferedAgain();
    void failureToOpenIsToldOnce_data();
    void failureToOpenIsToldOnce();
    void openingCanBeStopped();
    void longAddressesAreToldApart();
    void floodedHandshakeGivesUpOnTime();
};

void NetworkWindowsTest::init() { appSettings().remove(setting::RecentAddresses); }

void NetworkWindowsTest::typedAddressConnectsReadsAndIsOfferedAgain()
{
    SimProcess sim(Listen);
    {
        MessageScript boxes;
        App app;
        PortWindow *form1 = app.form1();
        form1->show();
        boxes.expect(ModuleReadyQuestion);
        typeAndConnect(form1, sim.path());

        // Opening goes on in the event loop; the window says so.
        QCOMPARE(app.connection()->state(), Connection::State::Opening);
        QVERIFY(form1->ConnectingLabel->isVisible());
        QVERIFY(form1->CommandCancel->isVisible());
        QVERIFY(form1->ConnectingLabel->text().contains(sim.path()));
        QCOMPARE(form1->Combo1->currentText(), sim.path());
        QVERIFY(form1->AddressEdit->text().isEmpty());

        MainWindow *main = app.mainWindow();
        QVERIFY(waitFor([&] { return main->isVisible(); }, 10000));
        QVERIFY(!form1->ConnectingLabel->isVisible());
        QCOMPARE(main->Panel1->text(), QStringLiteral("当前通信串口：  ") + sim.path());
        // Shown whole, with its port.
        QVERIFY(waitFor([&] { return dynamic_cast<ElidedLabel *>(main->Panel1)->shownText() == main->Panel1->text(); }, 2000));

        // "查  询" over the network fills the sheet as over a terminal.
        main->sheetPage->Command16->click();
        QVERIFY(waitFor([&] { return !main->engine()->busy() && !main->wait()->isVisible(); }, 30000));
        QCOMPARE(sheetDifferences(*main->sheetPage, configOfState(sim.state())), QStringList());
    }
    // The next run lists the address after the ports, chosen only when picked.
    App again;
    const int row = again.form1()->Combo1->findText(sim.path());
    QVERIFY(row > 0);
    QVERIFY(again.form1()->Combo1->currentIndex() != row);
    QCOMPARE(appSettings().value(setting::RecentAddresses).toStringList(), QStringList{sim.path()});
}

void NetworkWindowsTest::failureToOpenIsToldOnce_data()
{
    QTest::addColumn<QString>("typed");  // "%1" stands for the simulator's host:port
    QTest::addColumn<QString>("told");
    QTest::newRow("nothing listens") << QStringLiteral("tcp://127.0.0.1:%1").arg(freeLoopbackPort()) << "拒绝了连接";
    QTest::newRow("no port") << "tcp://127.0.0.1" << "缺少端口号";
    QTest::newRow("not an address") << "COM3" << "不是网络地址";
    QTest::newRow("raw TCP spoken to as RFC 2217") << "rfc2217://%1" << "这个端口可能是原始 TCP 端口";
}

void NetworkWindowsTest::failureToOpenIsToldOnce()
{
    QFETCH(QString, typed);
    QFETCH(QString, told);
    SimProcess sim(Listen);
    MessageScript boxes;
    App app;
    PortWindow *form1 = app.form1();
    form1->show();
    boxes.answer({Answer::Ok});
    typeAndConnect(form1, typed.arg(sim.path().section('/', -1)));

    QVERIFY(waitFor([&] { return !boxes.shown.isEmpty(); }, 10000));
    pause(300);
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown.first().title, QStringLiteral("端口错误"));
    QVERIFY2(boxes.shown.first().text.contains(told), qPrintable(boxes.shown.first().text));
    QCOMPARE(app.connection()->state(), Connection::State::Choosing);
    QVERIFY(!form1->ConnectingLabel->isVisible());
    QVERIFY(form1->AddressEdit->isVisible());
    QVERIFY(!app.mainWindow()->isVisible());
    QVERIFY(sim.requests().isEmpty());
    QVERIFY(appSettings().value(setting::RecentAddresses).toStringList().isEmpty());
}

void NetworkWindowsTest::openingCanBeStopped()
{
    // A server that accepts and then says nothing: RFC 2217 waits for it.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    MessageScript boxes;
    App app;
    PortWindow *form1 = app.form1();
    form1->show();
    typeAndConnect(form1, QStringLiteral("rfc2217://127.0.0.1:%1").arg(server.serverPort()));
    QVERIFY(waitFor([&] { return server.hasPendingConnections(); }, 3000));
    QTcpSocket *client = server.nextPendingConnection();

    form1->CommandCancel->click();
    QCOMPARE(app.connection()->state(), Connection::State::Choosing);
    QVERIFY(!form1->ConnectingLabel->isVisible());
    QVERIFY(form1->AddressEdit->isVisible());
    QVERIFY(waitFor([&] { return client->state() == QAbstractSocket::UnconnectedState; }, 3000));
    // Past the time-out: nothing more is said about the stopped attempt.
    pause(DefaultNetworkOpenTimeoutMs + 500);
    QVERIFY(boxes.shown.isEmpty());
    QVERIFY(!app.mainWindow()->isVisible());
}

void NetworkWindowsTest::longAddressesAreToldApart()
{
    const QStringList addresses{"rfc2217://serial-server-north.plant.example.com:4001",
                                "rfc2217://serial-server-north.plant.example.com:4002"};
    MessageScript boxes;
    App app;
    PortWindow *form1 = app.form1();
    form1->setRecentAddresses(addresses);
    form1->show();
    auto *list = dynamic_cast<ElidedComboBox *>(form1->Combo1);
    QVERIFY(list);
    QStringList shown;
    for (const QString &address : addresses) {
        const int row = list->findData(address, PortWindow::KeyRole);
        QVERIFY(row >= 0);
        QCOMPARE(list->itemData(row, Qt::ToolTipRole).toString(), address);
        list->setCurrentIndex(row);
        QCOMPARE(list->toolTip(), address);
        // The closed box keeps both ends: the scheme and the port.
        shown << list->shownText();
        QVERIFY2(shown.last().startsWith("rfc2217://") && shown.last().endsWith(address.right(5)),
                 qPrintable(shown.last()));

        // The status bar names it whole, after its fixed words.
        app.StatusBar_change();
        MainWindow *main = app.mainWindow();
        main->show();
        QCOMPARE(main->Panel1->text(), QStringLiteral("当前通信串口：  ") + address);
        QVERIFY(waitFor([&] { return dynamic_cast<ElidedLabel *>(main->Panel1)->shownText() == main->Panel1->text(); }, 2000));
        main->hide();
    }
    QVERIFY(shown[0] != shown[1]);

    // The open list is as wide as its longest entry.
    list->showPopup();
    QVERIFY(list->view()->isVisible());
    QVERIFY2(list->view()->width() >= list->view()->fontMetrics().horizontalAdvance(addresses[0]),
             qPrintable(QString::number(list->view()->width())));
    list->hidePopup();
}

void NetworkWindowsTest::floodedHandshakeGivesUpOnTime()
{
    HostileServer flood(HostileServer::Kind::TelnetFlood);
    MessageScript boxes;
    App app;
    PortWindow *form1 = app.form1();
    form1->show();
    QElapsedTimer clock;
    qint64 gaveUpAtMs = -1;
    // The handshake starts once the question is answered.
    boxes.onNext([&] { clock.start(); });
    boxes.expect(ModuleReadyQuestion);
    boxes.onNext([&] { gaveUpAtMs = clock.elapsed(); });
    boxes.expect(msg::handshakeGaveUp().text);
    // Meanwhile the event loop keeps turning: the longest wait of a 10 ms timer.
    QElapsedTimer ticking;
    ticking.start();
    qint64 last = 0, longest = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&] {
        longest = std::max(longest, ticking.elapsed() - last);
        last = ticking.elapsed();
    });
    tick.start(10);
    typeAndConnect(form1, flood.address("rfc2217"));

    QVERIFY(waitFor([&] { return boxes.shown.size() == 2; }, 20000));
    qInfo("Telnet flood: give-up message after %lld ms, %.0f MB of commands, longest wait of a 10 ms timer %lld ms",
          qlonglong(gaveUpAtMs), flood.ownBytesSent() / 1e6, qlonglong(longest));
    QVERIFY(flood.ownBytesSent() > 1000000);
    QVERIFY2(gaveUpAtMs >= 4900 && gaveUpAtMs < 6500, qPrintable(QString::number(gaveUpAtMs)));
    QVERIFY2(longest < 500, qPrintable(QString::number(longest)));
    QCOMPARE(app.connection()->state(), Connection::State::Choosing);
    QVERIFY(!app.mainWindow()->isVisible());
}

QTEST_MAIN(NetworkWindowsTest)
#include "test_network_windows.moc"
