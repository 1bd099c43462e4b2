#include "cli/module_job.h"

#include "core/store/data_folder.h"
#include "core/config/from_answers.h"
#include "core/exchange/plans.h"
#include "core/link/network_text.h"
#include "core/link/open_failure_text.h"
#include "core/protocol/frame_text.h"

#include <QDateTime>

namespace kx51::cli {

namespace {
// With --fast a whole answer is taken at its last byte; a frame cut short
// still ends after this much quiet. Shorter would cut answers that arrive in
// chunks: a USB adapter passes bytes on every 16 ms, and a busy machine
// wakes a process late (29 ms seen with every core loaded).
constexpr int FastQuietMs = 40;
}  // namespace

ModuleJob::ModuleJob(const QString &port, const LineOptions &options, QObject *parent)
    : QObject(parent), options_(options)
{
    report_.port = port;
}

ModuleJob::~ModuleJob() = default;

void ModuleJob::start()
{
    clock_.start();
    link_ = new FrameLink(nullptr, this);
    // Connected before the engine: the log has a frame before the engine
    // acts on it, and the reason of a loss is known before the run ends.
    connect(link_, &FrameLink::frameSent, this, [this](const QByteArray &f) {
        if (log_)
            log_->frame(true, f);
    });
    connect(link_, &FrameLink::frameGathered, this, [this](const QByteArray &f) {
        if (log_)
            log_->frame(false, f);
    });
    connect(link_, &FrameLink::lost, this, [this](const QString &reason) { lostReason_ = reason; });
    engine_ = new exchange::Engine(*link_, nullptr, this);
    // The command line has no connection handshake: every answer is an answer.
    engine_->ConnFlag = 1;
    if (options_.fast) {
        link_->setQuietMs(FastQuietMs);
        link_->setLengthAware(true);
    }
    connect(engine_, &exchange::Engine::finished, this, &ModuleJob::onFinished);
    connect(engine_, &exchange::Engine::stepDone, this, [this](int index) {
        emit progress(QStringLiteral("%1 %2/%3").arg(phase_).arg(index + 1).arg(plan_.steps.size()));
    });

    const QString where = options_.address.isEmpty() ? port() : options_.address;
    if (where != port())
        report_.address = where;
    QString error;
    const std::optional<LineAddress> address = parseLineAddress(where, &error);
    if (!address) {
        finish(ExitUsage, error);
        return;
    }
    if (address->isNetwork()) {
        startNetwork(*address);
        return;
    }
    const OpenResult opened = link_->port()->open(where);
    if (!opened.ok()) {
        finish(ExitPort, text::openFailure(opened, where));
        return;
    }
    this->opened();
}

void ModuleJob::startNetwork(const LineAddress &address)
{
    network_ = new NetworkLine(this);
    link_->setLine(network_);
    // A server passes bytes on by its own timers and a network adds jitter:
    // an answer ends at its last byte, and the quiet time (the address's,
    // --fast or not) only ends a frame that arrives cut.
    link_->setLengthAware(true);
    link_->setQuietMs(address.quietMs);
    connect(network_, &NetworkLine::opened, this, &ModuleJob::opened);
    connect(network_, &NetworkLine::openFailed, this,
            [this, address](const NetworkOpenResult &r) { finish(ExitPort, text::networkOpenFailure(r, address)); });
    network_->open(address);
}

void ModuleJob::opened()
{
    const QString logPath =
        datedFile(options_.logFolder, port(), QDateTime::currentDateTime(), QStringLiteral(".log"));
    log_ = std::make_unique<FrameLog>(logPath);
    if (log_->isOpen())
        report_.logPath = logPath;
    else
        report_.notes << QStringLiteral("无法写通信日志 %1：%2").arg(logPath, log_->error());
    const QString where = report_.address.isEmpty() ? port() : QStringLiteral("%1 (%2)").arg(port(), report_.address);
    log_->note(QStringLiteral("kx51ctl %1 on %2%3").arg(options_.command, where,
                                                         options_.fast ? QStringLiteral(" (--fast)") : QString()));
    begin();
}

void ModuleJob::interrupt()
{
    interrupted_ = true;
    if (network_ && network_->isOpening()) {
        network_->close();
        finish(ExitInterrupted, QStringLiteral("已中断"));
        return;
    }
    if (engine_ && engine_->busy())
        engine_->cancel();
}

void ModuleJob::run(const exchange::Plan &plan, const QString &phase, std::function<void(const Result &)> then)
{
    plan_ = plan;
    phase_ = phase;
    emit progress(phase);
    if (interrupted_ || plan.steps.isEmpty()) {
        Result r;
        r.outcome = interrupted_ ? exchange::Engine::Outcome::Cancelled : exchange::Engine::Outcome::Done;
        for (const exchange::Step &s : plan.steps) {
            if (!s.request.isEmpty())
                r.notSent.insert(s.fields);
        }
        r.failedStep = interrupted_ ? 0 : -1;
        then(r);
        return;
    }
    then_ = std::move(then);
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
    auto config = std::make_shared<ModuleConfig>(factoryConfig());
    const auto applying = connect(engine_, &exchange::Engine::answered, this,
                                  [config](const QByteArray &answer) { applyAnswer(*config, answer); });
    run(exchange::readBackPlan(fields), phase, [this, applying, config, then = std::move(then)](const Result &r) {
        disconnect(applying);
        then(r, *config);
    });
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
    if (log_ && result.outcome != exchange::Engine::Outcome::Done)
        log_->note(QStringLiteral("%1: %2").arg(phase_, failureOf(result).second));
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
        return {ExitPort, text::lineLost(link_->line()->name(), lostReason_.isEmpty() ? QStringLiteral("发送失败") : lostReason_)};
    case Outcome::GaveUp: {
        const QByteArray request =
            r.failedStep >= 0 && r.failedStep < plan_.steps.size() ? plan_.steps[r.failedStep].request : QByteArray();
        return {ExitSilent,
                QStringLiteral("模块无应答：请求 %1 发送 %2 次均无正确的返回信息。\n"
                               "请确认串口和连线正确、模块已上电并处于正常工作模式后重试。")
                    .arg(requestName(request))
                    .arg(plan_.tries)};
    }
    }
    return {ExitOk, {}};
}

void ModuleJob::endFor(const Result &result)
{
    const auto [code, message] = failureOf(result);
    finish(code, message);
}

void ModuleJob::finish(int exitCode, const QString &message)
{
    if (finished_)
        return;
    finished_ = true;
    report_.exitCode = exitCode;
    if (!message.isEmpty())
        report_.message = message;
    report_.seconds = clock_.isValid() ? clock_.nsecsElapsed() / 1e9 : 0;
    if (engine_ && engine_->busy())
        engine_->cancel();
    if (link_)
        link_->line()->close();
    if (log_)
        log_->note(QStringLiteral("end: %1%2").arg(statusWord(exitCode),
                                                   message.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(message)));
    emit finished();
}

}  // namespace kx51::cli
