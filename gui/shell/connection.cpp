#include "link/connection.h"

#include "link/frame_link.h"
#include "protocol/requests.h"
#include "shell/app.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/port_window.h"
#include "shell/wait_window.h"

namespace kx51 {

Connection::Connection(App &app) : QObject(&app), app_(app)
{
    PortWindow *form1 = app_.form1();
    connect(form1->Command1, &QPushButton::clicked, this, &Connection::connectClicked);
    connect(form1->Timer2, &QTimer::timeout, this, &Connection::resendTick);
    connect(form1->Timer1, &QTimer::timeout, this, &Connection::giveUpTick);
}

void Connection::attach(MainWindow &main)
{
    FrameLink *link = main.link();
    link->setHandshakeHook([this] { handshakeCompleted(); });
    connect(link->port(), &SerialLine::lost, this, &Connection::portLost);
    connect(&main, &MainWindow::reselectRequested, this, &Connection::reselectPort);
}

void Connection::sendProbe()
{
    FrameLink *link = app_.mainWindow()->link();
    link->SendFrame(req::Query(link->TxBuf, Cmd::Alarm));
}

void Connection::connectClicked()
{
    PortWindow *form1 = app_.form1();
    FrameLink *link = app_.mainWindow()->link();
    link->RxPos = 0;
    const QString path = form1->selectedPath();
    const OpenResult opened = link->port()->open(path);
    if (!opened.ok()) {
        reportOpenFailure(opened, path);
        return;
    }
    if (ask(form1, msg::confirmModuleReady()) == Answer::Ok) {
        app_.WaitShow();
        form1->Timer2->start();
        sendProbe();
        form1->Timer1->start();
    }
    app_.StatusBar_change();
}

void Connection::reportOpenFailure(const OpenResult &result, const QString &path)
{
    switch (result.failure) {
    case OpenFailure::Busy: ask(app_.form1(), msg::portBusy()); break;
    case OpenFailure::NoSuchPort: ask(app_.form1(), msg::noSuchPort()); break;
    case OpenFailure::PermissionDenied: ask(app_.form1(), msg::portPermissionDenied(path)); break;
    case OpenFailure::Other: ask(app_.form1(), msg::portOpenFailed(result.systemText)); break;
    case OpenFailure::None: break;
    }
}

void Connection::resendTick() { sendProbe(); }

void Connection::giveUpTick()
{
    PortWindow *form1 = app_.form1();
    app_.WaitHide();
    form1->Timer2->stop();
    ask(form1, msg::handshakeGaveUp());
}

void Connection::handshakeCompleted()
{
    PortWindow *form1 = app_.form1();
    form1->Timer1->stop();
    form1->Timer2->stop();
    WaitWindow *wait = app_.wait();
    wait->hide();
    wait->Timer1->stop();
    wait->setBar(0);
    form1->hide();
    MainWindow *main = app_.mainWindow();
    main->show();
    main->raise();
    main->activateWindow();
}

void Connection::reselectPort()
{
    MainWindow *main = app_.mainWindow();
    if (ask(main, msg::confirmReselectPort()) != Answer::Yes)
        return;
    main->link()->ConnFlag = 0;
    main->link()->port()->close();
    main->hide();
    app_.form1()->show();
}

void Connection::portLost(const QString &reason)
{
    // Everything stops as if the user had gone back to the port list, and
    // the user is told once why.
    MainWindow *main = app_.mainWindow();
    PortWindow *form1 = app_.form1();
    main->stopEverything();
    form1->Timer1->stop();
    form1->Timer2->stop();
    app_.WaitHide();
    main->unlockAll();
    main->link()->ConnFlag = 0;
    main->hide();
    form1->show();
    ask(form1, msg::portLost(reason));
}

}  // namespace kx51
