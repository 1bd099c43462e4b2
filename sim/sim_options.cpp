/*
 * Turns the command line into SimOptions. It exits with status 0 after --help or --version, and
 * with status 2 after printing a message for any bad option. One table of options supplies both
 * the parser's definitions and the help text. Values are checked as they are read: proportions
 * must lie in 0..1, milliseconds may not be negative, the module count starts at 1, and options
 * that exclude each other are refused.
 */
#include "sim/sim_options.h"

#include "core/config/config_json.h"
#include "kx51_version.h"

#include <QCommandLineParser>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kx51::sim {

namespace {

// Exit status for every refused command line; help and version exit with 0.
constexpr int UsageError = 2;

// The options with their words for --help: in Chinese, like kx51ctl.
struct OptionText {
    QStringList names;
    QString valueName;  // empty: a switch
    QString description;
};

const QList<OptionText> &optionTexts()
{
    // Built once on first use and shared by parseOptions and helpText; the order here is the order
    // of the help.
    static const QList<OptionText> texts{
        {{"listen"}, "ADDRESS",
         "不用终端，而在 ADDRESS（tcp://HOST:PORT；端口 0 表示任选一个空闲端口）上提供模块，"
         "如同原始 TCP 模式的串口服务器。同一时间只服务一个客户端：新客户端接管线路，旧连接被关闭。"
         "应答在模拟的线路送完最后一个字节后整块发出。"},
        {{"link"}, "PATH", "另建符号链接 PATH 指向该终端，退出时删除（不能与 --listen 同用）。"},
        {{"state"}, "FILE",
         "启动时从 FILE（JSON）读入模块状态，文件不存在时用默认状态；每次改变后原子地写回。"
         "文件无法读取或不是有效的状态时，模拟器报错退出，文件不动。"},
        {{"blank"}, {}, "没有状态文件时从出厂设置开始，而不是演示模块。"},
        {{"print-state"}, {}, "以 JSON 打印将要使用的状态（来自 --state FILE，否则为默认状态），然后退出。"},
        {{"log"}, "FILE", "把每个请求、应答和杂散字节写成一行到 FILE：启动后的毫秒数、rx/tx/junk、十六进制字节。"},
        {{"no-pacing"}, {}, "立即应答，请求和应答都不占线路时间。"},
        {{"reply-delay"}, "MS", "请求到达后等待 MS 毫秒再应答（默认 0）。"},
        {{"text-fill"}, "zero|space",
         "报警信息应答的填充方式：zero（用代码 0 填到 21 个字符，默认）或 space（用空格填到 20 个字符，再加一个代码 0）。"},
        {{"ack-writes"}, {}, "对每个设置请求应答：同一命令、操作码 3，以及对应查询会得到的数据。"},
        {{"silent"}, {}, "什么都不应答（设置请求仍然生效）。"},
        {{"ignore-set"}, "FIELD",
         "既不执行也不应答带有 FIELD 的设置请求；FIELD 是它在配置文件中的路径，如 channels[5].text、"
         "channels[4].threshold、alarmCount、phones[2]。一个请求带一整行：忽略 channels[0].level 即忽略"
         "所有电平和阈值。可重复。"},
        {{"drop"}, "P", "不发送比例为 P（0..1）的应答。"},
        {{"split"}, "MS", "每个应答分两半发送，相隔 MS 毫秒。"},
        {{"garbage"}, "P", "在比例为 P（0..1）的应答前发送 1 到 8 个噪声字节。"},
        {{"truncate"}, "P", "截短比例为 P（0..1）的应答。"},
        {{"seed"}, "N", "故障选择的随机种子（默认随机选取，并打印在标准错误上）。"},
        {{"modules"}, "N",
         "在这一个进程中提供 N 个模块（默认 1），各有自己的状态，各占一个终端或端口；标准输出的前 N 行"
         "依次以它们的路径（或地址）结尾。--listen tcp://HOST:0 时各取一个空闲端口，tcp://HOST:PORT 时"
         "依次为 PORT、PORT+1……。N 大于 1 时 --state 和 --log 是文件夹，第 k 个模块的状态和日志是其中的"
         " k.json 和 k.log；状态只在收到 SIGUSR1 时（随后打印“kx51-sim：状态已保存”）和退出时写入；"
         "不能与 --link、--print-state 同用。"},
        {{"h", "help"}, {}, "显示本帮助并退出。"},
        {{"version"}, {}, "显示本程序的名称和版本并退出。"},
    };
    return texts;
}

QString syntaxOf(const OptionText &o)
{
    QStringList names;
    for (const QString &n : o.names)
        names << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
    // {"h", "help"} without a value gives "-h, --help"; {"drop"} with "P" gives "--drop P".
    // One-letter names take a single dash.
    return names.join(QStringLiteral(", ")) + (o.valueName.isEmpty() ? QString() : QLatin1Char(' ') + o.valueName);
}

QString helpText()
{
    QString out = QStringLiteral(
        "用法：kx51-sim [选项]\n\n"
        "在伪终端的线路一侧模拟 KX51M0203 报警模块，以 9600 波特应答工具的请求；\n"
        "用 --listen 时则在 TCP 端口上，如同在串口服务器之后。\n"
        "标准输出的第一行以该终端的路径（或地址）结尾。运行到收到 SIGINT 或 SIGTERM 为止。\n"
        "同一 --seed 下故障的选择相同。\n\n选项：\n");
    // The widest syntax sets the column, so every description starts two spaces after the longest
    // one.
    qsizetype width = 0;
    for (const OptionText &o : optionTexts())
        width = std::max(width, syntaxOf(o).size());
    for (const OptionText &o : optionTexts())
        out += QStringLiteral("  ") + syntaxOf(o).leftJustified(width + 2) + o.description + QLatin1Char('\n');
    return out;
}

[[noreturn]] void usageError(const QString &message)
{
    std::fprintf(stderr, "kx51-sim：%s\n用 kx51-sim --help 查看用法。\n", qUtf8Printable(message));
    // Ends the whole process here; nothing parsed so far is returned.
    std::exit(UsageError);
}

[[noreturn]] void refuse(const QString &option, const QString &value, const QString &expected)
{
    usageError(QStringLiteral("--%1 %2：应为%3").arg(option, value, expected));
}

// QCommandLineParser says what is wrong only in English.
[[noreturn]] void refuseCommandLine(const QCommandLineParser &parser, const QStringList &arguments)
{
    if (!parser.unknownOptionNames().isEmpty())
        usageError(QStringLiteral("未知的选项：%1").arg(parser.unknownOptionNames().join(QStringLiteral("、"))));
    // Otherwise an option that takes a value came last, without one.
    QString last = arguments.size() > 1 ? arguments.last() : QString();
    while (last.startsWith(QLatin1Char('-')))
        last.remove(0, 1);
    usageError(QStringLiteral("选项 --%1 缺少值").arg(last));
}

double share(const QCommandLineParser &parser, const QString &name)
{
    if (!parser.isSet(name))
        return 0;
    bool ok = false;
    const double p = parser.value(name).toDouble(&ok);
    if (!ok || p < 0 || p > 1)
        refuse(name, parser.value(name), QStringLiteral(" 0 到 1 之间的比例，如 0.25"));
    return p;
}

int milliseconds(const QCommandLineParser &parser, const QString &name, int unset)
{
    if (!parser.isSet(name))
        return unset;
    bool ok = false;
    const int ms = parser.value(name).toInt(&ok);
    if (!ok || ms < 0)
        refuse(name, parser.value(name), QStringLiteral("不小于 0 的整数毫秒数"));
    return ms;
}

}  // namespace

SimOptions parseOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    for (const OptionText &o : optionTexts()) {
        parser.addOption(o.valueName.isEmpty() ? QCommandLineOption(o.names, o.description)
                                               : QCommandLineOption(o.names, o.description, o.valueName));
    }
    // Parse errors come before --help is looked at, so a bad option given with --help still fails
    // with status 2.
    if (!parser.parse(arguments))
        refuseCommandLine(parser, arguments);
    // Help is checked before version, so when both are given, only the help is printed.
    if (parser.isSet("help")) {
        std::fputs(qUtf8Printable(helpText()), stdout);
        std::exit(0);
    }
    if (parser.isSet("version")) {
        std::printf("kx51-sim %s\n", Version);
        std::exit(0);
    }
    if (!parser.positionalArguments().isEmpty()) {
        usageError(QStringLiteral("多余的参数：%1").arg(parser.positionalArguments().first()));
    }

    SimOptions o;
    o.listen = parser.value("listen");
    o.linkPath = parser.value("link");
    // Checked before the module count, so when both are wrong, this is the message shown.
    if (!o.listen.isEmpty() && !o.linkPath.isEmpty())
        usageError(QStringLiteral("--link 指向终端，而用 --listen 时没有终端"));
    if (parser.isSet("modules")) {
        bool ok = false;
        o.modules = parser.value("modules").toInt(&ok);
        // toInt fails on text that is not a number or does not fit an int; such values are refused
        // here, as is 0.
        if (!ok || o.modules < 1)
            refuse("modules", parser.value("modules"), QStringLiteral("不小于 1 的整数"));
    }
    if (o.modules > 1 && !o.linkPath.isEmpty())
        usageError(QStringLiteral("--link 只能用于一个模块"));
    if (o.modules > 1 && parser.isSet("print-state"))
        usageError(QStringLiteral("--print-state 只能用于一个模块"));
    o.statePath = parser.value("state");
    o.logPath = parser.value("log");
    o.blank = parser.isSet("blank");
    o.printState = parser.isSet("print-state");
    o.module.ackWrites = parser.isSet("ack-writes");
    if (parser.isSet("text-fill")) {
        const QString fill = parser.value("text-fill");
        if (fill != "zero" && fill != "space")
            refuse("text-fill", fill, QStringLiteral(" zero 或 space"));
        o.module.spaceFill = fill == "space";
    }
    for (const QString &path : parser.values("ignore-set")) {
        const QList<FieldId> &all = allFields();
        // Found only by an exact match against jsonPath of a field in allFields, so
        // "channels[5].text" must be written as the configuration file writes it.
        const auto field = std::find_if(all.begin(), all.end(), [&path](FieldId f) { return jsonPath(f) == path; });
        if (field == all.end())
            refuse("ignore-set", path, QStringLiteral("字段在配置文件中的路径，如 channels[5].text"));
        o.module.ignoredSets.insert(*field);
    }
    o.line.pacing = !parser.isSet("no-pacing");
    o.line.replyDelayMs = milliseconds(parser, "reply-delay", 0);
    FaultOptions &f = o.line.faults;
    f.silent = parser.isSet("silent");
    f.drop = share(parser, "drop");
    f.garbage = share(parser, "garbage");
    f.truncate = share(parser, "truncate");
    // -1 when --split is absent; any given value is 0 or more.
    f.splitMs = milliseconds(parser, "split", -1);
    if (parser.isSet("seed")) {
        bool ok = false;
        f.seed = parser.value("seed").toULongLong(&ok);
        if (!ok)
            refuse("seed", parser.value("seed"), QStringLiteral("整数"));
    } else {
        // Without --seed a fresh system-random seed is drawn. It is printed only when drop,
        // garbage or truncate is above zero, so a failing run can be repeated with --seed.
        f.seed = QRandomGenerator::system()->generate64();
        if (f.drop > 0 || f.garbage > 0 || f.truncate > 0)
            std::fprintf(stderr, "kx51-sim：故障随机种子 %llu\n", static_cast<unsigned long long>(f.seed));
    }
    return o;
}

}  // namespace kx51::sim
