/*
 * Turns kx51ctl's argument list into a ParsedCommandLine and builds the help texts, both from the
 * command and option tables. parseCommandLine registers every global and command option with
 * QCommandLineParser, so any option is accepted before or after the command. It then resolves the
 * positional words to a command by its longest matching name, checks that command's own options
 * and its argument count, and copies the option values into an Invocation. Errors are worded here
 * in Chinese instead of being taken from Qt. Help columns are aligned with displayWidth so that
 * wide characters line up.
 */
#include "cli/command_line.h"

#include "cli/exit_codes.h"
#include "cli/text_table.h"
#include "kx51_version.h"

#include <QCommandLineParser>

namespace kx51::cli {

namespace {

// An entry with a value name becomes an option that takes a value; any other becomes a switch.
QCommandLineOption qtOption(const OptionEntry &o)
{
    return o.valueName.isEmpty() ? QCommandLineOption(o.names, o.description)
                                 : QCommandLineOption(o.names, o.description, o.valueName);
}

// A one-letter name gets one dash: {"o", "output"} with value name FILE gives "-o, --output FILE".
QString optionSyntax(const OptionEntry &o)
{
    QStringList names;
    for (const QString &n : o.names)
        names << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
    return names.join(QStringLiteral(", ")) + (o.valueName.isEmpty() ? QString() : QLatin1Char(' ') + o.valueName);
}

// Every description starts two columns past the widest syntax. With widths 10 and 14, the shorter
// syntax gets 6 spaces of padding.
QString optionLines(const QList<const OptionEntry *> &options)
{
    int width = 0;
    for (const OptionEntry *o : options)
        width = std::max(width, displayWidth(optionSyntax(*o)));
    QString out;
    for (const OptionEntry *o : options) {
        const QString syntax = optionSyntax(*o);
        out += QStringLiteral("  ") + syntax + QString(width - displayWidth(syntax) + 2, QLatin1Char(' ')) +
               o->description + QLatin1Char('\n');
    }
    return out;
}

QString usageOf(const CommandEntry &c)
{
    QStringList parts{QStringLiteral("kx51ctl [全局选项]"), c.name};
    for (const QString &name : c.options) {
        const OptionEntry *o = findOption(name);
        parts << QStringLiteral("[%1]").arg(optionSyntax(*o).section(QStringLiteral(", "), -1));
    }
    parts += c.arguments;
    return parts.join(QLatin1Char(' '));
}

QString exitCodeLines()
{
    static const QList<std::pair<int, QString>> codes{
        {ExitOk, QStringLiteral("成功")},
        {ExitDiffers, QStringLiteral("diff：模块与文件不同")},
        {ExitUsage, QStringLiteral("命令行用法有误；文件无法读取或内容不对；询问时没有回答 y")},
        {ExitPort, QStringLiteral("串口错误：不存在、被其它程序占用、没有权限、无法打开，或连接中断")},
        {ExitSilent, QStringLiteral("模块无应答（每个请求最多发送 3 次）")},
        {ExitMismatch, QStringLiteral("写入后读回的值与文件不同")},
        {ExitFleet, QStringLiteral("多个模块的结果不一致（部分模块失败），见汇总表")},
        {ExitUnsent, QStringLiteral("写入走完了，但有要写入的参数没有发送（其余已写入），见结果表")},
        {ExitInterrupted, QStringLiteral("被 Ctrl+C 中断：当前帧发送完后停止，并报告已写入和未写入的参数")},
    };
    QString out;
    for (const auto &[code, text] : codes)
        out += QStringLiteral("  %1  %2\n").arg(code, 3).arg(text);
    return out;
}

// The pointers point into `list`, so it must outlive them; the callers pass the static option
// tables.
QList<const OptionEntry *> pointers(const QList<OptionEntry> &list)
{
    QList<const OptionEntry *> out;
    for (const OptionEntry &o : list)
        out << &o;
    return out;
}

// The command the words name, or the commands whose names begin with them
// ("phones": export and import).
QList<const CommandEntry *> commandsNamed(const QStringList &words)
{
    // An exact command (or one with extra words) wins. Empty words match nothing and return an
    // empty list, which means the general help.
    int used = 0;
    if (const CommandEntry *c = findCommand(words, used))
        return {c};
    QList<const CommandEntry *> found;
    // The trailing space keeps "phone" from matching "phones export", while "phones" matches both
    // "phones export" and "phones import".
    const QString prefix = words.join(QLatin1Char(' ')) + QLatin1Char(' ');
    for (const CommandEntry &c : commands()) {
        if (!words.isEmpty() && c.name.startsWith(prefix))
            found << &c;
    }
    return found;
}

// In our words: QCommandLineParser's own are Qt's (English, or Chinese of
// another wording where Qt's translations are installed).
QString parseError(const QCommandLineParser &parser, const QStringList &arguments)
{
    // Every unknown name is listed, joined with 、.
    if (!parser.unknownOptionNames().isEmpty())
        return QStringLiteral("未知的选项：%1").arg(parser.unknownOptionNames().join(QStringLiteral("、")));
    // A switch given a value ("--fast=yes").
    for (const QString &argument : arguments.mid(1)) {
        // Everything after "--" is positional, so it is not checked for "=".
        if (argument == QLatin1String("--"))
            break;
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        // Only the "--name=value" spelling is examined; short options and arguments without "="
        // are skipped.
        if (!argument.startsWith(QLatin1String("--")) || equals < 0)
            continue;
        const QString name = argument.mid(2, equals - 2);
        // A known option without a value name is a switch, so it was given a value it does not
        // take.
        if (const OptionEntry *o = findOption(name); o && o->valueName.isEmpty())
            return QStringLiteral("选项 --%1 不带值").arg(name);
    }
    // Otherwise an option that takes a value came last, without one.
    return QStringLiteral("选项 %1 缺少值").arg(arguments.last());
}

}  // namespace

// Every command option is registered here regardless of the command, and the check against the
// chosen command comes further down, once the command is known.
ParsedCommandLine parseCommandLine(const QStringList &arguments)
{
    ParsedCommandLine parsed;
    QCommandLineParser parser;
    for (const QList<OptionEntry> *list : {&globalOptions(), &commandOptions()}) {
        for (const OptionEntry &o : *list)
            parser.addOption(qtOption(o));
    }
    // parse() reports errors instead of exiting, so help and version are also decided here, not by
    // Qt.
    if (!parser.parse(arguments)) {
        parsed.error = parseError(parser, arguments);
        return parsed;
    }
    // --version wins over anything else on the line, including a command.
    if (parser.isSet("version")) {
        parsed.kind = ParsedCommandLine::Version;
        return parsed;
    }
    QStringList words = parser.positionalArguments();
    // A leading "help" is dropped so that "help write" shows help for write. The general help also
    // follows from --help or from no words at all.
    const bool helpWord = words.value(0) == QLatin1String("help");
    if (helpWord)
        words.removeFirst();
    if (helpWord || parser.isSet("help") || words.isEmpty()) {
        parsed.kind = ParsedCommandLine::Help;
        parsed.helpFor = commandsNamed(words);
        // Words that name no command, and begin no command, give an error instead of the general
        // help.
        if (!words.isEmpty() && parsed.helpFor.isEmpty()) {
            parsed.kind = ParsedCommandLine::Error;
            parsed.error = QStringLiteral("没有这个命令：%1").arg(words.join(QLatin1Char(' ')));
        }
        return parsed;
    }
    int used = 0;
    // "phones export a.csv" resolves to "phones export" with used = 2, leaving "a.csv" as the
    // argument.
    const CommandEntry *command = findCommand(words, used);
    if (!command) {
        // "phones" alone: say which commands begin so.
        QStringList usages;
        for (const CommandEntry *c : commandsNamed(words))
            usages << usageOf(*c);
        parsed.error = usages.isEmpty() ? QStringLiteral("没有这个命令：%1").arg(words.join(QLatin1Char(' ')))
                                        : QStringLiteral("用法：") + usages.join(QStringLiteral("\n      "));
        return parsed;
    }
    for (const OptionEntry &o : commandOptions()) {
        // The last spelling is the long name ("output", not "o"), which is how
        // CommandEntry::options lists them.
        if (parser.isSet(o.names.last()) && !command->options.contains(o.names.last())) {
            parsed.error = QStringLiteral("选项 --%1 不能用于 %2 命令").arg(o.names.last(), command->name);
            return parsed;
        }
    }
    Invocation &inv = parsed.invocation;
    inv.command = command->name;
    // The words left after the name are the arguments, and their count must equal the command's
    // placeholders exactly.
    inv.arguments = words.mid(used);
    if (inv.arguments.size() != command->arguments.size()) {
        parsed.error = QStringLiteral("用法：%1").arg(usageOf(*command));
        return parsed;
    }
    // --port may be repeated; values() keeps every one, in the order given.
    inv.ports = parser.values("port");
    inv.portsFile = parser.value("ports-from");
    inv.logFolder = parser.value("log-dir");
    inv.json = parser.isSet("json");
    inv.quiet = parser.isSet("quiet");
    inv.fast = parser.isSet("fast");
    inv.output = parser.value("output");
    inv.format = parser.isSet("format") ? parser.value("format") : QStringLiteral("json");
    inv.noPhones = parser.isSet("no-phones");
    inv.dryRun = parser.isSet("dry-run");
    inv.noVerify = parser.isSet("no-verify");
    inv.yes = parser.isSet("yes");
    if (inv.format != QLatin1String("json") && inv.format != QLatin1String("table")) {
        parsed.error = QStringLiteral("--format 应为 json 或 table");
        return parsed;
    }
    // Only an explicit --format table conflicts with --json; the default json does not.
    if (inv.json && inv.format == QLatin1String("table")) {
        parsed.error = QStringLiteral("--json 与 --format table 不能同时给出");
        return parsed;
    }
    parsed.command = command;
    parsed.kind = ParsedCommandLine::Run;
    return parsed;
}

QString generalHelp()
{
    QString out = QStringLiteral(
        "kx51ctl —— 在命令行读取、比较、写入 KX51 短信报警模块的配置，管理电话号码，使用调试功能。\n"
        "\n用法：kx51ctl [全局选项] 命令 [参数]\n\n命令：\n");
    int width = 0;
    for (const CommandEntry &c : commands())
        width = std::max(width, displayWidth(c.name + QLatin1Char(' ') + c.arguments.join(QLatin1Char(' '))));
    for (const CommandEntry &c : commands()) {
        // Trimmed so that a command without arguments carries no trailing space into the padding.
        const QString head = (c.name + QLatin1Char(' ') + c.arguments.join(QLatin1Char(' '))).trimmed();
        out += QStringLiteral("  ") + head + QString(width - displayWidth(head) + 2, QLatin1Char(' ')) + c.summary +
               QLatin1Char('\n');
    }
    out += QStringLiteral("\n全局选项（可用于每个命令，可写在命令前后）：\n") + optionLines(pointers(globalOptions()));
    out += QStringLiteral(
        "\n不给 --port 时使用本机唯一的串口，并在标准错误上说明用的是哪一个；有多个串口时列出它们并退出。给出多个串口时，各模块同时进行，"
        "一个模块失败不影响其它模块，最后输出汇总表（串口、结果、写入、校验、校验不符、未写入、用时）。\n"
        "\n结果输出到标准输出；进度（仅在终端上）、提示和错误输出到标准错误。\n"
        "备份、通信日志在数据文件夹中（~/.local/share/kx51 下的 backups 和 logs）。\n"
        "\n退出码：\n");
    out += exitCodeLines();
    out += QStringLiteral("\n用 kx51ctl help 命令 查看每个命令的说明，例如 kx51ctl help write。\n");
    return out;
}

QString versionText() { return QStringLiteral("kx51ctl %1\n").arg(QLatin1String(Version)); }

// Global options are appended only for commands that talk to modules; exit codes are left to the
// general help.
QString commandHelp(const CommandEntry &c)
{
    QString out = QStringLiteral("用法：%1\n\n%2\n").arg(usageOf(c), c.details);
    if (!c.options.isEmpty()) {
        QList<const OptionEntry *> own;
        for (const QString &name : c.options)
            own << findOption(name);
        out += QStringLiteral("\n选项：\n") + optionLines(own);
    }
    if (c.talksToModules)
        out += QStringLiteral("\n全局选项：\n") + optionLines(pointers(globalOptions()));
    if (!c.examples.isEmpty())
        out += QStringLiteral("\n示例：\n  ") + c.examples.join(QStringLiteral("\n  ")) + QLatin1Char('\n');
    out += QStringLiteral("\n退出码见 kx51ctl --help。\n");
    return out;
}

}  // namespace kx51::cli
