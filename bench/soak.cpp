// Each line is a simulator with its own mix of line faults, a frame link and
// an exchange engine, all on the process's one event loop: the work is
// waiting on the lines. Configuration k (seed S + k) goes to line k mod K,
// and every simulator's faults are seeded, so the same arguments meet the
// same faults in the same places.
//
// Per configuration: every setting is written, then every phone number,
// then everything is read back, each answer applied as it comes. The fields
// of steps that gave up (and of the steps after them) are read again, up to
// MaxReadRounds reads in all. A field is lost when it was never read or
// reads back different from what was written.
#include "soak.h"

#include "core/model/fields.h"
#include "core/exchange/engine.h"
#include "core/exchange/module_read.h"
#include "core/exchange/plans.h"
#include "core/link/frame_link.h"
#include "core/link/line_opener.h"
#include "support/random_config.h"
#include "support/sim_process.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace kx51::bench {

namespace {

using exchange::Engine;

constexpr int MaxReadRounds = 5;

// The faults of a line, different per line and seeded. A split answer's
// gap stays well under the 100 ms quiet time, or every answer would be cut.
QStringList faultsOf(int line, quint32 seed)
{
    static const QList<QStringList> mixes = {
        {"--drop", "0.1"},
        {"--split", "30"},
        {"--garbage", "0.1"},
        {"--truncate", "0.1"},
        {"--drop", "0.05", "--split", "30"},
        {"--garbage", "0.05", "--truncate", "0.05"},
        {"--drop", "0.03", "--split", "30", "--garbage", "0.03", "--truncate", "0.03"},
        {},  // a clean line
    };
    return mixes[line % mixes.size()] + QStringList{"--seed", QString::number(quint64(seed) * 100 + line)};
}

struct Totals {
    int configs = 0;
    qint64 fields = 0;
    qint64 lost = 0;
    qint64 timeouts = 0;  // sends the engine repeated
    qint64 rereads = 0;   // read-back rounds after the first
};

class SoakLine : public QObject {
public:
    SoakLine(int number, const QStringList &faults, QList<quint32> seeds, Totals &totals,
             std::function<void()> finishedAll)
        : number_(number), sim_(faults), opener_(link_), engine_(link_), seeds_(std::move(seeds)), totals_(totals),
          finishedAll_(std::move(finishedAll))
    {
        engine_.assumeAnswered();  // no handshake without the windows
        connect(&engine_, &Engine::finished, this, &SoakLine::runEnded);
        std::printf("line %d: %s\n", number_, qPrintable(faults.join(' ')));
        if (!sim_.path().isEmpty())
            opener_.open(*parseLineAddress(sim_.path()));
        if (!opener_.isOpen()) {
            std::printf("line %d: no simulator to talk to\n", number_);
            giveUpLine();
            return;
        }
        QTimer::singleShot(0, this, &SoakLine::nextConfig);
    }

private:
    enum class Phase { Settings, Phones, ReadBack };

    // Starts a plan outside the signal that ended the last one.
    void startSoon(const exchange::Plan &plan)
    {
        QTimer::singleShot(0, this, [this, plan] { engine_.start(plan); });
    }

    // Reads the fields into what the earlier rounds read.
    void readSoon(const FieldSet &fields)
    {
        QTimer::singleShot(0, this, [this, fields] {
            reading_ = std::make_unique<exchange::ModuleRead>(engine_, fields);
            reading_->start(read_);
        });
    }

    void nextConfig()
    {
        if (seeds_.isEmpty()) {
            finishedAll_();
            return;
        }
        seed_ = seeds_.takeFirst();
        written_ = test::randomConfig(seed_);
        retries_ = 0;
        phase_ = Phase::Settings;
        startSoon(exchange::writePlan(written_, FieldSet::settings(), {}, firstWritePauseMs_));
    }

    void runEnded(const Engine::Result &result)
    {
        if (phase_ == Phase::Settings && result.lastPauseMs >= 0)
            firstWritePauseMs_ = result.lastPauseMs;
        retries_ += result.retries;
        totals_.timeouts += result.retries;
        if (result.outcome == Engine::Outcome::LineLost) {
            std::printf("line %d: the line was lost (seed %u)\n", number_, seed_);
            seeds_.prepend(seed_);
            giveUpLine();
            return;
        }
        switch (phase_) {
        case Phase::Settings:
            phase_ = Phase::Phones;
            startSoon(exchange::phoneWritePlan(written_.phones, FieldSet::phones()));
            return;
        case Phase::Phones:
            phase_ = Phase::ReadBack;
            read_ = {};
            readFields_ = {};
            round_ = 1;
            readSoon(FieldSet::all());
            return;
        case Phase::ReadBack: {
            read_ = reading_->config();
            readFields_.insert(reading_->read());
            const FieldSet unread = FieldSet::all() - readFields_;
            if (!unread.isEmpty() && round_ < MaxReadRounds) {
                ++round_;
                ++retries_;
                ++totals_.rereads;
                readSoon(unread);
                return;
            }
            compare();
            nextConfig();
            return;
        }
        }
    }

    void compare()
    {
        const FieldSet lost = (diff(written_, read_) & readFields_) | (FieldSet::all() - readFields_);
        ++totals_.configs;
        totals_.fields += FieldCount;
        totals_.lost += lost.size();
        std::printf("line %d  seed %u  fields %d  lost %d  retries %d\n", number_, seed_, FieldCount, lost.size(),
                    retries_);
        for (FieldId f : lost.list()) {
            const QString got = readFields_.contains(f) ? valueText(read_, f) : QStringLiteral("(never read)");
            std::printf("  lost %s: wrote \"%s\", read \"%s\"\n", qPrintable(fieldName(f)),
                        qPrintable(valueText(written_, f)), qPrintable(got));
        }
        std::fflush(stdout);
    }

    // The configurations this line did not get through are lost whole.
    void giveUpLine()
    {
        totals_.configs += int(seeds_.size());
        totals_.fields += qint64(seeds_.size()) * FieldCount;
        totals_.lost += qint64(seeds_.size()) * FieldCount;
        seeds_.clear();
        QTimer::singleShot(0, this, [this] { finishedAll_(); });
    }

    int number_;
    test::SimProcess sim_;
    FrameLink link_;
    LineOpener opener_;
    Engine engine_;
    std::unique_ptr<exchange::ModuleRead> reading_;
    QList<quint32> seeds_;
    Totals &totals_;
    std::function<void()> finishedAll_;
    Phase phase_ = Phase::Settings;
    quint32 seed_ = 0;
    ModuleConfig written_;
    int firstWritePauseMs_ = times::FirstWritePauseMs;  // as the windows carry it from one write to the next
    ModuleConfig read_;
    FieldSet readFields_;
    int round_ = 0;
    int retries_ = 0;
};

}  // namespace

int soak(const QStringList &arguments)
{
    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Writes random configurations to simulators on faulty lines and reads them back."));
    options.addHelpOption();
    options.addPositionalArgument(QStringLiteral("soak"), QStringLiteral("soak"));
    options.addOption({QStringLiteral("configs"), QStringLiteral("Configurations (default 100)."), "N", "100"});
    options.addOption({QStringLiteral("lines"), QStringLiteral("Simulators at once (default 8)."), "K", "8"});
    options.addOption({QStringLiteral("seed"), QStringLiteral("First configuration's seed (default 1)."), "S", "1"});
    if (!options.parse(arguments)) {
        std::fprintf(stderr, "%s\n", qPrintable(options.errorText()));
        return 2;
    }
    if (options.isSet(QStringLiteral("help")))
        options.showHelp(0);
    const int configs = std::max(1, options.value("configs").toInt());
    const int lineCount = std::clamp(options.value("lines").toInt(), 1, configs);
    const quint32 seed = options.value("seed").toUInt();

    QElapsedTimer clock;
    clock.start();
    Totals totals;
    QEventLoop loop;
    int running = lineCount;
    std::vector<std::unique_ptr<SoakLine>> lines;
    for (int l = 0; l < lineCount; ++l) {
        QList<quint32> seeds;
        for (int k = l; k < configs; k += lineCount)
            seeds << seed + quint32(k);
        lines.push_back(std::make_unique<SoakLine>(l + 1, faultsOf(l, seed), seeds, totals, [&] {
            if (--running == 0)
                loop.quit();
        }));
    }
    loop.exec();

    std::printf("configurations %d\n", totals.configs);
    std::printf("fields compared %lld\n", static_cast<long long>(totals.fields));
    std::printf("fields lost %lld\n", static_cast<long long>(totals.lost));
    std::printf("retries %lld (%lld sends repeated after a time-out, %lld read-back rounds repeated)\n",
                static_cast<long long>(totals.timeouts + totals.rereads), static_cast<long long>(totals.timeouts),
                static_cast<long long>(totals.rereads));
    std::printf("time %.0f s\n", clock.elapsed() / 1000.0);
    std::printf("lost %lld\n", static_cast<long long>(totals.lost));
    return totals.lost == 0 ? 0 : 1;
}

}  // namespace kx51::bench
