#include "bench_runs.h"

#include "core/exchange/plans.h"
#include "core/protocol/frame.h"
#include "gui/sheet/sheet.h"
#include "gui/sheet/sheet_page.h"
#include "gui/shell/main_window.h"
#include "gui/shell/port_window.h"
#include "support/random_config.h"
#include "support/ser2net_process.h"
#include "support/sheet_compare.h"
#include "support/sim_process.h"
#include "support/tool_session.h"

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace kx51::bench {

using test::LoggedFrame;
using test::SimProcess;
using test::ToolSession;

namespace {

// Line time of every byte that crossed the line after `from` ms.
double lineSeconds(const SimProcess &sim, qint64 from)
{
    qint64 bytes = 0;
    for (const LoggedFrame &f : sim.log()) {
        if (f.ms >= from)
            bytes += f.bytes.size();
    }
    return double(bytes) * BitsPerByte / LineBaud;
}

qint64 lastLogged(const SimProcess &sim)
{
    const QList<LoggedFrame> log = sim.log();
    return log.isEmpty() ? 0 : log.last().ms + 1;
}

// When request n (counted from 0) arrived; -1 before it has.
qint64 requestArrival(const SimProcess &sim, qsizetype n)
{
    for (const LoggedFrame &f : sim.log()) {
        if (f.fromTool && n-- == 0)
            return f.ms;
    }
    return -1;
}

// A full sheet, every field touched; run k writes texts of its own.
void fillWholeSheet(ToolSession &tool, int k)
{
    SheetPage &page = tool.sheet();
    page.Text27->setText("5");
    page.Text28->setText("60");
    page.Text30->setText("1.0");
    page.Text31->setText("30");
    for (int i = 0; i < ChannelCount; ++i)
        page.alarmTexts[i]->setText(QStringLiteral("报警信息%1").arg(k * 12 + i));
    for (QLineEdit *t : page.thresholds)
        t->setText("2.5");
    for (QWidget *w : tool.main().sheet()->markedControls())
        mark(w);
}

// 500 ms before a fully marked sheet's first step on the first run, then
// the interval the last step of the previous run set; then its schedule.
constexpr double WriteScheduleSeconds = 6.85;
double writeLead(int run) { return run == 0 ? 0.5 : 0.2; }
constexpr int WriteFrames = 29;

}  // namespace

namespace {

// Per exchange of the query after its bytes: at the module's pace, the
// 100 ms quiet time and the 5 ms step; at the fast pace, the step alone.
constexpr int QueryExchanges = 29;
constexpr double PacedStepSeconds = 0.105;
constexpr double FastStepSeconds = 0.005;

// "查  询" repeated on the module at `port` (a terminal or an address); each
// run is checked against the module's state. fast: connected with "快速"
// ticked. Each run's floor is the bytes the module's log shows on the line
// plus `stepSeconds` per exchange.
QList<Run> timedQueries(SimProcess &sim, const QString &port, int runs, bool fast, double stepSeconds)
{
    ToolSession tool(port, false);
    QList<Run> out;
    tool.app.form1()->FastPaceCheck->setChecked(fast);
    if (!tool.connectToModule(15000)) {
        out.append({0, 0, false, "no connection to the simulator"});
        return out;
    }
    test::pause(200);
    for (int k = 0; k < runs; ++k) {
        const qint64 from = lastLogged(sim);
        QElapsedTimer clock;
        clock.start();
        const bool ended = tool.runSequence("Command16", 30000);
        Run run;
        run.seconds = clock.nsecsElapsed() / 1e9;
        run.floor = lineSeconds(sim, from) + QueryExchanges * stepSeconds;
        const QStringList wrong = test::sheetDifferences(tool.sheet(), test::configOfState(sim.state()));
        run.valid = ended && wrong.isEmpty() && tool.boxes.unexpected.isEmpty();
        if (!run.valid)
            run.note = ended ? wrong.join("; ") + tool.boxes.unexpected.join("; ") : "did not end";
        out << run;
        test::pause(200);
    }
    return out;
}

double medianSeconds(const QList<Run> &runs)
{
    QList<double> s;
    for (const Run &r : runs)
        s << r.seconds;
    std::sort(s.begin(), s.end());
    return s.isEmpty() ? 0 : s[s.size() / 2];
}

}  // namespace

QList<Run> queryRuns(int runs)
{
    SimProcess sim;
    return timedQueries(sim, sim.path(), runs, false, PacedStepSeconds);
}

QList<Run> queryOverTcpRuns(int runs)
{
    SimProcess sim({"--listen", "tcp://127.0.0.1:0"});
    report("query --transport tcp, the module's pace, against the serial line's floor",
           timedQueries(sim, sim.path(), runs, false, PacedStepSeconds));
    return timedQueries(sim, sim.path() + "?pace=fast", runs, false, FastStepSeconds);
}

QList<Run> queryOverRfc2217Runs(int runs)
{
    SimProcess direct;
    const QList<Run> overTerminal = timedQueries(direct, direct.path(), runs, true, FastStepSeconds);
    report("query over the terminal at the fast pace", overTerminal);
    const double reference = medianSeconds(overTerminal);

    // ser2net passes bytes on once the line has been quiet for two
    // characters, or after 20 ms (its chardelay); without it, each byte
    // as it comes, which shows what the tool's own path costs.
    const auto through = [&](const QStringList &options) {
        SimProcess behind;
        test::Ser2netProcess server(behind.path(), options);
        if (!server.isReady())
            return QList<Run>{{0, 0, false, server.error()}};
        QList<Run> out = timedQueries(behind, server.rfc2217Address() + "?pace=fast", runs, false, FastStepSeconds);
        for (Run &r : out)
            r.floor = reference;
        return out;
    };
    report("query --transport rfc2217 at the fast pace, ser2net without chardelay", through({"chardelay: false"}));
    return through({});
}

namespace {

// "设  置" on a fully marked sheet, repeated; with readBack, the box
// "写入后回读校验" ticked, so every run also reads every setting back.
QList<Run> timedWrites(int runs, bool readBack)
{
    SimProcess sim({"--blank"});
    ToolSession tool(sim.path(), false);
    QList<Run> out;
    if (!tool.connectToModule()) {
        out.append({0, 0, false, "no connection to the simulator"});
        return out;
    }
    tool.sheet().ReadBackCheck->setChecked(readBack);
    // Every field was sent, so every query is asked again.
    const int readBackSteps = readBack ? int(exchange::readBackPlan(FieldSet::settings()).steps.size()) : 0;
    for (int k = 0; k < runs; ++k) {
        fillWholeSheet(tool, k);
        const qsizetype before = sim.requests().size();
        QElapsedTimer clock;
        clock.start();
        const bool ended = tool.runSequence("Command17", readBack ? 40000 : 20000);
        Run run;
        run.seconds = clock.nsecsElapsed() / 1e9;
        run.floor = writeLead(k) + WriteScheduleSeconds;
        test::pause(300);
        const qsizetype frames = sim.requests().size() - before;
        if (readBack) {
            // The write's schedule, then the read-back as a query: its bytes
            // on the line and, per exchange, the quiet time and the step.
            const qint64 readBackFrom = requestArrival(sim, before + WriteFrames);
            run.floor += lineSeconds(sim, readBackFrom) + readBackSteps * 0.105;
        }
        const FieldSet red = tool.main().sheet()->markedFields();
        run.valid = ended && frames == WriteFrames + readBackSteps && red.isEmpty() && tool.boxes.unexpected.isEmpty();
        if (!run.valid)
            run.note = QStringLiteral("%1 frames sent, %2 fields red %3").arg(frames).arg(red.size()).arg(tool.boxes.unexpected.join("; "));
        out << run;
    }
    return out;
}

}  // namespace

QList<Run> writeRuns(int runs) { return timedWrites(runs, false); }

QList<Run> writeVerifiedRuns(int runs) { return timedWrites(runs, true); }

bool report(const QString &what, const QList<Run> &runs)
{
    bool valid = true;
    QList<double> ratios;
    for (int k = 0; k < runs.size(); ++k) {
        const Run &r = runs[k];
        const double ratio = r.floor > 0 ? r.seconds / r.floor : 0;
        std::printf("%s run %d: %.3f s, floor %.3f s, %.4f%s%s\n", qPrintable(what), k + 1, r.seconds, r.floor, ratio,
                    r.valid ? "" : "  INVALID: ", qPrintable(r.note));
        valid = valid && r.valid;
        ratios << ratio;
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios.isEmpty() ? 0 : ratios[ratios.size() / 2];
    std::printf("ratio %.4f\n", median);
    std::fflush(stdout);
    return valid;
}

}  // namespace kx51::bench
