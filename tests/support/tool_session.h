// The tool as a user drives it, for tests and benchmarks: the windows, a
// connection to a module on the given port, and the message boxes answered
// by a script.
#pragma once

#include "message_script.h"
#include "gui/shell/app.h"

#include <functional>

namespace kx51 {
class MainWindow;
class SheetPage;
namespace exchange {
class Engine;
}
}  // namespace kx51

namespace kx51::test {

// Runs the event loop until the condition holds or the time is up. Unlike
// QTest::qWaitFor, it never sleeps between turns of the loop, so the timing
// of what runs meanwhile is the tool's own.
bool waitFor(const std::function<bool()> &condition, int timeoutMs);
// Runs the event loop for a while.
inline void pause(int ms) { waitFor([] { return false; }, ms); }

// The question asked before the first probe.
extern const QString ModuleReadyQuestion;

class ToolSession {
public:
    explicit ToolSession(const QString &port, bool failOnUnexpectedBoxes = true);

    MessageScript boxes;  // declared first: it answers every box of the session
    App app;

    MainWindow &main();
    SheetPage &sheet();
    exchange::Engine &engine();

    // Presses "连 接", answers OK and waits for the main window.
    bool connectToModule(int timeoutMs = 5000);
    // Opens the port (at the pace the port window shows) and shows the main
    // window as a completed handshake would, for modules too broken to
    // answer the probe.
    bool openWithoutHandshake();
    // Presses a button of the main window and waits until the window is
    // unlocked again (the sequence it started has ended).
    bool runSequence(const char *button, int timeoutMs);
    bool locked();
};

}  // namespace kx51::test
