/*
 * Writes to a module only those fields that the file gives and whose values differ from what the
 * module holds. The job runs begin, then planWrite (read, compare, check), then saveBackupThen
 * (the backup on a pool thread), then runPlans (the settings plan, then the phone plan), then
 * verify (read back what was sent), and finally conclude (the result table or JSON, and the exit
 * code). A dry run stops at showDryRun after planning. current_, values_, changed_, sent_,
 * verified_ and mismatched_ carry the state from one step to the next.
 */
#include "cli/write_job.h"

#include "cli/config_view.h"
#include "core/store/backups.h"
#include "core/store/data_folder.h"
#include "cli/terminal_text.h"
#include "cli/text_table.h"
#include "core/model/checks.h"
#include "core/config/read_back.h"
#include "core/exchange/plans.h"
#include "core/protocol/frame_text.h"

#include <QDateTime>
#include <QJsonArray>
#include <QThreadPool>
#include <mutex>

namespace kx51::cli {

namespace {

QString hexOf(const QByteArray &frame) { return QString::fromLatin1(frame.toHex(' ').toUpper()); }

// The pool is created on first use and sized only once, even when called from several threads. All
// jobs share it, so at most BackupWriters backups are written at the same time.
QThreadPool &backupWriters()
{
    static QThreadPool pool;
    static std::once_flag sized;
    std::call_once(sized, [] { pool.setMaxThreadCount(BackupWriters); });
    return pool;
}

}  // namespace

WriteJob::WriteJob(const QString &port, const LineOptions &options, const WriteRequest &request)
    : ModuleJob(port, options), request_(request)
{
    Q_ASSERT(request_.backups);  // one record for all the modules of a command
}

void WriteJob::begin()
{
    readModuleToEnd(request_.readFields, QStringLiteral("读取"), [this](const ModuleConfig &current) { planWrite(current); });
}

void WriteJob::planWrite(const ModuleConfig &current)
{
    current_ = current;
    values_ = current;
    // Only fields that are both present in the file and read from the module take part, so with
    // --no-phones the file's phone numbers are ignored.
    const FieldSet given = request_.file.present & request_.readFields;
    copyFields(values_, request_.file.config, given);
    // values_ is the module's configuration with the file's given fields laid over it, so diff
    // yields exactly the given fields whose values would change.
    changed_ = diff(current_, values_) & given;
    // The counters start at zero so the report carries them even when nothing is written; a dry
    // run leaves unsent unset.
    report_.written = 0;
    if (!request_.dryRun)
        report_.unsent = 0;
    if (changed_.isEmpty()) {
        if (request_.verify && !request_.dryRun)
            report_.verified = report_.mismatched = 0;
        report_.text = QStringLiteral("模块与文件一致，无需写入（比较了 %1 项）。\n").arg(given.size());
        finish(ExitOk);
        return;
    }
    // A module may hold values the sheet refuses; a file copied from it may
    // too, and they are fine as long as they need no writing.
    const QList<Problem> problems = checkFields(values_, changed_, Range::Writable);
    if (!problems.isEmpty()) {
        QStringList lines;
        for (const Problem &p : problems)
            lines << QStringLiteral("  %1（%2）：%3").arg(fieldName(p.field), jsonPath(p.field), p.text);
        finish(ExitUsage, QStringLiteral("文件中的以下参数不能写入模块，没有写入任何参数：\n") + lines.join('\n'));
        return;
    }
    QList<exchange::Plan> plans;
    // Settings are written before phone numbers, and each plan carries only its own share of the
    // changed fields.
    if (changed_.intersects(FieldSet::settings()))
        plans << exchange::writePlan(values_, changed_ & FieldSet::settings());
    if (changed_.intersects(FieldSet::phones()))
        plans << exchange::phoneWritePlan(values_.phones, changed_ & FieldSet::phones());
    if (request_.dryRun) {
        showDryRun(plans);
        return;
    }
    saveBackupThen([this, plans] { runPlans(plans); });
}

void WriteJob::saveBackupThen(std::function<void()> then)
{
    // On a thread of the pool: a backup is synced to disk before anything
    // is written, which takes milliseconds, and a thousand modules' syncs
    // in the event loop would hold every line up for seconds. The job waits
    // for it (it has not finished, so it is still there for the answer).
    backupWriters().start([this, then = std::move(then), backups = request_.backups, current = current_,
                           fields = request_.readFields, port = port()] {
        QString error;
        const auto path = backups->save(current, fields, port, error);
        // The queued call brings the result back to the job's own thread before report_ or finish
        // are touched.
        QMetaObject::invokeMethod(this, [this, then, path, error] {
            if (!path) {
                finish(ExitUsage, QStringLiteral("无法保存备份到 %1：%2。没有写入任何参数。").arg(backupFolder(), error));
                return;
            }
            report_.json["backup"] = *path;
            report_.text = QStringLiteral("写入前的配置已备份到 %1\n").arg(*path);
            then();
        }, Qt::QueuedConnection);
    });
}

void WriteJob::showDryRun(const QList<exchange::Plan> &plans)
{
    QString text;
    QJsonArray frames;
    int n = 0;
    for (const exchange::Plan &plan : plans) {
        for (const exchange::Step &step : plan.steps) {
            // Only steps whose request decodes as a set frame are listed and numbered.
            const auto decoded = decodeSetFrame(step.request.bytes);
            if (!decoded)
                continue;
            ++n;
            text += QStringLiteral("%1. %2\n   %3\n").arg(n).arg(decoded->subject, hexOf(step.request.bytes));
            QJsonArray values;
            for (FieldId f : decoded->fields.list()) {
                // A frame may carry fields that are not changing. Such a field is listed with its
                // value but without a former one, and "changes" is false for it.
                const bool changes = changed_.contains(f);
                text += QStringLiteral("   %1 = %2%3\n")
                            .arg(fieldName(f), terminalText(valueText(decoded->values, f)),
                                 changes ? QStringLiteral("（原为 %1）").arg(terminalText(valueText(current_, f))) : QString());
                QJsonObject v = fieldJson(f);
                v["value"] = valueText(decoded->values, f);
                v["changes"] = changes;
                values.append(v);
            }
            frames.append(QJsonObject{{"command", decoded->command},
                                      {"subject", decoded->subject},
                                      {"hex", QString::fromLatin1(step.request.bytes.toHex().toUpper())},
                                      {"fields", values}});
        }
    }
    report_.text = QStringLiteral("将按顺序发送以下 %1 帧（试运行，没有发送任何设置帧）：\n").arg(n) + text;
    report_.json = {{"dryRun", true}, {"frames", frames}, {"changes", diffJson(current_, values_, changed_)}};
    finish(ExitOk);
}

void WriteJob::runPlans(QList<exchange::Plan> plans)
{
    if (plans.isEmpty()) {
        verify();
        return;
    }
    const exchange::Plan plan = plans.takeFirst();
    const QString phase = plan.pace == exchange::Pace::PhoneBook ? QStringLiteral("写入号码") : QStringLiteral("写入");
    run(plan, phase, [this, plans](const Result &r) {
        // Changed fields that a plan reports as sent are counted even when that plan failed, so
        // "written" reflects partial progress.
        sent_.insert(r.sent & changed_);
        report_.written = sent_.size();
        if (r.outcome != exchange::Engine::Outcome::Done) {
            const auto [code, message] = failureOf(r);
            conclude(code, message);
            return;
        }
        runPlans(plans);
    });
}

void WriteJob::verify()
{
    if (!request_.verify) {
        conclude(ExitOk);
        return;
    }
    // Only the fields that were actually sent are read back.
    readModule(sent_, QStringLiteral("校验"), [this](const Result &r, const ModuleConfig &readBack) {
        if (r.outcome != exchange::Engine::Outcome::Done) {
            const auto [code, message] = failureOf(r);
            conclude(code, QStringLiteral("写入后读回校验没有完成：") + message);
            return;
        }
        readBack_ = readBack;
        // A read-back that ran to its end has had an answer for every field it asked for.
        mismatched_ = unconfirmed(values_, readBack, sent_, sent_);
        verified_ = sent_ - mismatched_;
        report_.verified = verified_.size();
        report_.mismatched = mismatched_.size();
        if (mismatched_.isEmpty())
            conclude(ExitOk);
        else
            conclude(ExitMismatch, QStringLiteral("有 %1 项写入后读回的值与文件不同。").arg(mismatched_.size()));
    });
}

void WriteJob::conclude(int exitCode, const QString &message)
{
    const FieldSet unsent = changed_ - sent_;
    report_.unsent = unsent.size();
    // A run that went to its end without sending a field (a value its
    // request could not carry) has not done what was asked.
    QString why = message;
    // Only an otherwise clean run becomes ExitUnsent; an earlier failure keeps its own code and
    // message. For example, 5 changed and 3 sent with a clean verify gives ExitUnsent reporting 2
    // fields.
    if (exitCode == ExitOk && !unsent.isEmpty()) {
        exitCode = ExitUnsent;
        why = QStringLiteral("有 %1 项没有发送到模块（见结果表中的“未写入”）。").arg(unsent.size());
    }
    TextTable table({QStringLiteral("通道"), QStringLiteral("参数"), QStringLiteral("原值"), QStringLiteral("新值"),
                     QStringLiteral("结果")});
    QJsonArray fields;
    for (FieldId f : changed_.list()) {
        QString status, shown;
        // The checks go verified, then mismatch, then written, then unsent, so each field gets
        // exactly one status; with --no-verify every sent field stays "written".
        if (verified_.contains(f)) {
            status = "verified", shown = QStringLiteral("已校验");
        } else if (mismatched_.contains(f)) {
            status = "mismatch", shown = QStringLiteral("校验不符（读回 %1）").arg(valueText(readBack_, f));
        } else if (sent_.contains(f)) {
            status = "written", shown = QStringLiteral("已写入，未校验");
        } else {
            status = "unsent", shown = QStringLiteral("未写入");
        }
        // Only the form that will be printed: a fleet holds every module's
        // result until the end, and the other form would double it.
        if (!request_.json) {
            const FieldLabel label = fieldLabel(f);
            table.addRow({label.channel.isEmpty() ? QStringLiteral("-") : label.channel, label.field,
                          valueText(current_, f), valueText(values_, f), shown});
            continue;
        }
        QJsonObject o = fieldJson(f);
        o["module"] = valueText(current_, f);
        o["file"] = valueText(values_, f);
        o["status"] = status;
        if (mismatched_.contains(f))
            o["readBack"] = valueText(readBack_, f);
        fields.append(o);
    }
    if (request_.json) {
        // The backup path set in saveBackupThen stays in report_.json alongside the fields.
        report_.json["fields"] = fields;
        finish(exitCode, why);
        return;
    }
    // The table follows the backup line that saveBackupThen already put in report_.text.
    report_.text += table.render();
    report_.text += QStringLiteral("共 %1 项不同：写入 %2 项，校验通过 %3 项，校验不符 %4 项，未写入 %5 项。\n")
                        .arg(changed_.size())
                        .arg(sent_.size())
                        .arg(verified_.size())
                        .arg(mismatched_.size())
                        .arg(unsent.size());
    finish(exitCode, why);
}

}  // namespace kx51::cli
