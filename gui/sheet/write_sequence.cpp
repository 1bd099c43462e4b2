#include "gui/sheet/write_sequence.h"

#include "core/exchange/plans.h"
#include "gui/kit/busy.h"
#include "gui/kit/messages.h"
#include "gui/kit/settings.h"
#include "gui/kit/ui_kit.h"
#include "gui/kit/write_notice.h"
#include "gui/sheet/read_back.h"
#include "gui/sheet/sheet.h"
#include "gui/sheet/sheet_values.h"

namespace kx51 {

namespace {
const QString DefaultCount = QStringLiteral("3");
const QString DefaultInterval = QStringLiteral("5");
const QString EmptyThreshold = QStringLiteral("0.0");
constexpr int LevelsStep = 176;
}  // namespace

WriteSequence::WriteSequence(Sheet &sheet, exchange::Engine &engine, Busy &busy, QObject *parent)
    : QObject(parent), sheet_(sheet), busy_(busy), run_(engine, this), readBack_(new ReadBack(sheet, engine, busy, this))
{
    connect(&run_, &EngineRun::progress, this, [this](int v) { busy_.showProgress(v); });
    connect(&run_, &EngineRun::stepDone, this, &WriteSequence::stepDone);
    connect(&run_, &EngineRun::finished, this, &WriteSequence::finished);

    QCheckBox *check = sheet_.page.ReadBackCheck;
    check->setChecked(appSettings().value(setting::ReadBack, false).toBool());
    connect(check, &QCheckBox::toggled, this, [](bool on) { appSettings().setValue(setting::ReadBack, on); });
}

void WriteSequence::start()
{
    // A text without a value would go out as a made-up number; nothing is
    // written until the user has put it right.
    const QStringList bad = unsendableFields(sheet_);
    if (!bad.isEmpty()) {
        ask(sheet_.page.window(), msg::unsendableValues(bad));
        return;
    }

    SheetPage &page = sheet_.page;
    for (QLabel *header : page.headers)
        ui::setTextColour(header, ui::NormalColour);
    sheet_.UpdateLevelMask();
    sheet_.UpdateRelayNo();
    busy_.lockAll();
    busy_.openWait();
    busy_.wait()->Timer1->start();
    busy_.showProgress(0);
    const FieldSet marked = sheet_.markedFields();
    if (marked.contains({FieldKind::AlarmCount}) || marked.contains({FieldKind::AlarmInterval})) {
        if (page.Text27->text().isEmpty())
            page.Text27->setText(DefaultCount);
        if (page.Text28->text().isEmpty())
            page.Text28->setText(DefaultInterval);
    }
    // An emptied debounce delay is not sent, but its step takes its time.
    FieldSet valueless;
    if (marked.contains({FieldKind::DebounceDelay}) && page.Text31->text().isEmpty())
        valueless.insert({FieldKind::DebounceDelay});
    verifying_ = page.ReadBackCheck->isChecked();
    edited_ = marked;
    written_ = sheetValues(sheet_);
    // The first step waits what the write timer holds: 500 ms on the first
    // run, afterwards the pause the last run's last step set.
    const int firstPauseMs = run_.engine().paceIntervalMs(exchange::Pace::Write);
    run_.start(exchange::writePlan(written_, marked, valueless, firstPauseMs));
}

void WriteSequence::stepDone(int index)
{
    const exchange::Step &step = run_.plan().steps[index];
    // The thresholds went out as 0.0 where their boxes were empty.
    if (step.stepNo == LevelsStep && !step.request.isEmpty()) {
        for (QLineEdit *t : sheet_.page.thresholds) {
            if (t->text().isEmpty())
                t->setText(EmptyThreshold);
        }
    }
    // What is to be read back keeps its mark until it has been.
    if (!verifying_ || step.request.isEmpty())
        sheet_.unmark(step.fields);
}

void WriteSequence::finished(const exchange::Engine::Result &result)
{
    if (verifying_) {
        if (result.outcome == exchange::Engine::Outcome::Done && !result.sent.isEmpty()) {
            readBack_->start(written_, result.sent);
            return;
        }
        sheet_.unmark(result.done);
    }
    busy_.unlockAll();
    busy_.closeWait();
    if (result.outcome == exchange::Engine::Outcome::Done)
        tellWritten(sheet_.page.window(), (edited_ & result.sent).size());
}

}  // namespace kx51
