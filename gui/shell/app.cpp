#include "gui/shell/app.h"

#include "core/exchange/engine.h"
#include "core/link/port_list.h"
#include "gui/kit/messages.h"
#include "gui/kit/wait_window.h"
#include "gui/shell/connection.h"
#include "gui/shell/main_window.h"
#include "gui/shell/port_window.h"

#include <QApplication>

namespace kx51 {

App::App(const QStringList &givenPorts) : form1_(new PortWindow)
{
    const PortList ports = EnumComPorts(givenPorts);
    form1_->fillPorts(ports.entries, ports.selected);
    connection_ = new Connection(*this);
    connect(form1_, &PortWindow::exitRequested, this, [this] { askExit(form1_); });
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
        wait_ = new WaitWindow([this] { return main_ && main_->engine()->ConnFlag == 1; });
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

void App::WaitHide()
{
    form1_->Timer1->stop();
    WaitWindow *w = wait();
    w->Timer1->stop();
    w->ProgressVal = 0;
    w->setBar(0);
    w->hide();
}

void App::StatusBar_change()
{
    mainWindow()->Panel1->setText(QStringLiteral("当前通信串口：  ") + form1_->Combo1->currentText());
}

void App::askExit(QWidget *over)
{
    if (ask(over, msg::confirmExit()) == Answer::Ok)
        QCoreApplication::exit(0);
}

}  // namespace kx51
