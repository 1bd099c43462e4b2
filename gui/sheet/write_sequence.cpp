#include "write/write_sequence.h"

#include "link/frame_link.h"
#include "protocol/requests.h"
#include "sheet/sheet.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/ui_kit.h"
#include "shell/wait_window.h"
#include "write/encoding.h"

namespace kx51 {

namespace {
// Steps 200..189 write the alarm texts of channels 0..11, 188..177 their
// relay-and-number rows; then levels and thresholds, enables, window
// coefficient, debounce delay. 172 ends the run.
constexpr quint8 FirstStep = 200, LastStep = 173;
constexpr quint8 FirstTextStep = 200, LastTextStep = 189;
constexpr quint8 FirstRowStep = 188, LastRowStep = 177;
constexpr quint8 LevelsStep = 176, EnablesStep = 175, CoefficientStep = 174, DelayStep = 173;
constexpr int PassInterval = 5;  // a step with nothing to send

const QString DefaultCount = QStringLiteral("3");
const QString DefaultInterval = QStringLiteral("5");
const QString EmptyThreshold = QStringLiteral("0.0");

bool hasValueOrEmpty(const QString &text, bool (*valid)(const QString &))
{
    return text.isEmpty() || valid(text);
}
}  // namespace

WriteSequence::WriteSequence(MainWindow &main, Sheet &sheet)
    : QObject(&main), Timer9(new QTimer(&main)), main_(main), sheet_(sheet), link_(*main.link())
{
    Timer9->setObjectName(QStringLiteral("Timer9"));
    Timer9->setInterval(500);
    Timer9->setTimerType(Qt::PreciseTimer);
    connect(Timer9, &QTimer::timeout, this, &WriteSequence::stepTick);
}

void WriteSequence::CalcNumberMask()
{
    const SheetPage &page = sheet_.page;
    for (int i = 0; i < ChannelCount; ++i) {
        std::array<bool, PhoneCount> ticked{};
        for (int n = 0; n < PhoneCount; ++n)
            ticked[n] = page.numbers[n][i]->isChecked();
        const enc::NumberMask m = enc::CalcNumberMask(ticked);
        NumberMaskHi[i] = m.hi;
        NumberMaskLo[i] = m.lo;
    }
}

bool WriteSequence::anyMarked(const QList<QWidget *> &fields) const
{
    return std::any_of(fields.begin(), fields.end(), [](QWidget *w) { return ui::isMarked(w); });
}

void WriteSequence::unmark(const QList<QWidget *> &fields)
{
    for (QWidget *w : fields)
        ui::setTextColour(w, ui::NormalColour);
}

namespace {

QList<QWidget *> levelsAndThresholds(const SheetPage &page)
{
    QList<QWidget *> fields;
    for (QComboBox *c : page.Combo1)
        fields << c;
    for (QLineEdit *t : page.thresholds)
        fields << t;
    return fields;
}

QList<QWidget *> relayAndNumbers(const SheetPage &page, int i)
{
    QList<QWidget *> fields{page.Combo2[i]};
    for (const auto &column : page.numbers)
        fields << column[i];
    return fields;
}

QList<QWidget *> enables(const SheetPage &page) { return {page.Check6.begin(), page.Check6.end()}; }

bool isThreshold(const QString &t) { return enc::ThresholdTenths(t).has_value(); }
bool isDelay(const QString &t) { return enc::TimeDelayByte(t).has_value(); }
bool isWhole(const QString &t) { return enc::CountIntervalText(t, t).has_value(); }

}  // namespace

QStringList WriteSequence::unsendableFields() const
{
    const SheetPage &page = sheet_.page;
    QStringList bad;
    const bool countOrInterval = ui::isMarked(page.Text27) || ui::isMarked(page.Text28);
    if (countOrInterval && !hasValueOrEmpty(page.Text27->text(), isWhole))
        bad << QStringLiteral("报警次数");
    if (countOrInterval && !hasValueOrEmpty(page.Text28->text(), isWhole))
        bad << QStringLiteral("报警时间间隔");
    if (anyMarked(levelsAndThresholds(page))) {
        for (int k = 0; k < 8; ++k) {
            if (!hasValueOrEmpty(page.thresholds[k]->text(), isThreshold))
                bad << QStringLiteral("%1的报警电平").arg(channelName(k + 4));
        }
    }
    if (ui::isMarked(page.Text30) && !enc::WndCftByte(page.Text30->text()))
        bad << QStringLiteral("窗口系数");
    if (ui::isMarked(page.Text31) && !hasValueOrEmpty(page.Text31->text(), isDelay))
        bad << QStringLiteral("抖动延时");
    return bad;
}

void WriteSequence::start()
{
    // A text without a value would go out as a made-up number; nothing is
    // written until the user has put it right.
    const QStringList bad = unsendableFields();
    if (!bad.isEmpty()) {
        ask(&main_, msg::unsendableValues(bad));
        return;
    }

    SheetPage &page = sheet_.page;
    for (QLabel *header : page.headers)
        ui::setTextColour(header, ui::NormalColour);
    sheet_.UpdateLevelMask();
    sheet_.UpdateRelayNo();
    CalcNumberMask();
    main_.lockAll();
    link_.StepNo = FirstStep;
    WaitWindow *wait = main_.wait();
    main_.openWait();
    wait->Timer1->start();
    wait->ProgressVal = 0;
    wait->setBar(0);
    if (ui::isMarked(page.Text27) || ui::isMarked(page.Text28))
        writeCountAndInterval();
    Timer9->start();
}

void WriteSequence::writeCountAndInterval()
{
    SheetPage &page = sheet_.page;
    if (page.Text27->text().isEmpty())
        page.Text27->setText(DefaultCount);
    if (page.Text28->text().isEmpty())
        page.Text28->setText(DefaultInterval);
    const QString text = enc::CountIntervalText(page.Text27->text(), page.Text28->text()).value_or(QString());
    if (const auto last = req::AlarmSet(link_.TxBuf, text))
        link_.SendFrame(*last);
    else
        ask(&main_, msg::countIntervalInvalid());
    unmark({page.Text27, page.Text28});
}

int WriteSequence::runStep(quint8 step)
{
    SheetPage &page = sheet_.page;
    FrameBuffer &tx = link_.TxBuf;
    if (step <= FirstTextStep && step >= LastTextStep) {
        const int i = FirstTextStep - step;
        if (!ui::isMarked(page.alarmTexts[i]))
            return PassInterval;
        link_.SendFrame(req::AlarmMsgSet(tx, enc::AlarmMsgText(i, page.alarmTexts[i]->text())));
        unmark({page.alarmTexts[i]});
        return 300;
    }
    if (step <= FirstRowStep && step >= LastRowStep) {
        const int i = FirstRowStep - step;
        const QList<QWidget *> fields = relayAndNumbers(page, i);
        if (!anyMarked(fields))
            return PassInterval;
        const enc::NumberMask mask{NumberMaskHi[i], NumberMaskLo[i]};
        link_.SendFrame(req::MsgSendSet(tx, enc::MsgSendText(i, mask, sheet_.RelayNo[i])));
        unmark(fields);
        return 200;
    }
    switch (step) {
    case LevelsStep: {
        const QList<QWidget *> fields = levelsAndThresholds(page);
        if (!anyMarked(fields))
            return PassInterval;
        std::array<QString, 8> volts;
        for (int k = 0; k < 8; ++k) {
            if (page.thresholds[k]->text().isEmpty())
                page.thresholds[k]->setText(EmptyThreshold);
            volts[k] = page.thresholds[k]->text();
        }
        // Checked before the run began, so every threshold has its value.
        if (const auto text = enc::MsgVText(sheet_.LevelMask, volts))
            link_.SendFrame(req::MsgVSet(tx, *text));
        unmark(fields);
        return 200;
    }
    case EnablesStep: {
        const QList<QWidget *> fields = enables(page);
        if (!anyMarked(fields))
            return PassInterval;
        link_.SendFrame(req::OpenChSet(tx, enc::OpenChText(sheet_.EnableMask)));
        unmark(fields);
        return 250;
    }
    case CoefficientStep:
        if (!ui::isMarked(page.Text30))
            return PassInterval;
        if (const auto byte = enc::WndCftByte(page.Text30->text()))
            link_.SendFrame(req::WndCftSet(tx, *byte));
        unmark({page.Text30});
        return 200;
    case DelayStep:
        if (!ui::isMarked(page.Text31))
            return PassInterval;
        // An empty delay is not sent, but the step takes its time all the same.
        if (const auto byte = enc::TimeDelayByte(page.Text31->text()))
            link_.SendFrame(req::TimeDelaySet(tx, *byte));
        unmark({page.Text31});
        return 200;
    default:
        return PassInterval;
    }
}

void WriteSequence::stepTick()
{
    Timer9->stop();
    const quint8 step = link_.StepNo;
    WaitWindow *wait = main_.wait();
    if (step < LastStep || step > FirstStep) {
        main_.unlockAll();
        wait->hide();
        wait->setBar(0);
        wait->WaitAnimStep = 0;
        return;
    }
    Timer9->setInterval(runStep(step));
    Timer9->start();
    link_.StepNo = quint8(step - 1);
    if (step >= LevelsStep) {
        wait->ProgressVal = quint8(wait->ProgressVal + 3);
        wait->setBar(wait->ProgressVal);
    } else if (step == EnablesStep) {
        wait->ProgressVal = 100;
        wait->setBar(100);
    }
}

}  // namespace kx51
