/*
 * Implements the service commands. Each one is a list of exchange plans that a ServiceJob runs in
 * order on every chosen module, gathering every answer into ModuleFacts and passing them to a
 * command-specific Render once the last plan is done. Commands that need input (the relay
 * arguments, the new password, the factory-reset confirmation) check it or ask for it before
 * runService is called, so nothing is sent when the input is missing or refused. passwordProblem
 * holds the rule for an acceptable password.
 */
#include "cli/service_commands.h"

#include "cli/module_command.h"
#include "cli/terminal_input.h"
#include "cli/terminal_text.h"
#include "cli/text_table.h"
#include "core/config/from_answers.h"
#include "core/exchange/plans.h"
#include "core/protocol/codec.h"

#include <QJsonArray>
#include <unistd.h>

namespace kx51::cli {

namespace {

using Render = std::function<void(const ModuleFacts &, ModuleReport &)>;

// Runs its plans in turn, keeping every fact the module answers.
class ServiceJob : public ModuleJob {
public:
    ServiceJob(const QString &port, const LineOptions &options, QList<exchange::Plan> plans, Render render)
        : ModuleJob(port, options), plans_(std::move(plans)), render_(std::move(render))
    {
    }

private:
    void begin() override
    {
        // The connection is made before the first plan starts, so no answer is missed; applyFact
        // folds each answer into facts_ for the render.
        connect(&engine(), &exchange::Engine::answered, this, [this](const codec::Answer &a) { applyFact(facts_, a); });
        next();
    }

    void next()
    {
        // plans_ is consumed from the front. Once it is empty, the report is rendered from every
        // fact gathered over all the plans, and the job ends with ExitOk.
        if (plans_.isEmpty()) {
            render_(facts_, report_);
            finish(ExitOk);
            return;
        }
        // The next plan starts only from this plan's completion callback, so the plans run one
        // after another.
        runToEnd(plans_.takeFirst(), QStringLiteral("发送"), [this] { next(); });
    }

    QList<exchange::Plan> plans_;
    Render render_;
    ModuleFacts facts_;
};

int runService(const Invocation &inv, Context &context, const QList<exchange::Plan> &plans, const Render &render)
{
    return runOnModules(inv, context, [&](const QString &port, const LineOptions &options, bool) {
        return new ServiceJob(port, options, plans, render);
    });
}

// levelTexts is indexed 0 for high and 1 for low.
QString levelText(bool high) { return levelTexts()[high ? 0 : 1]; }

// Asks on the terminal (or reads stdin) for the new password; empty when
// none was given, with the exit code in `exitCode`.
QString typedPassword(Context &context, int &exitCode)
{
    // The prompts and the second entry happen only on a terminal; from a pipe, one line is read
    // and accepted as soon as it passes passwordProblem.
    const bool terminal = isTerminal(STDIN_FILENO);
    if (terminal)
        context.console.prompt(QStringLiteral("新密码（两个汉字或字符）："));
    const TypedLine first = readTypedLine(true);
    if (first.end == TypedLine::Interrupted) {
        exitCode = ExitInterrupted;
        return {};
    }
    if (first.end == TypedLine::EndOfInput) {
        context.console.error(QStringLiteral("没有读到密码：请在终端输入，或从标准输入给出一行。"));
        exitCode = ExitUsage;
        return {};
    }
    // An empty line fails the length check here, so an empty return from this function always
    // means failure, and runPasswordSet relies on that.
    if (const QString problem = passwordProblem(first.text); !problem.isEmpty()) {
        context.console.error(problem);
        exitCode = ExitUsage;
        return {};
    }
    if (terminal) {
        context.console.prompt(QStringLiteral("再输入一次："));
        const TypedLine again = readTypedLine(true);
        if (again.end == TypedLine::Interrupted) {
            exitCode = ExitInterrupted;
            return {};
        }
        // End of input on the second read gives empty text, which never equals a valid first
        // entry, so that case is refused here as well.
        if (again.text != first.text) {
            context.console.error(QStringLiteral("两次输入的密码不一致，没有设置密码。"));
            exitCode = ExitUsage;
            return {};
        }
    }
    return first.text;
}

}  // namespace

QString passwordProblem(const QString &password)
{
    // The count is in UTF-16 units. A character outside the BMP would take two units, so
    // surrogates are refused outright rather than miscounted.
    for (QChar c : password) {
        if (c.isSurrogate() || c.category() == QChar::Other_Control)
            return QStringLiteral("密码只能由汉字或普通字符组成。");
    }
    if (password.size() < PasswordChars)
        return QStringLiteral("密码长度不足，请输入两位密码！");
    if (password.size() > PasswordChars)
        return QStringLiteral("密码应为两个汉字或字符。");
    return {};
}

int runVersion(const Invocation &inv, Context &context)
{
    return runService(inv, context, {exchange::askPlan(Cmd::SoftVer)},
                      [](const ModuleFacts &facts, ModuleReport &r) {
                          r.text = QStringLiteral("版本号：%1\n").arg(terminalText(facts.firmware));
                          r.json = {{"firmware", facts.firmware}};
                      });
}

int runInputs(const Invocation &inv, Context &context)
{
    const QList<exchange::Plan> plans{exchange::askPlan(Cmd::IORead),
                                      exchange::askPlan(Cmd::ADRead)};
    return runService(inv, context, plans, [](const ModuleFacts &facts, ModuleReport &r) {
        TextTable table({QStringLiteral("输入"), QStringLiteral("值")});
        QJsonArray digital, analog;
        // Four inputs of each kind are shown. Analog values are held in tenths of a volt, so 123
        // goes into the JSON as 12.3.
        for (int k = 0; k < 4; ++k) {
            table.addRow({QStringLiteral("开关量%1").arg(k + 1), levelText(facts.digitalInputs[k])});
            digital.append(facts.digitalInputs[k]);
        }
        for (int k = 0; k < 4; ++k) {
            table.addRow({QStringLiteral("模拟量%1").arg(k + 1), tenthsText(facts.analogInputs[k]) + QLatin1Char('V')});
            analog.append(facts.analogInputs[k] / 10.0);
        }
        r.text = table.render();
        r.json = {{"digital", digital}, {"analog", analog}};
    });
}

int runRelay(const Invocation &inv, Context &context)
{
    bool ok = false;
    const int relay = inv.arguments.value(0).toInt(&ok);
    const QString action = inv.arguments.value(1);
    // The relay number must parse as an integer from 1 to 3, and the action must be exactly "on"
    // or "off". Anything else, such as "relay 4 on" or "relay 2 ON", exits with ExitUsage before
    // any module is run.
    if (!ok || relay < 1 || relay > 3 || (action != QLatin1String("on") && action != QLatin1String("off"))) {
        context.console.error(QStringLiteral("用法：kx51ctl relay N on|off，N 为继电器 1 到 3"));
        return ExitUsage;
    }
    const bool on = action == QLatin1String("on");
    // The module sends nothing back for this command, so the report is built from the captured
    // arguments alone.
    return runService(inv, context, {exchange::relayPlan(relay, on)}, [relay, on](const ModuleFacts &, ModuleReport &r) {
        r.text = QStringLiteral("继电器%1：已发送“%2”（模块不回答这个命令）。\n").arg(relay).arg(on ? QStringLiteral("开") : QStringLiteral("关"));
        r.json = {{"relay", relay}, {"on", on}};
    });
}

int runPasswordSet(const Invocation &inv, Context &context)
{
    int exitCode = ExitOk;
    const QString password = typedPassword(context, exitCode);
    // An empty password means typedPassword failed; exitCode then holds either ExitUsage or
    // ExitInterrupted.
    if (password.isEmpty())
        return exitCode;
    return runService(inv, context, {exchange::passwordSetPlan(password)}, [](const ModuleFacts &, ModuleReport &r) {
        r.text = QStringLiteral("密码已发送（模块不回答这个命令）。\n");
        r.json = {{"passwordSent", true}};
    });
}

int runFactoryReset(const Invocation &inv, Context &context)
{
    // Without --yes, only y, yes or 是 lets the reset go ahead. An empty line or end of input gives
    // empty text, which isYes rejects, so the command exits with ExitUsage.
    if (!inv.yes) {
        context.console.prompt(QStringLiteral("是否将短信报警模块恢复出厂参数设置？[y/N] "));
        const TypedLine answer = readTypedLine(false);
        if (answer.end == TypedLine::Interrupted)
            return ExitInterrupted;
        if (!isYes(answer.text)) {
            context.console.error(QStringLiteral("没有恢复出厂设置（需要回答 y，或给出 --yes）。"));
            return ExitUsage;
        }
    }
    return runService(inv, context, {exchange::factoryResetPlan()}, [](const ModuleFacts &, ModuleReport &r) {
        r.text = QStringLiteral("已发送恢复出厂设置。\n请重新给短信报警模块上电！\n");
        r.json = {{"factoryReset", true}};
    });
}

}  // namespace kx51::cli
