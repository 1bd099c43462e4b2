/*
 * Runs the whole-configuration query. start unmarks the sheet, marks every setting unread, clears
 * the sheet, opens the progress wait, locks the window and hands the query plan to the engine run.
 * Progress from the run moves the wait's count. finished unlocks, closes the wait, and reports a
 * give-up or a cancel.
 */
#include "gui/sheet/query_sequence.h"

#include "core/exchange/plans.h"
#include "gui/kit/busy.h"
#include "gui/kit/messages.h"
#include "gui/kit/write_notice.h"
#include "gui/model/sheet_model.h"

namespace kx51 {

QuerySequence::QuerySequence(SheetModel &model, QWidget *window, exchange::Engine &engine, Busy &busy,
                             QObject *parent)
    : QObject(parent), model_(model), window_(window), busy_(busy), run_(engine, this)
{
    connect(&run_, &EngineRun::progress, this, [this](int v) { busy_.showProgress(v); });
    connect(&run_, &EngineRun::finished, this, &QuerySequence::finished);
}

// Each channel becomes unchecked with zero numbers and relay. The texts, the four single boxes and
// the higher channels' thresholds are blanked, and the digital levels reset to zero.
void QuerySequence::clearSheet()
{
    for (int i = 0; i < ChannelCount; ++i) {
        model_.setEnabled(i, Qt::Unchecked);
        model_.setNumbers(i, 0);
        model_.setRelay(i, 0);
    }
    // Only channels from DigitalChannelCount upward have their threshold blanked.
    for (int i = DigitalChannelCount; i < ChannelCount; ++i)
        model_.setThreshold(i, QString());
    for (int i = 0; i < ChannelCount; ++i)
        model_.setText(i, QString());
    for (FieldKind kind : {FieldKind::AlarmCount, FieldKind::AlarmInterval, FieldKind::WindowCoefficient,
                           FieldKind::DebounceDelay})
        model_.setBoxText({kind}, QString());
    for (int k = 0; k < DigitalChannelCount; ++k)
        model_.setLevel(k, 0);
}

void QuerySequence::start()
{
    // Unmarking first leaves no earlier mark on the fields that are about to be blanked.
    model_.unmarkSheet();
    // Nothing on the sheet is the module's until an answer has filled it.
    model_.setUnread(model_.unread() | FieldSet::settings());
    clearSheet();
    // openWait must come first, because wait() is used on the next lines; the count restarts at
    // zero for each query.
    busy_.openWait();
    busy_.wait()->Timer1->start();
    busy_.wait()->ProgressVal = 0;
    busy_.lockAll();
    run_.start(exchange::queryPlan());
}

void QuerySequence::finished(const exchange::Engine::Result &result)
{
    // The answers applied so far stay; the fields of steps never answered
    // keep what the start left in them, shown as unread.
    if (result.outcome == exchange::Engine::Outcome::GaveUp)
        ask(window_, msg::queryGaveUp(unansweredStep(run_.plan(), result)));
    // The unlock and close run for every outcome, including Done.
    busy_.unlockAll();
    busy_.closeWait();
    // A Done query adds no notice here.
    if (result.outcome == exchange::Engine::Outcome::Cancelled)
        tellDone(window_, tr("已停止查询：没有读到的参数标为未读取"));
}

}  // namespace kx51
