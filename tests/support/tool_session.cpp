/*
 * Drives the real App for tests. The constructor shows the port window, and connectToModule()
 * presses its connect button with the ready question already scripted. openWithoutHandshake()
 * opens the line directly and marks the engine answered. runSequence() clicks a main-window
 * button, then waits until locked() is false and the wait window is hidden. Every wait goes
 * through waitFor().
 */
#include "tool_session.h"

#include "core/exchange/engine.h"
#include "core/link/frame_link.h"
#include "core/link/line_opener.h"
#include "gui/kit/wait_window.h"
#include "gui/sheet/sheet_page.h"
#include "gui/shell/main_window.h"
#include "gui/shell/port_window.h"

#include <QEventLoop>
#include <QTimer>

namespace kx51::test {

const QString ModuleReadyQuestion = QStringLiteral("短信报警模块进入正常模式后，点“确定”按钮");

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    // A condition that already holds returns at once, without running the loop.
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll, deadline;
    // A precise 1 ms poll rechecks the condition on each turn, while the single-shot deadline
    // quits the loop if it never holds.
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(1);
    deadline.setSingleShot(true);
    deadline.start(timeoutMs);
    loop.exec();
    // Checked once more, so a condition that became true as the deadline fired still counts.
    return condition();
}

ToolSession::ToolSession(const QString &port, bool failOnUnexpectedBoxes)
    : boxes(failOnUnexpectedBoxes), app(QStringList{port})
{
    app.form1()->show();
}

MainWindow &ToolSession::main() { return *app.mainWindow(); }

SheetPage &ToolSession::sheet() { return *main().sheetPage; }

exchange::Engine &ToolSession::engine() { return *main().engine(); }

bool ToolSession::connectToModule(int timeoutMs)
{
    // The answer is scripted before the click, so the box is answered whenever it appears.
    boxes.expect(ModuleReadyQuestion);
    app.form1()->Command1->click();
    return waitFor([this] { return main().isVisible(); }, timeoutMs);
}

bool ToolSession::openWithoutHandshake()
{
    // The selected path must parse, because the parsed address is dereferenced directly.
    main().opener()->open(*parseLineAddress(app.form1()->selectedPath()), app.form1()->fastPaceChosen());
    if (!main().opener()->isOpen())
        return false;
    // Marks the probe as answered, as a completed handshake would, so the engine proceeds without
    // one.
    engine().assumeAnswered();
    app.form1()->hide();
    main().show();
    return true;
}

// Either a disabled tab control or a disabled Command1 counts as locked.
bool ToolSession::locked() { return !main().SSTab1->isEnabled() || !main().Command1->isEnabled(); }

bool ToolSession::runSequence(const char *button, int timeoutMs)
{
    auto *b = main().findChild<QPushButton *>(QLatin1String(button));
    if (!b)
        return false;
    b->click();
    // Waits for both the unlock and the wait window closing, so a sequence that unlocks before its
    // window hides is not yet done.
    return waitFor([this] { return !locked() && !main().wait()->isVisible(); }, timeoutMs);
}

}  // namespace kx51::test
