#include "tool_session.h"

#include "link/frame_link.h"
#include "sheet/sheet_page.h"
#include "shell/main_window.h"
#include "shell/port_window.h"
#include "shell/wait_window.h"

#include <QEventLoop>
#include <QTimer>

namespace kx51::test {

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll, deadline;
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
    return condition();
}

ToolSession::ToolSession(const QString &port) : app(QStringList{port}) { app.form1()->show(); }

MainWindow &ToolSession::main() { return *app.mainWindow(); }

SheetPage &ToolSession::sheet() { return *main().sheetPage; }

bool ToolSession::connectToModule(int timeoutMs)
{
    app.form1()->Command1->click();
    return waitFor([this] { return main().isVisible(); }, timeoutMs);
}

bool ToolSession::openWithoutHandshake()
{
    FrameLink *link = main().link();
    if (!link->port()->open(app.form1()->selectedPath()).ok())
        return false;
    link->ConnFlag = 1;
    app.form1()->hide();
    main().show();
    return true;
}

bool ToolSession::locked() { return !main().SSTab1->isEnabled() || !main().Command1->isEnabled(); }

bool ToolSession::runSequence(const char *button, int timeoutMs)
{
    auto *b = main().findChild<QPushButton *>(QLatin1String(button));
    if (!b)
        return false;
    b->click();
    return waitFor([this] { return !locked() && !main().wait()->isVisible(); }, timeoutMs);
}

}  // namespace kx51::test
