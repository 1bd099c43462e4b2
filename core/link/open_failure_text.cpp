/*
 * Serial port messages for the user, each a translated text in the PortTexts context with the
 * path, reason or system text put in its place. openFailure leaves the diagnosis to the port
 * doctor.
 */
#include "core/link/open_failure_text.h"

#include "core/link/port_doctor.h"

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
    // A group change reaches only a new login, so the text asks to log out and in again before
    // retrying.
    return PortTexts::tr("没有使用串口 %1 的权限。\n"
                         "请把当前用户加入 dialout 组（sudo usermod -aG dialout $USER），"
                         "然后注销并重新登录，使新的组在本次登录中生效，再重试。")
        .arg(path);
}

QString portOpenFailed(const QString &systemText) { return PortTexts::tr("无法打开这个串口：%1").arg(systemText); }

QString portLost(const QString &reason)
{
    return PortTexts::tr("与模块的串口连接已断开（%1）。\n请检查串口线或USB转串口线后，重新选择串口并连接。").arg(reason);
}

QString openFailure(const OpenResult &result, const QString &path, bool listed)
{
    return diagnoseOpenFailure(result, path, listed);
}

}  // namespace kx51::text
