/*
 * Turns exit codes into the status words of --json output and the texts of the summary table, and
 * folds the codes of several modules into one.
 */
#include "cli/exit_codes.h"

#include <QList>

namespace kx51::cli {

QString statusWord(int code)
{
    switch (code) {
    case ExitOk: return QStringLiteral("ok");
    case ExitDiffers: return QStringLiteral("differs");
    case ExitUsage: return QStringLiteral("usage");
    case ExitPort: return QStringLiteral("port");
    case ExitSilent: return QStringLiteral("silent");
    case ExitMismatch: return QStringLiteral("mismatch");
    case ExitFleet: return QStringLiteral("fleet");
    case ExitUnsent: return QStringLiteral("unsent");
    case ExitInterrupted: return QStringLiteral("interrupted");
    }
    // Any integer outside the enum falls through the switch to the generic word, here and in
    // statusText.
    return QStringLiteral("error");
}

QString statusText(int code)
{
    switch (code) {
    case ExitOk: return QStringLiteral("成功");
    case ExitDiffers: return QStringLiteral("有差异");
    case ExitUsage: return QStringLiteral("文件或参数错误");
    case ExitPort: return QStringLiteral("串口错误");
    case ExitSilent: return QStringLiteral("模块无应答");
    case ExitMismatch: return QStringLiteral("校验不符");
    case ExitFleet: return QStringLiteral("部分模块失败");
    case ExitUnsent: return QStringLiteral("有参数未写入");
    case ExitInterrupted: return QStringLiteral("已中断");
    }
    return QStringLiteral("错误");
}

int combinedExitCode(const QList<int> &codes)
{
    if (codes.isEmpty())
        return ExitOk;
    // Stopped by the user: whatever the modules had done, the run is incomplete.
    if (codes.contains(int(ExitInterrupted)))
        return ExitInterrupted;
    // Any code unlike the first makes the result ExitFleet. For example, {0, 0, 4} gives ExitFleet
    // and {4, 4} gives ExitSilent.
    for (int code : codes) {
        if (code != codes.first())
            return ExitFleet;
    }
    // Reached only when every code equals the first, so the shared code stands for the whole run.
    return codes.first();
}

}  // namespace kx51::cli
