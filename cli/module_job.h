// The work of one command on one module: its own line (serial, or to a
// serial device server on the network), frame link, exchange engine and
// log. Jobs of several ports run side by side on the
// one event loop; none waits for another.
//
// A job runs plans one after the other through run(); each plan's result
// comes back to the continuation given. A job ends with finish(), which
// fills its report and closes the port.
#pragma once

#include "cli/exit_codes.h"
#include "cli/frame_log.h"
#include "core/exchange/engine.h"
#include "core/link/line_opener.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <functional>
#include <memory>

namespace kx51::cli {

struct LineOptions {
    QString address;    // the device path or network address; the port's name when empty
    bool fast = false;  // the fast pace: an answer taken at its last byte, the next request 5 ms later
    QString logFolder;
    QString command;    // for the log: "write settings.json"
};

struct ModuleReport {
    QString port;                 // as the user calls it: a name from --ports-from, else the address
    QString address;              // where it is, when it has a name
    int exitCode = ExitOk;
    QString message;              // why it did not succeed, or what to know
    QString text;                 // the result for the terminal
    QJsonObject json;             // the result for --json
    bool jsonIsDocument = false;  // the result is a configuration file (read)
    int written = -1;             // fields written; -1 for a command that writes none
    int verified = -1;
    int mismatched = -1;          // fields that read back differently
    int unsent = -1;              // fields it meant to write and did not send
    double seconds = 0;
    QString logPath;
    QStringList notes;            // worth telling, not part of the result
};

class ModuleJob : public QObject {
    Q_OBJECT
public:
    ModuleJob(const QString &port, const LineOptions &options, QObject *parent = nullptr);
    ~ModuleJob() override;

    // Opens the port and begins; the job may end inside this call. A
    // network line opens while the event loop runs.
    void start();
    // Stops after the frame in flight; the job ends as interrupted.
    void interrupt();

    bool isFinished() const { return finished_; }
    const ModuleReport &report() const { return report_; }

signals:
    void progress(const QString &text);
    void finished();

protected:
    using Result = exchange::Engine::Result;

    virtual void begin() = 0;

    // Runs the plan and hands its result to `then`, whatever the outcome.
    // After an interrupt nothing more is sent: the result is Cancelled
    // with every field of the plan not sent.
    void run(const exchange::Plan &plan, const QString &phase, std::function<void(const Result &)> then);
    // The same, but a run that did not complete ends the job (module
    // silent, port lost, interrupted) and `then` is not called.
    void runToEnd(const exchange::Plan &plan, const QString &phase, std::function<void()> then);
    // Reads the fields from the module (exchange::ModuleRead); `then` gets
    // the run's result and the fields read, every other field at its
    // factory value.
    void readModule(const FieldSet &fields, const QString &phase,
                    std::function<void(const Result &, const ModuleConfig &)> then);
    // The same, but a read that does not complete ends the job.
    void readModuleToEnd(const FieldSet &fields, const QString &phase, std::function<void(const ModuleConfig &)> then);
    // Ends the job for a run that did not complete.
    void endFor(const Result &result);
    // The exit code and message for a run that did not complete.
    std::pair<int, QString> failureOf(const Result &result) const;

    void finish(int exitCode, const QString &message = {});

    exchange::Engine &engine() { return *engine_; }
    QString port() const { return report_.port; }
    // The message, beginning with the port's name unless it names it already.
    QString namingPort(const QString &message) const;
    bool wasInterrupted() const { return interrupted_; }

    ModuleReport report_;

private:
    // Before a run: names it and keeps `then` for its end. After an
    // interrupt, or for a plan without a step, `then` has its result at
    // once and false says that nothing is to start.
    bool prepare(const exchange::Plan &plan, const QString &phase, std::function<void(const Result &)> then);
    void onFinished(const Result &result);
    void opened();
    bool onNetwork() const;

    LineOptions options_;
    FrameLink *link_ = nullptr;
    LineOpener *opener_ = nullptr;
    exchange::Engine *engine_ = nullptr;
    std::unique_ptr<FrameLog> log_;
    std::function<void(const Result &)> then_;
    exchange::Plan plan_;
    QString phase_;
    QElapsedTimer clock_;
    bool interrupted_ = false;
    bool finished_ = false;
};

}  // namespace kx51::cli
