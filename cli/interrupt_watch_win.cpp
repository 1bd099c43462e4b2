#include "cli/interrupt_watch.h"

#include <QWinEventNotifier>
#include <atomic>
#include <csignal>

#include <windows.h>

namespace kx51::cli {

namespace {

HANDLE wakeEvent = nullptr;
std::atomic<int> caughtSignal{0};

// Runs on a thread the system starts for the event.
BOOL WINAPI onControl(DWORD event)
{
    // The next one is not caught: a user who presses Ctrl+C twice means it.
    if (caughtSignal.load() != 0)
        return FALSE;
    const bool keyed = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    caughtSignal = keyed ? SIGINT : SIGTERM;
    ::SetEvent(wakeEvent);
    // A closing console ends the process once this returns: the time
    // Windows allows is given to the event loop to finish first.
    if (!keyed)
        ::Sleep(4000);
    return TRUE;
}

}  // namespace

InterruptWatch::InterruptWatch(QObject *parent) : QObject(parent)
{
    wakeEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!wakeEvent)
        return;
    auto *notifier = new QWinEventNotifier(wakeEvent, this);
    notifier_ = notifier;
    connect(notifier, &QWinEventNotifier::activated, this, [this] {
        ::ResetEvent(wakeEvent);
        emit interrupted(caughtSignal.load());
    });
    ::SetConsoleCtrlHandler(onControl, TRUE);
}

InterruptWatch::~InterruptWatch()
{
    ::SetConsoleCtrlHandler(onControl, FALSE);
    delete notifier_;
    if (wakeEvent)
        ::CloseHandle(wakeEvent);
    wakeEvent = nullptr;
}

int InterruptWatch::caught() { return caughtSignal.load(); }

}  // namespace kx51::cli
