#include "gui/shell/app.h"

#include "core/exchange/engine.h"
#include "core/link/port_list.h"
#include "core/link/port_watch.h"
#include "gui/files/shown_config.h"
#include "gui/kit/messages.h"
#include "gui/kit/settings.h"
#include "gui/kit/ui_kit.h"
#include "gui/kit/wait_window.h"
#include "gui/shell/connection.h"
#include "gui/shell/main_window.h"
#include "gui/shell/port_window.h"

#include <QApplication>
#include <QTimer>

namespace kx51 {

App::App(const QStringList &givenPorts, const QString &stableNameFolder)
    : form1_(new PortWindow),
      givenPorts_(givenPorts),
      stableNameFolder_(stableNameFolder.isEmpty() ? defaultStableNameFolder() : stableNameFolder)
{
    // The window is painted at once with the paths given; the machine's
    // ports (a scan of some 20 ms) join them right after, and again whenever
    // an adapter comes or goes.
    const PortList given = makePortList({}, givenPorts);
    form1_->fillPorts(given.entries, given.selected);
    const QSettings settings = appSettings();
    form1_->setRecentAddresses(settings.value(setting::RecentAddresses).toStringList());
    form1_->setFastPaceLines(settings.value(setting::FastPaceLines).toStringList());
    // A moment after the first paint, so that the painted window reaches
    // the screen before the scan's 20 ms. The watch starts just before the
    // first scan, so that no adapter that comes meanwhile is missed.
    ui::afterFirstPaint(form1_, [this] {
        QTimer::singleShot(15, this, [this] {
            watchPorts();
            rescanPorts();
        });
    });
    connection_ = new Connection(*this);
    connect(form1_, &PortWindow::exitRequested, this, [this] { askExit(form1_); });
    connect(form1_, &PortWindow::offlineRequested, this, &App::openOffline);
}

void App::openOffline()
{
    connection_->cancelOpening();
    MainWindow *main = mainWindow();
    main->setOffline(true);
    form1_->hide();
    main->show();
    main->raise();
    main->activateWindow();
}

void App::watchPorts()
{
    if (portWatch_)
        return;
    portWatch_ = new PortWatch(stableNameFolder_, this);
    connect(portWatch_, &PortWatch::changed, this, &App::rescanPorts);
}

void App::rescanPorts()
{
    // Not under the user's hand: an open list would close and change.
    if (form1_->listOpen()) {
        QTimer::singleShot(500, this, &App::rescanPorts);
        return;
    }
    const PortList ports = EnumComPorts(givenPorts_, stableNameFolder_);
    form1_->fillPorts(ports.entries, ports.selected);
}

App::~App()
{
    // The progress window is a child of whichever window it last showed over.
    delete wait_;
    delete main_;
    delete form1_;
}

MainWindow *App::mainWindow()
{
    if (!main_) {
        main_ = new MainWindow(wait());
        connect(main_, &MainWindow::exitRequested, this, [this] { askExit(main_); });
        connection_->attach(*main_);
    }
    return main_;
}

WaitWindow *App::wait()
{
    if (!wait_)
        wait_ = new WaitWindow([this] { return main_ && main_->engine()->moduleAnswered(); });
    return wait_;
}

void App::WaitShow()
{
    WaitWindow *w = wait();
    w->Timer1->start();
    w->ProgressVal = 0;
    w->setBar(0);
    w->WaitAnimStep = 0;
    w->Label1->setText(QString());
    w->showOver(form1_);
}

void App::WaitHide() { wait()->reset(); }

void App::StatusBar_change()
{
    mainWindow()->Panel1->setText(tr("当前通信串口：  ") + form1_->selectedPath());
}

void App::askExit(QWidget *over)
{
    // The edits on the main window are lost with it, whichever window asks.
    const int unwritten = main_ ? markedFields(*main_->sheet(), *main_->phonePage).size() : 0;
    if (ask(over, msg::confirmExit(unwritten)) == Answer::Ok)
        QCoreApplication::exit(0);
}

}  // namespace kx51
