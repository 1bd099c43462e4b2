#include "gui/service/service_functions.h"

#include "core/exchange/plans.h"
#include "gui/kit/busy.h"
#include "gui/kit/messages.h"
#include "gui/kit/ui_kit.h"
#include "gui/kit/write_notice.h"
#include "gui/phones/phone_page.h"
#include "gui/service/debug_page.h"
#include "gui/service/factory_page.h"
#include "gui/service/service_answers.h"

#include <utility>

namespace kx51 {

using exchange::Engine;

namespace {

// What the analog and digital displays show until an answer has come.
const QString NoReading = QStringLiteral("******");
constexpr int PasswordLength = 2;

}  // namespace

ServiceFunctions::ServiceFunctions(DebugPage &debug, FactoryPage &factory, PhonePage &phones, Engine &engine,
                                   Busy &busy, QObject *parent)
    : QObject(parent), debug_(debug), factory_(factory), phones_(phones), busy_(busy), run_(engine, this)
{
    connect(&run_, &EngineRun::finished, this, &ServiceFunctions::finished);

    connect(phones.Command3, &QPushButton::clicked, this, &ServiceFunctions::queryVersion);
    connect(debug.Command18, &QPushButton::clicked, this, &ServiceFunctions::readDigitalInputs);
    connect(debug.Command15, &QPushButton::clicked, this, &ServiceFunctions::readAnalogInputs);
    for (int k = 0; k < int(debug.relayButtons.size()); ++k)
        connect(debug.relayButtons[k], &QPushButton::clicked, this, [this, k] { switchRelay(k); });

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

void ServiceFunctions::sentBy(const QPushButton *button) { doneLine_ = tr("已发送：%1").arg(button->text()); }

void ServiceFunctions::queryVersion()
{
    phones_.Text29->clear();
    sentBy(phones_.Command3);
    run_.start(exchange::versionPlan());
}

void ServiceFunctions::readDigitalInputs()
{
    sentBy(debug_.Command18);
    run_.start(exchange::digitalInputsPlan());
}

void ServiceFunctions::readAnalogInputs()
{
    for (QLabel *value : debug_.analogValues)
        value->setText(NoReading);
    busy_.lockAll();
    sentBy(debug_.Command15);
    run_.start(exchange::analogInputsPlan());
}

void ServiceFunctions::switchRelay(int k)
{
    // Buttons in pairs: relay 1 on, relay 1 off, relay 2 on, ...
    sentBy(debug_.relayButtons[k]);
    run_.start(exchange::relayPlan(k / 2 + 1, k % 2 == 0));
    // The relays may be switched while "退 出" and "设置串口" stay usable.
    busy_.lockTabs();
}

void ServiceFunctions::queryPassword()
{
    QLineEdit *password = factory_.Text1;
    password->clear();
    ui::setTextColour(password, ui::NormalColour);
    busy_.lockAll();
    sentBy(factory_.Command5);
    run_.start(exchange::passwordQueryPlan());
}

void ServiceFunctions::setPassword()
{
    QLineEdit *password = factory_.Text1;
    ui::setTextColour(password, ui::NormalColour);
    if (password->text().size() != PasswordLength) {
        ask(factory_.window(), msg::passwordTooShort());
        return;
    }
    busy_.lockAll();
    // The module does not answer it: nothing can say more than that it left.
    doneLine_ = tr("已发送：设置密码（模块对此不作应答，无法确认是否已生效）");
    run_.start(exchange::passwordSetPlan(password->text()));
}

void ServiceFunctions::passwordEdited()
{
    QLineEdit *password = factory_.Text1;
    const QString text = password->text();
    // The placeholder "******" of this window's displays is let through.
    if (text == NoReading || text.size() <= PasswordLength)
        return;
    password->clear();
    ask(factory_.window(), msg::passwordRetype());
}

void ServiceFunctions::factoryReset()
{
    if (ask(factory_.window(), msg::confirmFactoryReset()) != Answer::Yes)
        return;
    resetting_ = true;
    // Its own message says what to do next.
    doneLine_.clear();
    run_.start(exchange::factoryResetPlan());
    busy_.lockTabs();
}

void ServiceFunctions::finished(const Engine::Result &result)
{
    busy_.unlockAll();
    // Said once the request has left and its lock has passed; a lost line
    // has its own message.
    if (const QString line = std::exchange(doneLine_, {}); !line.isEmpty() && result.outcome == Engine::Outcome::Done)
        tellDone(factory_.window(), line);
    // The module takes its factory settings only after a restart, whether
    // or not it has reacted by now. A lost line has its own message.
    if (std::exchange(resetting_, false) && result.outcome == Engine::Outcome::Done)
        ask(factory_.window(), msg::powerCycleModule());
}

}  // namespace kx51
