/*
 * Holds the static tables of global options, command-only options and commands that the parser and
 * both help texts read, and the two lookups over them. Each table is a function-local static built
 * on first call, so the references returned and the pointers that findCommand and findOption hand
 * out stay valid for the life of the program. Each CommandEntry binds its name and texts to a
 * runner declared in the command headers included here.
 */
#include "cli/command_table.h"

#include "cli/diff_command.h"
#include "cli/phones_command.h"
#include "cli/ports_command.h"
#include "cli/read_command.h"
#include "cli/service_commands.h"
#include "cli/write_command.h"

namespace kx51::cli {

const QList<OptionEntry> &globalOptions()
{
    // The order here is the order in which the general help and every command's help list these
    // options.
    static const QList<OptionEntry> options{
        {{"port"}, "PATH", QStringLiteral("模块所在的串口（如 /dev/ttyUSB0），或串口服务器上模块的网络地址"
                                          "（tcp://主机:端口 为原始 TCP，rfc2217://主机:端口 由本程序设置串口为 9600 8N1）。"
                                          "可重复给出，同时操作多个模块")},
        {{"ports-from"}, "FILE", QStringLiteral("从文件读取串口，每行一个：串口或网络地址，或“名称 串口或网络地址”"
                                                "（名称用于汇总表、JSON 和文件名）；空行和 # 开头的行不算")},
        {{"json"}, {}, QStringLiteral("以 JSON 输出结果")},
        {{"quiet"}, {}, QStringLiteral("不显示进度和提示；错误仍然显示")},
        {{"fast"}, {}, QStringLiteral("快速节奏：应答收齐最后一个字节即处理，5 ms 后发下一个请求，不再等 100 ms 静默"
                                      "（默认关闭；静默 40 ms 仍结束残缺的帧；模块按默认节奏设计，太快可能漏收请求）")},
        {{"log-dir"}, "DIR", QStringLiteral("每个串口的通信日志放在这里（默认为数据文件夹下的 logs）")},
        {{"h", "help"}, {}, QStringLiteral("显示帮助")},
        {{"version"}, {}, QStringLiteral("显示本程序的名称和版本（模块的版本号由 version 命令查询）")},
    };
    return options;
}

const QList<OptionEntry> &commandOptions()
{
    // These are accepted anywhere by the parser, but each is allowed only with the commands whose
    // entry lists its long name.
    static const QList<OptionEntry> options{
        {{"o", "output"}, "FILE", QStringLiteral("把配置保存到文件（多个模块时为文件夹，每个串口一个文件：名称.kx51.json）")},
        {{"format"}, "json|table", QStringLiteral("输出格式：配置文件的 JSON（默认）或表格")},
        {{"no-phones"}, {}, QStringLiteral("不读写十六个电话号码")},
        {{"dry-run"}, {}, QStringLiteral("读取模块后只显示将要发送的设置帧（已解读），不写入任何参数")},
        {{"no-verify"}, {}, QStringLiteral("写入后不读回校验")},
        {{"yes"}, {}, QStringLiteral("不再询问，直接执行")},
    };
    return options;
}

const QList<CommandEntry> &commands()
{
    // The order here is the order of the command list in the general help. A name of two words is
    // reached only when both words are given.
    static const QList<CommandEntry> list{
        {"ports", {}, {}, QStringLiteral("列出本机的串口及其说明"),
         QStringLiteral("列出本机的串口、USB 转串口线的稳定名称（/dev/serial/by-id/…）和每个串口的说明（适配器的名称、厂家、VID:PID、序列号）。"),
         {"kx51ctl ports", "kx51ctl ports --json"}, false, runPorts},
        {"read", {}, {"output", "format", "no-phones"}, QStringLiteral("读取模块的全部配置"),
         QStringLiteral("读取模块的全部配置：报警通道设置的 29 次查询，以及十六个电话号码的 16 次查询"
                        "（给出 --no-phones 时不读号码）。输出为配置文件（JSON，同一模块每次输出的字节相同），"
                        "或用 --format table 输出与参数表相同用语的表格。"),
         {"kx51ctl read --port /dev/ttyUSB0 -o module.json", "kx51ctl read --format table --no-phones"}, true, runRead},
        {"diff", {"FILE"}, {}, QStringLiteral("逐项比较模块与配置文件"),
         QStringLiteral("读取文件给出的各项参数，与文件逐项比较，按参数表的用语列出不同之处（通道、参数、模块的值、文件的值）。"
                        "有不同时退出码为 1。"),
         {"kx51ctl diff module.json", "kx51ctl diff module.json --json"}, true, runDiff},
        {"write", {"FILE"}, {"dry-run", "no-verify", "no-phones"}, QStringLiteral("只写入与文件不同的参数，并读回校验"),
         QStringLiteral("先读取模块，只对与文件不同的参数发送设置帧（与窗口中“设  置”和“设置号码”的顺序和节奏相同），"
                        "然后读回这些参数，逐项报告校验是否通过。写入前把模块当前的配置备份到数据文件夹的 backups 下，"
                        "并显示备份的路径。--dry-run 读取模块后只显示将要发送的设置帧，不写入任何参数。"),
         {"kx51ctl write module.json --dry-run", "kx51ctl write module.json --port /dev/ttyUSB0 --port /dev/ttyUSB1"},
         true, runWrite},
        {"phones export", {"FILE.csv"}, {}, QStringLiteral("把十六个电话号码导出为 CSV"),
         QStringLiteral("读取十六个电话号码，保存为 CSV 文件：第一行为 slot,phone，之后每行一个号码，例如 1,13812345678。"
                        "多个模块时 FILE.csv 为文件夹，每个串口一个文件。"),
         {"kx51ctl phones export phones.csv"}, true, runPhonesExport},
        {"phones import", {"FILE.csv"}, {}, QStringLiteral("从 CSV 导入电话号码"),
         QStringLiteral("从 CSV 文件写入电话号码（可以只给其中几行），只写与模块不同的号码，然后读回校验。"
                        "每个号码应为以 13、15 或 18 开头的 11 位数字；有一行不对时指出行号，什么也不写入。"
                        "写入前把模块原来的号码备份到数据文件夹的 backups 下。"),
         {"kx51ctl phones import phones.csv"}, true, runPhonesImport},
        {"version", {}, {}, QStringLiteral("查询模块的版本号"), QStringLiteral("查询模块的版本号。"), {"kx51ctl version"},
         true, runVersion},
        {"inputs", {}, {}, QStringLiteral("读取开关量和模拟量"),
         QStringLiteral("读取四路开关量（高或低）和四路模拟量（单位：V）。"), {"kx51ctl inputs", "kx51ctl inputs --json"},
         true, runInputs},
        {"relay", {"N", "on|off"}, {}, QStringLiteral("打开或关闭继电器 N（1 到 3）"),
         QStringLiteral("打开（on）或关闭（off）继电器 N（1 到 3）。模块不回答这个命令。"),
         {"kx51ctl relay 2 on", "kx51ctl relay 2 off"}, true, runRelay},
        {"password set", {}, {}, QStringLiteral("设置模块的密码"),
         QStringLiteral("设置模块的密码：两个汉字或字符。在终端上输入两次，输入时不显示；不在终端时从标准输入读一行。"
                        "密码不能写在命令行上，也不会显示或写入日志。"),
         {"kx51ctl password set", "printf '%s\\n' \"$NEW_PASSWORD\" | kx51ctl password set"}, true, runPasswordSet},
        {"factory-reset", {}, {"yes"}, QStringLiteral("恢复出厂设置"),
         QStringLiteral("将模块恢复出厂参数设置。没有 --yes 时先询问。之后需要重新给模块上电。"),
         {"kx51ctl factory-reset", "kx51ctl factory-reset --yes"}, true, runFactoryReset},
    };
    return list;
}

// Picks the entry with the longest name that the words begin with. For ["phones", "export",
// "a.csv"], "phones export" matches with used = 2, and "phones import" does not. `used` is left as
// it was when nothing matches.
const CommandEntry *findCommand(const QStringList &words, int &used)
{
    const CommandEntry *best = nullptr;
    for (const CommandEntry &c : commands()) {
        const QStringList name = c.name.split(QLatin1Char(' '));
        // words.mid returns fewer words than the name when too few are given, so the comparison
        // fails instead of reading past the end.
        if (words.mid(0, name.size()) == name && (!best || name.size() > used)) {
            best = &c;
            used = int(name.size());
        }
    }
    return best;
}

// Any spelling finds the entry, so "o" and "output" return the same entry. The global table is
// searched first, and an unknown name gives null.
const OptionEntry *findOption(const QString &name)
{
    for (const QList<OptionEntry> *list : {&globalOptions(), &commandOptions()}) {
        for (const OptionEntry &o : *list) {
            if (o.names.contains(name))
                return &o;
        }
    }
    return nullptr;
}

}  // namespace kx51::cli
