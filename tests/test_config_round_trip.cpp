// Nothing lost, through the core alone: a random configuration is read
// from one simulated module (answers -> value), written to a blank one
// (value -> set frames -> module) and read back from it (answers -> value).
// The windows are not involved; the write pauses are shortened, since the
// order and pace of the write are tested on their own.
#include "core/config/config_json.h"
#include "core/config/from_answers.h"
#include "core/exchange/engine.h"
#include "core/exchange/plans.h"
#include "core/link/line_opener.h"
#include "support/random_config.h"
#include "support/sim_process.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kx51;
using namespace kx51::exchange;
using namespace kx51::test;

namespace {

// One module on its own line.
class ModuleLine {
public:
    explicit ModuleLine(const QString &path)
    {
        engine.assumeAnswered();
        // At the fast pace: each answer is taken at its last byte.
        opener.open(*parseLineAddress(path), true);
        ok = opener.isOpen();
        QObject::connect(&engine, &Engine::answered, &engine,
                         [this](const codec::Answer &a) { filled.insert(applyAnswer(config, a)); });
    }

    bool run(const Plan &plan)
    {
        bool done = false, ended = false;
        const auto c = QObject::connect(&engine, &Engine::finished, &engine, [&](const Engine::Result &r) {
            ended = true;
            done = r.outcome == Engine::Outcome::Done;
        });
        engine.start(plan);
        const bool finished = QTest::qWaitFor([&] { return ended; }, 30000);
        QObject::disconnect(c);
        return finished && done;
    }

    ModuleConfig read()
    {
        config = {};
        filled = {};
        run(readBackPlan(FieldSet::all()));
        return config;
    }

    FrameLink link;
    LineOpener opener{link};
    Engine engine{link};
    ModuleConfig config;
    FieldSet filled;
    bool ok = false;
};

Plan quick(Plan plan)
{
    for (Step &s : plan.steps)
        s.pauseMs = 1;
    return plan;
}

}  // namespace

class ConfigRoundTripTest : public QObject {
    Q_OBJECT
private slots:
    void randomConfigurationsArriveWhole_data();
    void randomConfigurationsArriveWhole();
};

void ConfigRoundTripTest::randomConfigurationsArriveWhole_data()
{
    QTest::addColumn<quint32>("seed");
    const int runs = qMax(3, qEnvironmentVariableIntValue("KX51_ROUND_TRIPS"));
    for (int k = 0; k < runs; ++k)
        QTest::addRow("seed %d", 301 + k) << quint32(301 + k);
}

void ConfigRoundTripTest::randomConfigurationsArriveWhole()
{
    QFETCH(quint32, seed);
    const ModuleConfig original = randomConfig(seed);
    QTemporaryDir dir;
    const QString file = dir.filePath("source.json");
    QVERIFY(SimProcess::writeStateFile(file, configToJson(original)));
    SimProcess source({"--no-pacing"}, file);
    SimProcess target({"--no-pacing", "--blank"});

    ModuleLine from(source.path());
    QVERIFY(from.ok);
    const ModuleConfig read = from.read();
    QCOMPARE(from.filled, FieldSet::all());
    QCOMPARE(configDifferences(original, read), QStringList());

    ModuleLine to(target.path());
    QVERIFY(to.ok);
    QVERIFY(to.run(quick(writePlan(read, FieldSet::settings()))));
    QVERIFY(to.run(quick(phoneWritePlan(read.phones, FieldSet::phones()))));
    QCOMPARE(configDifferences(original, to.read()), QStringList());
    QCOMPARE(configDifferences(original, configOfState(target.state())), QStringList());
}

QTEST_GUILESS_MAIN(ConfigRoundTripTest)
#include "test_config_round_trip.moc"
