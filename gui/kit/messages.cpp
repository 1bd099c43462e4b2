/*
 * Builds every Message the tool's boxes show, by brace-initialising Message's fields in their
 * declared order: text, buttons, icon, title, then defaultNo. Texts go through Messages::tr, so
 * they share one translators' context. Titles come from the Title values in messages.h, which
 * become QStrings only when each Message is built. A Message given only a text keeps Message's
 * defaults: an Ok button, no icon and the application title. Texts with numbers, paths or lists
 * fill them in with arg, and readBackUnconfirmed builds one line per field.
 */
#include "gui/kit/messages.h"

#include "core/link/line_failure_text.h"

#include <QCoreApplication>

namespace kx51::msg {

namespace {
// The translators' context of every text here (and of the titles in messages.h).
struct Messages {
    // Gives the struct a static tr that translates in the "Messages" context, the same context the
    // Title values name.
    Q_DECLARE_TR_FUNCTIONS(Messages)
};
}  // namespace

Message confirmExit(int unwritten)
{
    // Zero or fewer unwritten fields gives the bare question; 3 gives the count line, then the
    // question on a new line.
    const QString text = unwritten > 0 ? Messages::tr("有 %1 项修改未写入模块。\n确认退出").arg(unwritten)
                                       : Messages::tr("确认退出");
    // The second argument tells the title apart from the identical body text, so translators can
    // word the two differently.
    return {text, Buttons::OkCancel, Icon::Question, Messages::tr("确认退出", "the box's title")};
}

Message confirmModuleReady()
{
    // The empty title is kept: showBox sets it explicitly, so this box shows no title rather than
    // the application name.
    return {Messages::tr("短信报警模块进入正常模式后，点“确定”按钮"), Buttons::OkCancel, Icon::None, QString()};
}

Message handshakeGaveUp()
{
    // Only the text is given, so the box gets Ok, no icon and the application title.
    return {Messages::tr("请确认连接的端口是否正确，模块是否进入正常工作模式？")};
}

// The port texts are shared with the command line.
Message portOpenFailure(const QString &text) { return {text, Buttons::Ok, Icon::Warning, PortErrorTitle}; }

Message lineLost(const QString &lineName, const QString &reason)
{
    return {text::lineLost(lineName, reason), Buttons::Ok, Icon::Warning, PortErrorTitle};
}

Message confirmReselectPort()
{
    return {Messages::tr("是否需要重新设置通信串口？"), Buttons::YesNo, Icon::Warning, WarningTitle};
}

Message phoneNumberTooShort(int number)
{
    return {Messages::tr("号码%1，输入手机号码位数不足，将不修改该手机号码！").arg(number), Buttons::Ok, Icon::None,
            WarningTitle};
}

Message countKeyRefused() { return {Messages::tr("请输入1~15！")}; }
Message intervalKeyRefused() { return {Messages::tr("请输入1~255数据”！")}; }
Message thresholdKeyRefused() { return {Messages::tr("请输入数字或“.”！")}; }
Message digitKeyRefused() { return {Messages::tr("请输入数字符！")}; }
Message phone5KeyRefused() { return {Messages::tr("请输入数字！")}; }

Message outOfRange() { return {Messages::tr("输入数据超出范围！")}; }
Message badFormat() { return {Messages::tr("输入数据格式错误！")}; }
Message oneDecimalAtMost() { return {Messages::tr("小数位数最大为1！")}; }
Message coefficientRange() { return {Messages::tr("请输入0到2.0V之间的数值！")}; }
Message delayRange() { return {Messages::tr("请输入0~255之间的数值！")}; }

Message queryGaveUp(const QString &unanswered)
{
    // detail is Message's last field, so it is set by name rather than repeating every default
    // before it. An empty unanswered adds no second paragraph, because showBox skips an empty
    // detail.
    Message m{Messages::tr("无正确的返回信息，请确认连接及模块正确后，重新点“查询”按钮。")};
    m.detail = unanswered;
    return m;
}

QString unansweredStep(const QString &step, int sends)
{
    // With step "读取 报警次数" and sends 3, arg fills %1 with the step and %2 with the count.
    return Messages::tr("没有应答的一步：%1（共发送 %2 次）").arg(step).arg(sends);
}

Message passwordTooShort()
{
    return {Messages::tr("密码长度不足，请输入两位密码！"), Buttons::Ok, Icon::Warning, WarningTitle};
}

Message passwordRetype() { return {Messages::tr("请重新输入两个字节的汉字或字符！")}; }

Message confirmFactoryReset()
{
    // defaultNo makes Enter alone answer No to the reset.
    return {Messages::tr("是否将短信报警模块恢复出厂参数设置？"), Buttons::YesNo, Icon::Warning, WarningTitle,
            /*defaultNo=*/true};
}

Message powerCycleModule() { return {Messages::tr("请重新给短信报警模块上电！")}; }

Message confirmDefaultNumber()
{
    return {Messages::tr("号码存在未设定的电话号码，若采用默认的电话号码“13500000000”。"), Buttons::YesNo,
            Icon::Warning, WarningTitle, /*defaultNo=*/true};
}

Message phoneNumberNotStartingWith1(int number)
{
    return {Messages::tr("您输入的 号码%1 非1开头，请重新设置号码后，再次设置号码。").arg(number)};
}

Message phoneNumberBadPrefix(int number)
{
    return {Messages::tr("您输入的 号码%1 非13、15、18开头，请重新设置号码后，再次设置号码。").arg(number)};
}

Message unsendableValues(const QStringList &fields)
{
    // The separator is translated too, so the list is joined in the box's language.
    return {Messages::tr("以下参数不是有效的数值：%1。\n本次没有写入任何参数，请修改后再点“设置”按钮。")
                .arg(fields.join(Messages::tr("、"))),
            Buttons::Ok, Icon::Warning, WarningTitle};
}

Message configOpenFailed(const QString &path, const QString &fault)
{
    // The two-argument arg fills %1 and %2 in one pass, so a '%' inside the path is never
    // substituted again.
    return {Messages::tr("无法打开配置文件“%1”：\n%2\n参数表没有改动。").arg(path, fault),
            Buttons::Ok, Icon::Warning, WarningTitle};
}

Message configSaveFailed(const QString &path, const QString &fault)
{
    return {Messages::tr("无法保存配置文件“%1”：\n%2").arg(path, fault), Buttons::Ok, Icon::Warning,
            WarningTitle};
}

Message configUnsavable(const QStringList &problems)
{
    // One problem per line.
    return {Messages::tr("以下参数的值不能保存，请修改后再保存：\n%1").arg(problems.join(QLatin1Char('\n'))),
            Buttons::Ok, Icon::Warning, WarningTitle};
}

Message nothingToSave()
{
    return {Messages::tr("没有可保存的参数：还没有从模块读取、从文件打开或修改过任何参数。")};
}

Message backupFailed(const QString &fault)
{
    return {Messages::tr("无法保存写入前的备份：%1").arg(fault), Buttons::Ok, Icon::Warning,
            WarningTitle};
}

Message noBackups(const QString &folder)
{
    return {Messages::tr("还没有备份。\n写入、恢复出厂设置或修改密码之前，模块已读出的参数会自动备份到 %1。")
                .arg(folder)};
}

Message controlCharacterRefused(const QString &field)
{
    return {Messages::tr("%1不能含控制字符（如换行、制表符）：粘贴或拖入的文字没有放进去。").arg(field), Buttons::Ok,
            Icon::Warning, WarningTitle};
}

Message trafficSaveFailed(const QString &path, const QString &reason)
{
    return {Messages::tr("无法保存通信记录 %1：%2").arg(path, reason), Buttons::Ok,
            Icon::Warning, WarningTitle};
}

namespace {
QString shownValue(const ModuleConfig &config, FieldId field)
{
    const QString text = valueText(config, field);
    // The placeholder keeps a line from ending in nothing when a value is empty.
    return text.isEmpty() ? Messages::tr("（空）") : text;
}
}  // namespace

Message readBackUnconfirmed(const FieldSet &fields, const ModuleConfig &written, const ModuleConfig &readBack,
                            const FieldSet &answered, bool complete)
{
    QStringList lines;
    // Fields come in fields.list() order. An answered field shows both its written and read-back
    // values; any other field shows its written value and that nothing was read back.
    for (FieldId f : fields.list()) {
        lines << (answered.contains(f)
                      ? Messages::tr("%1：写入 %2，回读 %3")
                            .arg(fieldName(f), shownValue(written, f), shownValue(readBack, f))
                      : Messages::tr("%1：写入 %2，未读回")
                            .arg(fieldName(f), shownValue(written, f)));
    }
    // complete picks the heading: values that differ after a full read-back, or a read-back that
    // stopped before confirming them.
    const QString text =
        complete ? Messages::tr("以下参数写入后回读的值与写入的值不同，仍标为红色：\n%1")
                 : Messages::tr("写入后回读校验没有完成，以下参数未能确认已写入，仍标为红色：\n%1");
    return {text.arg(lines.join(QLatin1Char('\n'))), Buttons::Ok, Icon::Warning, WarningTitle};
}

Message languageAtNextStart()
{
    // In both languages: the user has just chosen one the windows do not
    // show yet.
    return {Messages::tr("界面语言将在下次启动本程序时生效。\n"
                         "The new language takes effect the next time the program starts.")};
}

}  // namespace kx51::msg
