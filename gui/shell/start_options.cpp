/*
 * Reads the command line into StartOptions and then acts on it. The chosen language is installed
 * first. Help or the version goes to stdout with exit code 0, a faulty option gets an error on
 * stderr with code 1, and a plain run returns no code so the program goes on. asksForText checks
 * the raw arguments beforehand for a run that only prints text. The help text is built here rather
 * than by QCommandLineParser, with its columns aligned by display width.
 */
#include "gui/shell/start_options.h"

#include "core/model/display_width.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace kx51 {

namespace {

// Gives the help and error strings their own translation context for tr.
struct StartTexts {
    Q_DECLARE_TR_FUNCTIONS(StartTexts)
};

const QString Lang = QStringLiteral("lang");
const QString ExitWhenShown = QStringLiteral("exit-when-shown");

using Rows = QList<std::pair<QString, QString>>;

// "  SYNTAX   DESCRIPTION" lines, the descriptions in a column `width` over.
QString table(const Rows &rows, int width)
{
    QString out;
    for (const auto &[syntax, description] : rows)
        out += QStringLiteral("  ") + syntax + QString(width - displayWidth(syntax) + 3, QLatin1Char(' ')) + description +
               QLatin1Char('\n');
    return out;
}

// Converts to the local 8-bit encoding before writing to the C stream.
void print(FILE *stream, const QString &text) { std::fputs(text.toLocal8Bit().constData(), stream); }

QString errorText(const StartOptions &options)
{
    QString what;
    switch (options.kind) {
    case StartOptions::UnknownOption:
        what = StartTexts::tr("未知的选项：%1")
                   .arg(options.wrong.join(StartTexts::tr("、", "between the names of a list")));
        break;
    case StartOptions::MissingValue:
        what = StartTexts::tr("--lang 缺少值（zh 或 en）");
        break;
    case StartOptions::SwitchGivenValue:
        what = StartTexts::tr("选项 %1 不带值").arg(options.wrong.value(0));
        break;
    case StartOptions::UnknownLanguage:
        what = StartTexts::tr("未知的语言“%1”（应为 zh 或 en）").arg(options.wrong.value(0));
        break;
    // A kind with no message here gives empty text.
    default:
        return {};
    }
    return StartTexts::tr("kx51：%1\n用 kx51 --help 查看用法。\n").arg(what);
}

}  // namespace

// Looks at the raw argv, before any QString exists. Everything after "--" is positional, so "kx51
// -- --help" asks for no text.
bool asksForText(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--")
            return false;
        if (arg == "-h" || arg == "--help" || arg == "--version")
            return true;
    }
    return false;
}

StartOptions readStartOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Our own help lists the options (startHelp); the parser only reads them.
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, {}});
    parser.addOption({QStringLiteral("version"), {}});
    parser.addOption({Lang, {}, QStringLiteral("zh|en")});
    // For start-up measurements (bench/startup): quits once the first
    // window has been painted. Not for users, so help does not list it.
    QCommandLineOption exitWhenShown(ExitWhenShown, {});
    exitWhenShown.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(exitWhenShown);

    StartOptions options;
    // parse fails on unknown options and on values given wrongly. The language is still needed so
    // the error can be worded in it.
    if (!parser.parse(arguments)) {
        // Told in the language asked for, where it was given before the fault.
        options.language = languageOfRun(parser.value(Lang)).value_or(rememberedLanguage());
        options.wrong = parser.unknownOptionNames();
        if (!options.wrong.isEmpty()) {
            options.kind = StartOptions::UnknownOption;
            return options;
        }
        // Else a switch given a value ("--help=x"), or --lang last without one.
        options.kind = StartOptions::MissingValue;
        for (const QString &argument : arguments.mid(1)) {
            if (argument == QLatin1String("--"))
                break;
            const QString name = argument.section(QLatin1Char('='), 0, 0);
            if (argument.startsWith(QLatin1String("--")) && argument.contains(QLatin1Char('='))
                && name != QLatin1String("--") + Lang) {
                options.kind = StartOptions::SwitchGivenValue;
                options.wrong = QStringList{name};
                break;
            }
        }
        return options;
    }
    // Positional arguments become the list of ports.
    options.ports = parser.positionalArguments();
    options.exitWhenShown = parser.isSet(exitWhenShown);
    // An unrecognised --lang value is reported before help or version is looked at, so it wins
    // over them.
    if (const std::optional<Language> language = languageOfRun(parser.value(Lang))) {
        options.language = *language;
    } else {
        options.language = rememberedLanguage();
        options.kind = StartOptions::UnknownLanguage;
        options.wrong = QStringList{parser.value(Lang)};
        return options;
    }
    // Help wins over version when both are given.
    if (parser.isSet(QStringLiteral("help")))
        options.kind = StartOptions::Help;
    else if (parser.isSet(QStringLiteral("version")))
        options.kind = StartOptions::Version;
    return options;
}

std::optional<int> applyStartOptions(const StartOptions &options, const char *version)
{
    // Installed before anything is printed, so that help and errors come out in the chosen
    // language.
    installLanguage(options.language);
    switch (options.kind) {
    case StartOptions::Run:
        return std::nullopt;
    case StartOptions::Help:
        print(stdout, startHelp());
        return 0;
    case StartOptions::Version:
        print(stdout, QStringLiteral("kx51 %1\n").arg(QLatin1String(version)));
        return 0;
    default:
        print(stderr, errorText(options));
        return 1;
    }
}

QString startHelp()
{
    const Rows options{
        {QStringLiteral("-h, --help"), StartTexts::tr("显示本帮助并退出")},
        {QStringLiteral("--version"), StartTexts::tr("显示本程序的名称和版本并退出")},
        {QStringLiteral("--lang zh|en"),
         StartTexts::tr("本次运行的界面语言：zh（中文）或 en（英文）；不给出时为“语言”菜单选定的语言，最初为中文")},
    };
    const Rows arguments{
        {StartTexts::tr("串口"), StartTexts::tr("加入串口列表的串口设备路径（伪终端、socat 建立的链接也可以），"
                                                "或串口服务器上模块的网络地址（tcp://主机:端口、rfc2217://主机:端口）；"
                                                "第一个被选中")},
    };
    // One width is shared by both tables, so the descriptions of options and arguments start in
    // the same column.
    int width = 0;
    for (const Rows *rows : {&options, &arguments}) {
        for (const auto &row : *rows)
            width = std::max(width, displayWidth(row.first));
    }
    return StartTexts::tr("用法：kx51 [选项] [串口...]\n设置和维护 KX51M0203 短信报警模块。\n") +
           StartTexts::tr("\n选项：\n") + table(options, width) + StartTexts::tr("\n参数：\n") + table(arguments, width);
}

}  // namespace kx51
