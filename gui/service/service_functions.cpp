#include "service/service_functions.h"

#include "link/frame_link.h"
#include "protocol/requests.h"
#include "service/debug_page.h"
#include "service/factory_page.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/ui_kit.h"
#include "write/phone_page.h"

#include <QTimer>

namespace kx51 {

namespace {

// What the analog and digital displays show until an answer has come.
const QString NoReading = QStringLiteral("******");
constexpr int PasswordLength = 2;

QTimer *lockTimer(QObject *owner, const char *name, int intervalMs)
{
    auto *t = new QTimer(owner);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(intervalMs);
    t->setTimerType(Qt::PreciseTimer);
    return t;
}

}  // namespace

ServiceFunctions::ServiceFunctions(MainWindow &main)
    : QObject(&main),
      Timer3(lockTimer(&main, "Timer3", 1000)),
      Timer4(lockTimer(&main, "Timer4", 200)),
      main_(main),
      link_(*main.link())
{
    connect(Timer3, &QTimer::timeout, this, &ServiceFunctions::factoryResetEnded);
    connect(Timer4, &QTimer::timeout, this, &ServiceFunctions::shortLockEnded);

    connect(main.phonePage->Command3, &QPushButton::clicked, this, &ServiceFunctions::queryVersion);

    DebugPage &debug = *main.debugPage;
    connect(debug.Command18, &QPushButton::clicked, this, &ServiceFunctions::readDigitalInputs);
    connect(debug.Command15, &QPushButton::clicked, this, &ServiceFunctions::readAnalogInputs);
    for (int k = 0; k < int(debug.relayButtons.size()); ++k)
        connect(debug.relayButtons[k], &QPushButton::clicked, this, [this, k] { switchRelay(k); });

    FactoryPage &factory = *main.factoryPage;
    connect(factory.Command5, &QPushButton::clicked, this, &ServiceFunctions::queryPassword);
    connect(factory.Command4, &QPushButton::clicked, this, &ServiceFunctions::setPassword);
    connect(factory.Command6, &QPushButton::clicked, this, &ServiceFunctions::factoryReset);
    QLineEdit *password = factory.Text1;
    ui::watchInput(password, {.typed =
                                  [password](QChar) {
                                      ui::setTextColour(password, ui::MarkColour);
                                      return true;
                                  },
                              .pressed = {}});
    connect(password, &QLineEdit::textChanged, this, &ServiceFunctions::passwordEdited);
}

void ServiceFunctions::queryVersion()
{
    main_.phonePage->Text29->clear();
    link_.SendFrame(req::Query(link_.TxBuf, Cmd::SoftVer));
}

void ServiceFunctions::readDigitalInputs() { link_.SendFrame(req::Query(link_.TxBuf, Cmd::IORead)); }

void ServiceFunctions::readAnalogInputs()
{
    for (QLabel *value : main_.debugPage->analogValues)
        value->setText(NoReading);
    main_.lockAll();
    link_.SendFrame(req::ADRead(link_.TxBuf));
    Timer4->start();
}

void ServiceFunctions::switchRelay(int k)
{
    link_.SendFrame(req::RelayCtrl(link_.TxBuf, relayCommandText(k)));
    Timer4->start();
    // The relays may be switched while "退 出" and "设置串口" stay usable.
    main_.lockTabs();
}

void ServiceFunctions::queryPassword()
{
    QLineEdit *password = main_.factoryPage->Text1;
    password->clear();
    ui::setTextColour(password, ui::NormalColour);
    main_.lockAll();
    link_.SendFrame(req::Query(link_.TxBuf, Cmd::PWS));
    Timer4->start();
}

void ServiceFunctions::setPassword()
{
    QLineEdit *password = main_.factoryPage->Text1;
    ui::setTextColour(password, ui::NormalColour);
    if (password->text().size() != PasswordLength) {
        ask(&main_, msg::passwordTooShort());
        return;
    }
    Timer4->start();
    main_.lockAll();
    if (const auto last = req::PwsSet(link_.TxBuf, password->text()))
        link_.SendFrame(*last);
    else
        ask(&main_, msg::passwordCharactersInvalid());
}

void ServiceFunctions::passwordEdited()
{
    QLineEdit *password = main_.factoryPage->Text1;
    const QString text = password->text();
    // The placeholder "******" of this window's displays is let through.
    if (text == NoReading || text.size() <= PasswordLength)
        return;
    password->clear();
    ask(&main_, msg::passwordRetype());
}

void ServiceFunctions::factoryReset()
{
    if (ask(&main_, msg::confirmFactoryReset()) != Answer::Yes)
        return;
    link_.SendFrame(req::FactoryReset(link_.TxBuf));
    Timer3->start();
    main_.lockTabs();
}

void ServiceFunctions::shortLockEnded()
{
    Timer4->stop();
    main_.unlockAll();
}

void ServiceFunctions::factoryResetEnded()
{
    Timer3->stop();
    main_.SSTab1->setEnabled(true);
    // The module takes its factory settings only after a restart, whether
    // or not it has reacted by now.
    ask(&main_, msg::powerCycleModule());
}

}  // namespace kx51
