// Every sequence cut short by its module going away: the simulator's side
// of the line closes at the first, a middle or the last step; or, for a
// module behind a serial device server, the server stops in the middle of
// a write. Whatever was under way ends with exactly one message and the
// port window; nothing is reported done that did not leave whole (fields
// whose requests never left keep their marks); nothing is sent on any line
// until a new handshake; and nothing spins.
#include "core/exchange/engine.h"
#include "core/exchange/plans.h"
#include "gui/kit/ui_kit.h"
#include "gui/kit/wait_window.h"
#include "gui/phones/phone_page.h"
#include "gui/service/debug_page.h"
#include "gui/service/factory_page.h"
#include "gui/sheet/sheet.h"
#include "gui/sheet/sheet_page.h"
#include "gui/shell/main_window.h"
#include "gui/shell/port_window.h"
#include "support/cpu_time.h"
#include "support/random_config.h"
#include "support/round_trip.h"
#include "support/ser2net_process.h"
#include "support/sim_process.h"
#include "support/tool_session.h"

#include <QTest>

using namespace kx51;
using namespace kx51::test;

namespace {

const QByteArray Probe = QByteArray::fromHex("1F2F3F4F5F6F7F8F0303");

enum class Sequence { Connect, Query, Write, PhoneWrite, PhoneRead, Relay, FactoryReset };

// How the tool reaches the module: its terminal, the simulator's own TCP
// port, or ser2net's RFC 2217 port on its terminal. What goes away is
// what serves the line: the simulator, or ser2net.
enum class Transport { Terminal, Tcp, Ser2net };

// Where the module goes away: after this many steps of the run are done
// (-1: at once after the button, before the run's first step is done).
struct Cut {
    Sequence sequence;
    int afterSteps;
    Transport transport = Transport::Terminal;
};

}  // namespace

Q_DECLARE_METATYPE(Cut)

class InterruptionTest : public QObject {
    Q_OBJECT
private slots:
    void lostModuleEndsTheSequenceOnce_data();
    void lostModuleEndsTheSequenceOnce();
};

void InterruptionTest::lostModuleEndsTheSequenceOnce_data()
{
    QTest::addColumn<Cut>("cut");
    QTest::newRow("connect, probing") << Cut{Sequence::Connect, 0};
    QTest::newRow("query, first step") << Cut{Sequence::Query, -1};
    QTest::newRow("query, middle") << Cut{Sequence::Query, 14};
    QTest::newRow("query, last step") << Cut{Sequence::Query, 28};
    QTest::newRow("write, first step") << Cut{Sequence::Write, 1};
    QTest::newRow("write, middle") << Cut{Sequence::Write, 14};
    QTest::newRow("write, last step") << Cut{Sequence::Write, 28};
    QTest::newRow("write, middle, simulator on TCP stopped") << Cut{Sequence::Write, 14, Transport::Tcp};
    QTest::newRow("write, middle, ser2net stopped") << Cut{Sequence::Write, 14, Transport::Ser2net};
    QTest::newRow("phone write, first number") << Cut{Sequence::PhoneWrite, 1};
    QTest::newRow("phone write, middle") << Cut{Sequence::PhoneWrite, 8};
    QTest::newRow("phone write, last number") << Cut{Sequence::PhoneWrite, 15};
    QTest::newRow("phone read, middle") << Cut{Sequence::PhoneRead, 8};
    QTest::newRow("relay, during its lock") << Cut{Sequence::Relay, 1};
    QTest::newRow("factory reset, during its lock") << Cut{Sequence::FactoryReset, 1};
}

void InterruptionTest::lostModuleEndsTheSequenceOnce()
{
    QFETCH(Cut, cut);
    // A module that never answers keeps the connection probing.
    QStringList simArgs = cut.sequence == Sequence::Connect ? QStringList{"--silent"} : QStringList{};
    if (cut.transport == Transport::Tcp)
        simArgs << "--listen" << "tcp://127.0.0.1:0";
    auto module = std::make_unique<SimProcess>(simArgs);
    std::unique_ptr<Ser2netProcess> server;
    QString port = module->path();
    if (cut.transport == Transport::Ser2net) {
        server = std::make_unique<Ser2netProcess>(module->path());
        QVERIFY2(server->isReady(), qPrintable(server->error()));
        port = server->rfc2217Address();
    }
    ToolSession tool(port);
    MainWindow &main = tool.main();
    exchange::Engine &engine = tool.engine();
    int stepsDone = 0;
    QObject::connect(&engine, &exchange::Engine::stepDone, &engine, [&] { ++stepsDone; });

    if (cut.sequence == Sequence::Connect) {
        tool.boxes.expect(ModuleReadyQuestion);
        tool.app.form1()->Command1->click();
        QVERIFY(waitFor([&] { return module->requests().size() >= 2; }, 3000));
    } else {
        QVERIFY(tool.connectToModule());
        // A full sheet and phone book to write back.
        QVERIFY(tool.runSequence("Command16", 20000));
        QVERIFY(tool.runSequence("Command8", 10000));
        markEverythingAsAUser(main);
        stepsDone = 0;
        switch (cut.sequence) {
        case Sequence::Query: main.sheetPage->Command16->click(); break;
        case Sequence::Write: main.sheetPage->Command17->click(); break;
        case Sequence::PhoneWrite: main.phonePage->Command7->click(); break;
        case Sequence::PhoneRead: main.phonePage->Command8->click(); break;
        case Sequence::Relay: main.debugPage->relayButtons[2]->click(); break;
        case Sequence::FactoryReset:
            tool.boxes.expect("是否将短信报警模块恢复出厂参数设置？", Answer::Yes);
            main.factoryPage->Command6->click();
            break;
        case Sequence::Connect: break;
        }
        QVERIFY(engine.busy());
        QVERIFY(waitFor([&] { return stepsDone >= cut.afterSteps; }, 15000));
    }
    // The plan, kept before the run ends, tells which fields each request
    // carried. The module goes away in the pause after a step, once the
    // step's request has reached it, not while a request is on its way.
    const exchange::Plan plan = engine.plan();
    QByteArray lastSent;
    for (int k = 0; k < stepsDone && k < plan.steps.size(); ++k) {
        if (!plan.steps[k].request.isEmpty())
            lastSent = plan.steps[k].request.bytes;
    }
    if (cut.sequence != Sequence::Connect && !lastSent.isEmpty())
        QVERIFY(waitFor([&] { return module->requests().contains(lastSent); }, 1000));
    const int shownBefore = int(tool.boxes.shown.size());
    tool.boxes.answer({Answer::Ok});  // the loss
    const double cpuBefore = cpuSeconds();
    if (server)
        server->stop();
    else
        module->stop();

    QVERIFY(waitFor([&] { return tool.boxes.pending() == 0; }, 5000));
    pause(600);
    QCOMPARE(int(tool.boxes.shown.size()), shownBefore + 1);
    QCOMPARE(tool.boxes.shown.last().title, QString("端口错误"));
    if (cut.transport != Transport::Terminal)
        QVERIFY2(tool.boxes.shown.last().text.contains(QStringLiteral("网络连接已断开")), qPrintable(tool.boxes.shown.last().text));
    QVERIFY(cpuSeconds() - cpuBefore < 0.5);
    QVERIFY(tool.app.form1()->isVisible());
    QVERIFY(!main.isVisible());
    QVERIFY(main.findChild<QWidget *>("WriteNotice")->isHidden());  // nothing claims a whole write
    QVERIFY(!main.wait()->isVisible());
    QVERIFY(!engine.busy());
    for (QTimer *t : main.findChildren<QTimer *>())
        QVERIFY2(!t->isActive() || t->objectName() == "Timer5", qPrintable(t->objectName()));

    // Every field of a request that reached the module lost its mark; every
    // field of one that did not left kept it.
    if (cut.sequence == Sequence::Write || cut.sequence == Sequence::PhoneWrite) {
        const QList<QByteArray> received = module->requests();
        for (const exchange::Step &step : plan.steps) {
            if (step.request.isEmpty())
                continue;
            const bool arrived = received.contains(step.request.bytes);
            for (FieldId f : step.fields.list()) {
                const bool marked = f.kind == FieldKind::Phone ? ui::isMarked(main.phonePage->number(f.index + 1))
                                                                : main.sheet()->markedFields().contains(f);
                QVERIFY2(marked != arrived, qPrintable(fieldName(f) + (arrived ? " arrived" : " never left")));
            }
        }
    }

    // Nothing goes out on a new line until the user connects, and then the
    // probe is the first frame and the only one.
    SimProcess next;
    tool.app.form1()->Combo1->addItem(next.path());
    tool.app.form1()->Combo1->setCurrentIndex(tool.app.form1()->Combo1->count() - 1);
    pause(800);
    QVERIFY(next.requests().isEmpty());
    QVERIFY(tool.connectToModule());
    pause(1500);
    QCOMPARE(next.requests(), QList<QByteArray>({Probe}));
}

QTEST_MAIN(InterruptionTest)
#include "test_interruptions.moc"
