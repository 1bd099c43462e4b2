#include "sim/sim_platform.h"

#include "core/config/system_text_win.h"

#include <windows.h>

namespace kx51::sim {

namespace {

HANDLE stopEvent = nullptr;

// Runs on a thread the system starts for the event.
BOOL WINAPI onControl(DWORD event)
{
    ::SetEvent(stopEvent);
    // A closing console ends the process once this returns: the serving
    // loop is given the time Windows allows to finish first.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        ::Sleep(4000);
    return TRUE;
}

}  // namespace

void holdStopSignals()
{
    // What the simulator prints is UTF-8.
    ::SetConsoleOutputCP(CP_UTF8);
    stopEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (stopEvent)
        ::SetConsoleCtrlHandler(onControl, TRUE);
}

qintptr stopSignalHandle(QString &error)
{
    if (!stopEvent) {
        error = QStringLiteral("无法接收停止信号（%1）").arg(windowsErrorText(::GetLastError()));
        return -1;
    }
    return reinterpret_cast<qintptr>(stopEvent);
}

// Only a terminal is linked to, and Windows has none (LineServer::open
// refuses first).
bool makeLink(const QString &linkPath, const QString &, QString &error)
{
    error = QStringLiteral("--link %1：Windows 上没有终端可以链接").arg(linkPath);
    return false;
}

void removeLink(const QString &, const QString &) {}

bool keepLogPrivate(int, QString &) { return true; }

}  // namespace kx51::sim
