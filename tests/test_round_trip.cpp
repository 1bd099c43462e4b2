// Nothing lost: configurations read from one module and written to another
// arrive whole, with a module that is silent on writes and with one that
// answers every write. KX51_ROUND_TRIPS=N runs N configurations per kind.
#include "support/random_config.h"
#include "support/round_trip.h"

#include <QTest>

using namespace kx51::test;

class RoundTripTest : public QObject {
    Q_OBJECT
private slots:
    void configurationArrivesWhole_data();
    void configurationArrivesWhole();
};

void RoundTripTest::configurationArrivesWhole_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QStringList>("targetArgs");
    const int runs = qEnvironmentVariableIntValue("KX51_ROUND_TRIPS") > 0
                         ? qEnvironmentVariableIntValue("KX51_ROUND_TRIPS")
                         : 2;
    for (int k = 0; k < runs; ++k) {
        QTest::addRow("silent on writes, seed %d", 101 + k) << quint32(101 + k) << QStringList{};
        QTest::addRow("answers writes, seed %d", 201 + k) << quint32(201 + k) << QStringList{"--ack-writes"};
    }
}

void RoundTripTest::configurationArrivesWhole()
{
    QFETCH(quint32, seed);
    QFETCH(QStringList, targetArgs);
    const RoundTrip trip = copyModule(randomConfig(seed), targetArgs, false);
    QVERIFY2(trip.failure.isEmpty(), qPrintable(trip.failure + "\n" + trip.differences.join("\n")));
    QVERIFY2(trip.differences.isEmpty(), qPrintable(trip.differences.join("\n")));
}

QTEST_MAIN(RoundTripTest)
#include "test_round_trip.moc"
