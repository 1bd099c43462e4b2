#include "gui/sheet/query_sequence.h"

#include "core/config/from_answers.h"
#include "core/exchange/plans.h"
#include "core/protocol/answers.h"
#include "gui/kit/busy.h"
#include "gui/kit/messages.h"
#include "gui/kit/ui_kit.h"
#include "gui/sheet/sheet.h"

namespace kx51 {

QuerySequence::QuerySequence(Sheet &sheet, exchange::Engine &engine, Busy &busy, QObject *parent)
    : QObject(parent), sheet_(sheet), busy_(busy), run_(engine, this)
{
    connect(&run_, &EngineRun::progress, this, [this](int v) { busy_.showProgress(v); });
    connect(&run_, &EngineRun::finished, this, &QuerySequence::finished);
    connect(&engine, &exchange::Engine::answered, this, &QuerySequence::answered);
}

void QuerySequence::answered(const QByteArray &answer)
{
    if (!rsp::acceptedAnswer(answer))
        return;
    ModuleConfig scratch;
    const FieldSet fields = applyAnswer(scratch, answer);
    filled_.insert(fields);
    if (showingUnread_ && !fields.isEmpty())
        sheet_.showUnread(FieldSet::settings() - filled_);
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
    filled_ = {};
    showingUnread_ = false;
    sheet_.showUnread({});
    clearSheet();
    busy_.openWait();
    busy_.wait()->Timer1->start();
    busy_.wait()->ProgressVal = 0;
    sheet_.UpdateLevelMask();
    busy_.lockAll();
    run_.start(exchange::queryPlan());
}

void QuerySequence::finished(const exchange::Engine::Result &result)
{
    // The answers applied so far stay; the fields of steps never answered
    // keep what the start left in them, and say that they were not read.
    if (result.outcome != exchange::Engine::Outcome::Done) {
        showingUnread_ = true;
        sheet_.showUnread(FieldSet::settings() - filled_);
    }
    if (result.outcome == exchange::Engine::Outcome::GaveUp)
        ask(sheet_.page.window(), msg::queryGaveUp());
    busy_.unlockAll();
    busy_.closeWait();
}

}  // namespace kx51
