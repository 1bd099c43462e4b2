/*
 * Supplies the translated wording for a port that will not open or has been lost. Each function
 * returns a finished sentence; those that take the system's text add it in parentheses through
 * withDetail when that text is not empty.
 */
#include "core/link/port_text.h"

#include <QCoreApplication>

namespace kx51::text {

// The translators' context of what the user is told about ports.
struct PortTexts {
    Q_DECLARE_TR_FUNCTIONS(PortTexts)
};

QString portBusy() { return PortTexts::tr("串口已经打开，请关闭其它程序重试"); }

QString noSuchPort() { return PortTexts::tr("本机没有这个串口，请选择其它串口重试"); }

QString portPermissionDenied(const QString &path)
{
#ifdef KX51_WIN32
    // Windows grants a device by its security settings, not by groups.
    return PortTexts::tr("没有使用串口 %1 的权限。\n"
                         "请让本机的管理员允许当前用户使用这个设备，再重试。")
        .arg(path);
#else
    // The fallback advice when nothing more exact is known: join the dialout group, then log in
    // again.
    return PortTexts::tr("没有使用串口 %1 的权限。\n"
                         "请把当前用户加入 dialout 组（sudo usermod -aG dialout $USER），"
                         "然后注销并重新登录，使新的组在本次登录中生效，再重试。")
        .arg(path);
#endif
}

namespace {
// An empty system text gives our sentence alone; otherwise "ours（system）". The pattern is itself
// translatable, so each language can choose its own brackets and order.
QString withDetail(const QString &ours, const QString &systemText)
{
    return systemText.isEmpty() ? ours : PortTexts::tr("%1（%2）").arg(ours, systemText);
}
}  // namespace

QString portOpenFailed(const QString &path, const QString &systemText)
{
    return withDetail(PortTexts::tr("无法打开串口 %1").arg(path), systemText);
}

QString notASerialPort(const QString &path, const QString &systemText)
{
    return withDetail(PortTexts::tr("%1 不是串口设备，请选择串口").arg(path), systemText);
}

QString lineFailure(PortFault fault, const QString &systemText)
{
    QString ours;
    // Every PortFault value has a case, so ours is always set before withDetail.
    switch (fault) {
    case PortFault::Gone: ours = PortTexts::tr("设备已拔出或不再响应"); break;
    case PortFault::ReadFailed: ours = PortTexts::tr("读取失败，另一端可能已关闭"); break;
    case PortFault::WriteFailed: ours = PortTexts::tr("写入失败"); break;
    case PortFault::NoPermission: ours = PortTexts::tr("没有使用权限"); break;
    case PortFault::Other: ours = PortTexts::tr("串口出错"); break;
    }
    return withDetail(ours, systemText);
}

QString portLost(const QString &port, const QString &reason)
{
    // The reason follows the colon, then advice on checking the cable and reconnecting.
    return PortTexts::tr("与模块的串口 %1 连接已断开：%2。\n请检查串口线或USB转串口线后，重新选择串口并连接。")
        .arg(port, reason);
}

}  // namespace kx51::text
