#include "gui/shell/connection.h"

#include "core/exchange/plans.h"
#include "core/link/frame_link.h"
#include "core/link/line_failure_text.h"
#include "core/link/line_opener.h"
#include "core/protocol/times.h"
#include "gui/files/module_memory.h"
#include "gui/model/sheet_model.h"
#include "gui/kit/busy.h"
#include "gui/kit/engine_run.h"
#include "gui/kit/messages.h"
#include "gui/kit/settings.h"
#include "gui/kit/wait_window.h"
#include "gui/shell/app.h"
#include "gui/shell/main_window.h"
#include "gui/shell/port_window.h"

#include <optional>

namespace kx51 {

namespace {

constexpr int KeptAddresses = 8;
constexpr int KeptFastLines = 32;

// Puts `item` first in the list a setting holds, or takes it out, keeping
// at most `kept`; returns the list when that changed it.
std::optional<QStringList> keepFirst(const char *key, const QString &item, bool keep, int kept)
{
    QSettings settings = appSettings();
    const QStringList before = settings.value(key).toStringList();
    QStringList list = before;
    list.removeAll(item);
    if (keep)
        list.prepend(item);
    while (list.size() > kept)
        list.removeLast();
    if (list == before)
        return std::nullopt;
    settings.setValue(key, list);
    return list;
}

// An address that opened is offered again in the list next time.
void rememberAddress(const QString &address) { keepFirst(setting::RecentAddresses, address, true, KeptAddresses); }

// The pace chosen for a line is offered again when it is chosen next time.
void rememberPace(PortWindow &form1, const QString &line, bool fast)
{
    if (const std::optional<QStringList> lines = keepFirst(setting::FastPaceLines, line, fast, KeptFastLines))
        form1.setFastPaceLines(*lines);
}

}  // namespace

Connection::Connection(App &app) : QObject(&app), app_(app)
{
    PortWindow *form1 = app_.form1();
    connect(form1->Command1, &QPushButton::clicked, this, &Connection::connectClicked);
    connect(form1, &PortWindow::cancelConnectingRequested, this, &Connection::cancelOpening);
}

void Connection::attach(MainWindow &main)
{
    // The port window shows the handshake: its resend and give-up timers are its own.
    Clock &clock = main.link()->clock();
    main.engine()->useTimers(exchange::Pace::Handshake,
                             {.answer = clock.makeTimer(app_.form1(), QStringLiteral("Timer2"), times::ProbeResendMs),
                              .giveUp = clock.makeTimer(app_.form1(), QStringLiteral("Timer1"), times::HandshakeGiveUpMs)});
    handshake_ = new EngineRun(*main.engine(), this);
    connect(handshake_, &EngineRun::finished, this, &Connection::handshakeEnded);
    connect(main.engine(), &exchange::Engine::handshakeAnswered, this, &Connection::handshakeCompleted);
    connect(main.opener(), &LineOpener::opened, this, &Connection::lineOpened);
    connect(main.opener(), &LineOpener::failed, this, &Connection::openFailed);
    connect(main.link(), &FrameLink::lost, this, &Connection::portLost);
    connect(&main, &MainWindow::reselectRequested, this, &Connection::reselectPort);
    connect(app_.wait(), &WaitWindow::stopRequested, this, &Connection::stopWaiting);
}

void Connection::stopWaiting()
{
    // The user ends the wait: as after the give-up, without its message;
    // the port stays open and a late answer still connects.
    if (state_ != State::Probing)
        return;
    stopProbing();
    app_.WaitHide();
    state_ = State::Choosing;
}

void Connection::stopProbing()
{
    if (handshake_->active())
        app_.mainWindow()->engine()->cancel();
}

void Connection::connectClicked()
{
    PortWindow *form1 = app_.form1();
    MainWindow *main = app_.mainWindow();
    const quint64 attempt = ++attempt_;
    // Probes and a give-up of an earlier press go no further: they would
    // run on under the question and over a module that answers it.
    if (state_ == State::Probing) {
        stopProbing();
        app_.WaitHide();
    }
    if (state_ == State::Opening)
        form1->hideConnecting();
    state_ = State::Choosing;
    main->link()->clear();
    QString error;
    if (!form1->takeTypedAddress(error)) {
        ask(form1, msg::portOpenFailure(error));
        return;
    }
    const std::optional<LineAddress> address = parseLineAddress(form1->selectedPath(), &error);
    if (!address) {
        ask(form1, msg::portOpenFailure(error));
        return;
    }
    const bool fast = form1->fastPaceChosen();
    rememberPace(*form1, address->text, fast);
    state_ = State::Opening;
    openingAttempt_ = attempt;
    openingListed_ = form1->selectedWasScanned();
    // A serial port's outcome has been handled when this returns.
    main->opener()->open(*address, fast);
    if (attempt == attempt_ && state_ == State::Opening && main->opener()->isOpening())
        form1->showConnecting(address->text);
}

void Connection::lineOpened()
{
    PortWindow *form1 = app_.form1();
    LineOpener *opener = app_.mainWindow()->opener();
    if (state_ != State::Opening)
        return;  // not opened by "连 接"
    form1->hideConnecting();
    if (opener->address().isNetwork())
        rememberAddress(opener->address().text);
    const quint64 attempt = openingAttempt_;
    state_ = State::Asking;
    const Answer answer = ask(form1, msg::confirmModuleReady());
    if (attempt != attempt_ || state_ != State::Asking) {
        // The module answered, or the port went away, while the question
        // was up: nothing is left to start.
        if (state_ == State::Connected)
            app_.StatusBar_change();
        return;
    }
    if (answer == Answer::Ok) {
        state_ = State::Probing;
        app_.WaitShow();
        handshake_->start(exchange::handshakePlan());
    } else {
        state_ = State::Choosing;
    }
    app_.StatusBar_change();
}

void Connection::openFailed(const LineFailure &failure)
{
    if (state_ != State::Opening)
        return;
    state_ = State::Choosing;
    app_.form1()->hideConnecting();
    const LineAddress &address = app_.mainWindow()->opener()->address();
    ask(app_.form1(), msg::portOpenFailure(text::openFailure(failure, address, openingListed_)));
}

void Connection::cancelOpening()
{
    if (state_ != State::Opening)
        return;
    ++attempt_;
    app_.mainWindow()->opener()->close();
    state_ = State::Choosing;
    app_.form1()->hideConnecting();
}

void Connection::handshakeEnded(const exchange::Engine::Result &result)
{
    // Answered: handshakeCompleted follows. Cancelled or lost: whoever
    // ended it goes on.
    if (result.outcome != exchange::Engine::Outcome::GaveUp)
        return;
    app_.WaitHide();
    state_ = State::Choosing;
    ask(app_.form1(), msg::handshakeGaveUp());
}

void Connection::handshakeCompleted()
{
    state_ = State::Connected;
    app_.wait()->reset();
    app_.form1()->hide();
    MainWindow *main = app_.mainWindow();
    // A module has answered: what was known of another one is no guide, and
    // nothing the windows show (the sheet, the phone numbers) is this
    // module's until a query has read it.
    main->model()->forgetModule();
    main->model()->setUnread(FieldSet::all());
    main->setOffline(false);
    main->show();
    main->raise();
    main->activateWindow();
}

void Connection::reselectPort()
{
    MainWindow *main = app_.mainWindow();
    if (ask(main, msg::confirmReselectPort()) != Answer::Yes)
        return;
    ++attempt_;
    state_ = State::Choosing;
    main->engine()->expectHandshake();
    main->opener()->close();
    main->hide();
    app_.form1()->show();
}

void Connection::portLost(const QString &reason)
{
    // The engine has already ended the run that was under way. Everything
    // else stops as if the user had gone back to the port list, and the
    // user is told once why.
    MainWindow *main = app_.mainWindow();
    ++attempt_;
    state_ = State::Choosing;
    stopProbing();
    app_.WaitHide();
    main->busy().unlockAll();
    main->engine()->expectHandshake();
    main->link()->clear();
    main->hide();
    app_.form1()->show();
    // Named as the status bar named it while connected: the port, or the
    // network address.
    ask(app_.form1(), msg::lineLost(main->link()->line()->name(), reason));
}

}  // namespace kx51
