/*
 * Writes the marked settings to the module and keeps the marks in step with it. start refuses
 * fields that have no value to send, locks the windows, shows the progress window, puts defaults
 * into empty alarm count and interval boxes, and hands the engine a write plan. Each finished step
 * reaches stepDone, which clears marks and shows 0.0 in empty threshold boxes. finished either
 * passes the sent rows to the read-back or unlocks and reports. verifying_, written_ and edited_
 * carry one write from start to finished; firstPauseMs_ carries on from one write to the next.
 */
#include "gui/sheet/write_sequence.h"

#include "core/exchange/plans.h"
#include "gui/kit/busy.h"
#include "gui/kit/messages.h"
#include "gui/kit/settings.h"
#include "gui/kit/write_notice.h"
#include "gui/model/sheet_model.h"
#include "gui/sheet/read_back.h"
#include "gui/sheet/sheet_page.h"
#include "gui/sheet/sheet_values.h"

namespace kx51 {

namespace {
const QString DefaultCount = QStringLiteral("3");
const QString DefaultInterval = QStringLiteral("5");
const QString EmptyThreshold = QStringLiteral("0.0");
}  // namespace

WriteSequence::WriteSequence(SheetPage &page, SheetModel &model, exchange::Engine &engine, Busy &busy,
                             QObject *parent)
    : QObject(parent), page_(page), model_(model), busy_(busy), run_(engine, this),
      readBack_(new ReadBack(model, page.window(), engine, busy, this))
{
    // The engine's progress goes straight to the progress window's bar.
    connect(&run_, &EngineRun::progress, this, [this](int v) { busy_.showProgress(v); });
    connect(&run_, &EngineRun::stepDone, this, &WriteSequence::stepDone);
    connect(&run_, &EngineRun::finished, this, &WriteSequence::finished);

    // The box starts as the last run left it, and each toggle is stored at once.
    QCheckBox *check = page_.ReadBackCheck;
    check->setChecked(appSettings().value(setting::ReadBack, false).toBool());
    connect(check, &QCheckBox::toggled, this, [](bool on) { appSettings().setValue(setting::ReadBack, on); });
}

void WriteSequence::start()
{
    // A text without a value would go out as a made-up number; nothing is
    // written until the user has put it right.
    const QStringList bad = unsendableFields(model_);
    // This returns before anything is locked, so there is nothing to undo.
    if (!bad.isEmpty()) {
        ask(page_.window(), msg::unsendableValues(bad));
        return;
    }

    model_.unmarkHeaders();
    busy_.lockAll();
    busy_.openWait();
    busy_.wait()->Timer1->start();
    busy_.showProgress(0);
    const FieldSet marked = model_.marked() & FieldSet::settings();
    // If either one is marked, each of the two boxes that is empty gets its default.
    if (marked.intersects({{FieldKind::AlarmCount}, {FieldKind::AlarmInterval}})) {
        if (model_.shown().count.isEmpty())
            model_.setBoxText({FieldKind::AlarmCount}, DefaultCount);
        if (model_.shown().interval.isEmpty())
            model_.setBoxText({FieldKind::AlarmInterval}, DefaultInterval);
    }
    // An emptied debounce delay is not sent, but its step takes its time.
    FieldSet valueless;
    if (marked.contains({FieldKind::DebounceDelay}) && model_.shown().delay.isEmpty())
        valueless.insert({FieldKind::DebounceDelay});
    // This is fixed for the whole write, so a toggle during the run changes nothing until the next
    // press.
    verifying_ = page_.ReadBackCheck->isChecked();
    edited_ = marked;
    // The values are taken after the defaults go in, so the read-back checks them against those
    // defaults.
    written_ = model_.values();
    run_.start(exchange::writePlan(written_, marked, valueless, firstPauseMs_));
}

void WriteSequence::stepDone(int index)
{
    const exchange::Step &step = run_.plan().steps[index];
    // The thresholds went out as 0.0 where their boxes were empty.
    if (!step.request.isEmpty() && step.fields.contains({FieldKind::Threshold, DigitalChannelCount})) {
        for (int i = DigitalChannelCount; i < ChannelCount; ++i) {
            if (model_.shown().channels[i].threshold.isEmpty())
                model_.setThreshold(i, EmptyThreshold);
        }
    }
    // What is to be read back keeps its mark until it has been.
    if (!verifying_ || step.request.isEmpty())
        model_.unmark(step.fields);
}

void WriteSequence::finished(const exchange::Engine::Result &result)
{
    // A negative value means the run gave no pause, so the one already kept stays.
    if (result.lastPauseMs >= 0)
        firstPauseMs_ = result.lastPauseMs;
    if (verifying_) {
        // The return leaves the windows locked while the read-back runs.
        if (result.outcome == exchange::Engine::Outcome::Done && !result.sent.isEmpty()) {
            readBack_->start(written_, result.sent);
            return;
        }
        // Without a read-back, only rows that were sent in full lose their marks.
        model_.unmark(result.done);
    }
    busy_.unlockAll();
    busy_.closeWait();
    // The count is the edited fields that were also sent: with 3 edited and 2 of them sent, it is
    // 2. A run that gave up gets no message here.
    if (result.outcome == exchange::Engine::Outcome::Done)
        tellWritten(page_.window(), (edited_ & result.sent).size());
    else if (result.outcome == exchange::Engine::Outcome::Cancelled)
        tellDone(page_.window(), tr("已停止写入：已写入 %1 项，没有写入的仍标为红色").arg((edited_ & result.sent).size()));
}

}  // namespace kx51
