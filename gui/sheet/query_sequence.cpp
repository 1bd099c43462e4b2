#include "sheet/query_sequence.h"

#include "link/frame_link.h"
#include "protocol/codes.h"
#include "protocol/requests.h"
#include "sheet/sheet.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/ui_kit.h"
#include "shell/wait_window.h"

namespace kx51 {

namespace {
// Steps 99..88 ask for the alarm texts of channels 0..11, 87..76 for their
// relays and numbers, then the levels and thresholds, the window coefficient,
// the debounce delay and the channel enables.
constexpr quint8 FirstTextStep = 99, LastTextStep = 88;
constexpr quint8 FirstRowStep = 87, LastRowStep = 76;
constexpr quint8 LevelsStep = 75, CoefficientStep = 74, DelayStep = 73;  // 72: the enables
}  // namespace

QuerySequence::QuerySequence(MainWindow &main, Sheet &sheet)
    : QObject(&main), main_(main), sheet_(sheet), link_(*main.link())
{
    connect(link_.Timer8, &QTimer::timeout, this, &QuerySequence::stepTick);
    connect(link_.Timer7, &QTimer::timeout, this, &QuerySequence::timeoutTick);
}

void QuerySequence::clearSheet()
{
    SheetPage &page = sheet_.page;
    for (int i = 0; i < ChannelCount; ++i) {
        page.Check6[i]->setCheckState(Qt::Unchecked);
        for (int n = 0; n < PhoneCount; ++n)
            page.numbers[n][i]->setChecked(false);
        page.Combo2[i]->setCurrentIndex(0);
    }
    for (QLineEdit *t : page.thresholds)
        t->setText(QString());
    for (QLineEdit *t : page.alarmTexts)
        t->setText(QString());
    for (QLineEdit *t : {page.Text27, page.Text28, page.Text30, page.Text31})
        t->setText(QString());
    for (QComboBox *level : page.Combo1)
        level->setCurrentIndex(0);
}

void QuerySequence::start()
{
    sheet_.ChgColor(ui::NormalColour);
    clearSheet();
    WaitWindow *wait = main_.wait();
    main_.openWait();
    wait->Timer1->start();
    wait->ProgressVal = 0;
    sheet_.UpdateLevelMask();
    main_.lockAll();
    link_.StepNo = QueryFirstStep;
    link_.TriesLeft = 3;
    link_.SendFrame(req::Query(link_.TxBuf, Cmd::Alarm));
    wait->ProgressVal = 0;
    wait->setBar(0);
    link_.Timer7->start();
}

void QuerySequence::sendStep(quint8 step)
{
    FrameBuffer &tx = link_.TxBuf;
    WaitWindow *wait = main_.wait();
    auto raise = [wait](int by) {
        wait->ProgressVal = quint8(wait->ProgressVal + by);
        wait->setBar(wait->ProgressVal);
    };
    if (step == QueryFirstStep) {
        link_.SendFrame(req::Query(tx, Cmd::Alarm));
        raise(3);
    } else if (step <= FirstTextStep && step >= LastTextStep) {
        link_.SendFrame(req::AlarmMsgQuery(tx, ChannelCode(FirstTextStep - step)));
        raise(3);
    } else if (step <= FirstRowStep && step >= LastRowStep) {
        link_.SendFrame(req::MsgSendQuery(tx, ChannelCode(FirstRowStep - step)));
        raise(3);
        if (step == FirstRowStep - 1)
            raise(3);  // this step has always moved the bar twice
    } else if (step == LevelsStep) {
        link_.SendFrame(req::Query(tx, Cmd::MsgV));
        raise(3);
    } else {
        const Cmd cmd = step == CoefficientStep ? Cmd::WndCft : step == DelayStep ? Cmd::TimeDelayRead : Cmd::OpenChSend;
        link_.SendFrame(req::Query(tx, cmd));
        wait->ProgressVal = step == CoefficientStep ? 98 : step == DelayStep ? 99 : 100;
        wait->setBar(wait->ProgressVal);
    }
}

void QuerySequence::stepTick()
{
    link_.Timer8->stop();
    if (queryRunning(link_.StepNo)) {
        sendStep(link_.StepNo);
        link_.Timer7->start();
        return;
    }
    main_.unlockAll();
    WaitWindow *wait = main_.wait();
    wait->hide();
    wait->setBar(0);
    wait->WaitAnimStep = 0;
}

void QuerySequence::timeoutTick()
{
    link_.Timer7->stop();
    --link_.TriesLeft;
    if (link_.TriesLeft == 0) {
        ask(&main_, msg::queryGaveUp());
        link_.StepNo = 0;
    }
    link_.Timer8->start();
}

}  // namespace kx51
