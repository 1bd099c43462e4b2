/*
 * Drives one module from opening its line to a filled report. start() builds the frame link,
 * engine and opener; once the line opens, opened() starts the log and calls the subclass's
 * begin(), which chains plans through run(), runToEnd(), readModule() or readModuleToEnd(). Each
 * plan's continuation waits in then_ until the engine's finished signal reaches onFinished().
 * finish() is the one place that emits finished(): it records the exit code, cancels the engine,
 * closes the line and ends the log, and only its first call has any effect.
 */
#include "cli/module_job.h"

#include "core/exchange/module_read.h"
#include "core/exchange/plans.h"
#include "core/link/line_failure_text.h"
#include "core/protocol/frame_text.h"
#include "core/store/data_folder.h"

#include <QDateTime>
#include <QMetaMethod>

namespace kx51::cli {

ModuleJob::ModuleJob(const QString &port, const LineOptions &options, QObject *parent)
    : QObject(parent), options_(options)
{
    report_.port = port;
}

ModuleJob::~ModuleJob() = default;

QString ModuleJob::namingPort(const QString &message) const
{
    // The windows' texts for a busy or missing port name none: the window
    // shows which one was chosen. Here it may have been chosen for the user,
    // or be one of a fleet known by the names of a --ports-from file.
    if (message.contains(port()))
        return message;
    // A serial port whose name is missing from the message gets the port's name put in front of
    // it.
    if (!onNetwork())
        return QStringLiteral("串口 %1：%2").arg(port(), message);
    // A network line's texts name its server and port: enough unless the
    // user knows the module by another name.
    const bool named = !report_.address.isEmpty();
    // The message is kept unchanged only when the port has no separate name and already mentions
    // the network endpoint; a port named in a --ports-from file always gets its name in front.
    return !named && message.contains(opener_->address().endpoint()) ? message
                                                                      : QStringLiteral("%1：%2").arg(port(), message);
}

bool ModuleJob::onNetwork() const { return opener_ && opener_->address().isNetwork(); }

void ModuleJob::start()
{
    clock_.start();
    link_ = new FrameLink(this);
    // Connected before the engine: the log has a frame before the engine
    // acts on it.
    connect(link_, &FrameLink::frameSent, this, [this](const QByteArray &f) {
        // log_ is created only in opened(), so a frame before then is not logged.
        if (log_)
            log_->sent(f);
    });
    connect(link_, &FrameLink::frameGathered, this, [this](const QByteArray &f) {
        if (log_)
            log_->received(f, engine_->waitsFor(f));
    });
    engine_ = new exchange::Engine(*link_, this);
    // The command line has no connection handshake: every answer is an answer.
    engine_->assumeAnswered();
    connect(engine_, &exchange::Engine::finished, this, &ModuleJob::onFinished);
    connect(engine_, &exchange::Engine::stepDone, this, [this](int index) {
        // The text is only built when something listens; for example, a step index of 2 in a
        // five-step plan gives the phase followed by 3/5.
        if (isSignalConnected(QMetaMethod::fromSignal(&ModuleJob::progress)))
            emit progress(QStringLiteral("%1 %2/%3").arg(phase_).arg(index + 1).arg(plan_.steps.size()));
    });
    opener_ = new LineOpener(*link_, this);
    connect(opener_, &LineOpener::opened, this, &ModuleJob::opened);
    connect(opener_, &LineOpener::failed, this, [this](const LineFailure &failure) {
        finish(ExitPort, namingPort(text::openFailure(failure, opener_->address())));
    });

    const QString where = options_.address.isEmpty() ? port() : options_.address;
    // The address is recorded only when it differs from the port's name, that is, when the port
    // was given a name; namingPort and opened() use its emptiness to tell named ports from the
    // rest.
    if (where != port())
        report_.address = where;
    QString error;
    const std::optional<LineAddress> address = parseLineAddress(where, &error);
    if (!address) {
        // An address that cannot be parsed ends the job inside start(), before any line is opened.
        finish(ExitUsage, error);
        return;
    }
    // A serial port opens (or fails) inside this call; a network line
    // while the event loop runs.
    opener_->open(*address, options_.fast);
}

void ModuleJob::opened()
{
    QString refused;
    // refused is filled when the log folder itself cannot be used, which selects the first note
    // below; otherwise a failure is the file's own and log_->error() gives the reason.
    const QString logPath =
        datedFile(options_.logFolder, port(), QDateTime::currentDateTime(), QStringLiteral(".log"), &refused);
    log_ = std::make_unique<FrameLog>(logPath);
    if (log_->isOpen())
        report_.logPath = logPath;
    else if (!refused.isEmpty())
        report_.notes << QStringLiteral("无法写通信日志 %1：%2").arg(options_.logFolder, refused);
    else
        report_.notes << QStringLiteral("无法写通信日志 %1（%2）").arg(logPath, log_->error());
    const QString where = report_.address.isEmpty() ? port() : QStringLiteral("%1 (%2)").arg(port(), report_.address);
    log_->note(QStringLiteral("kx51ctl %1 on %2%3").arg(options_.command, where,
                                                         options_.fast ? QStringLiteral(" (--fast)") : QString()));
    // begin() only runs once the line is open and log_ exists, so subclasses can rely on both.
    begin();
}

void ModuleJob::interrupt()
{
    // The flag is set first so that the next prepare() answers with an unstarted result instead of
    // sending.
    interrupted_ = true;
    // While the line is still opening there is no run to cancel, so the job ends at once;
    // otherwise a busy engine is cancelled and its result reaches the continuation through
    // onFinished().
    if (opener_ && opener_->isOpening()) {
        opener_->close();
        finish(ExitInterrupted, QStringLiteral("已中断"));
        return;
    }
    if (engine_ && engine_->busy())
        engine_->cancel();
}

bool ModuleJob::prepare(const exchange::Plan &plan, const QString &phase, std::function<void(const Result &)> then)
{
    plan_ = plan;
    phase_ = phase;
    // Progress is reported even for a plan that will not start.
    emit progress(phase);
    if (interrupted_) {
        // The continuation runs at once, inside prepare(), and the caller is told not to start the
        // engine.
        then(exchange::Engine::unstarted(plan));
        return false;
    }
    if (plan.steps.isEmpty()) {
        then(Result());
        return false;
    }
    // Only one continuation is held, so one plan runs at a time.
    then_ = std::move(then);
    return true;
}

void ModuleJob::run(const exchange::Plan &plan, const QString &phase, std::function<void(const Result &)> then)
{
    if (prepare(plan, phase, std::move(then)))
        engine_->start(plan);
}

void ModuleJob::runToEnd(const exchange::Plan &plan, const QString &phase, std::function<void()> then)
{
    run(plan, phase, [this, then = std::move(then)](const Result &r) {
        if (r.outcome == exchange::Engine::Outcome::Done)
            then();
        else
            endFor(r);
    });
}

void ModuleJob::readModule(const FieldSet &fields, const QString &phase,
                           std::function<void(const Result &, const ModuleConfig &)> then)
{
    auto *reading = new exchange::ModuleRead(*engine_, fields, this);
    // The continuation reads the configuration before the reader is scheduled for deletion; when
    // prepare() returns false this runs at once and the reader never starts.
    const auto done = [reading, then = std::move(then)](const Result &r) {
        then(r, reading->config());
        reading->deleteLater();
    };
    if (prepare(reading->plan(), phase, done))
        reading->start();
}

void ModuleJob::readModuleToEnd(const FieldSet &fields, const QString &phase,
                                std::function<void(const ModuleConfig &)> then)
{
    readModule(fields, phase, [this, then = std::move(then)](const Result &r, const ModuleConfig &config) {
        if (r.outcome == exchange::Engine::Outcome::Done)
            then(config);
        else
            endFor(r);
    });
}

void ModuleJob::onFinished(const Result &result)
{
    // A run that did not complete leaves its phase and reason in the log.
    if (log_ && result.outcome != exchange::Engine::Outcome::Done)
        log_->note(QStringLiteral("%1: %2").arg(phase_, failureOf(result).second));
    // then_ is cleared before the call, so a continuation that starts the next plan can set a new
    // then_ without it being wiped afterwards.
    auto then = std::exchange(then_, nullptr);
    if (then)
        then(result);
}

std::pair<int, QString> ModuleJob::failureOf(const Result &r) const
{
    using Outcome = exchange::Engine::Outcome;
    switch (r.outcome) {
    case Outcome::Done: return {ExitOk, {}};
    case Outcome::Cancelled: return {ExitInterrupted, QStringLiteral("已中断")};
    case Outcome::LineLost:
        // When the engine gave no reason for the lost line, a fixed send-failure text stands in.
        return {ExitPort, namingPort(text::lineLost(link_->line()->name(),
                                                    r.lineReason.isEmpty() ? QStringLiteral("发送失败") : r.lineReason))};
    case Outcome::GaveUp:
        // plan_ is the plan last prepared, so its tries count is that of the run that gave up.
        return {ExitSilent,
                QStringLiteral("模块无应答（%1）：请求“%2”发送 %3 次均无正确的返回信息。\n"
                               "请确认串口和连线正确、模块已上电并处于正常工作模式后重试。")
                    .arg(port(), sentFrameText(r.failedRequest.bytes))
                    .arg(plan_.tries)};
    }
    return {ExitOk, {}};
}

void ModuleJob::endFor(const Result &result)
{
    const auto [code, message] = failureOf(result);
    finish(code, message);
}

// A second call changes nothing, so any path may end the job without checking whether it already
// ended.
void ModuleJob::finish(int exitCode, const QString &message)
{
    if (finished_)
        return;
    finished_ = true;
    report_.exitCode = exitCode;
    // An empty message keeps whatever message is already in the report.
    if (!message.isEmpty())
        report_.message = message;
    // Nanoseconds become seconds: 1,500,000,000 ns gives 1.5; a job whose clock never started
    // reports 0.
    report_.seconds = clock_.isValid() ? clock_.nsecsElapsed() / 1e9 : 0;
    if (engine_ && engine_->busy())
        engine_->cancel();
    if (opener_)
        opener_->close();
    // Frames the module sent without a request are only counted in the log, so the count is
    // surfaced here as a note.
    if (log_ && log_->outOfTurnFrames() > 0) {
        report_.notes << QStringLiteral("模块未经请求发来了 %1 帧（%2 字节）：已丢弃，日志中只记其数。"
                                        "可能有另一台设备或程序在这条线路上发送。")
                             .arg(log_->outOfTurnFrames())
                             .arg(log_->outOfTurnBytes());
    }
    if (log_)
        log_->end(QStringLiteral("end: %1%2").arg(statusWord(exitCode),
                                                  message.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(message)));
    emit finished();
}

}  // namespace kx51::cli
