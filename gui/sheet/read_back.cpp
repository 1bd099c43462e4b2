#include "gui/sheet/read_back.h"

#include "core/config/read_back.h"
#include "gui/kit/busy.h"
#include "gui/kit/engine_run.h"
#include "gui/kit/messages.h"
#include "gui/kit/write_notice.h"
#include "gui/model/sheet_model.h"

namespace kx51 {

using exchange::Engine;

namespace {

// The texts as a module keeps them: its answers drop the spaces a text ends with.
ModuleConfig asKept(ModuleConfig config)
{
    for (ChannelConfig &ch : config.channels)
        ch.text = configText(ch.text);
    return config;
}

}  // namespace

ReadBack::ReadBack(SheetModel &model, QWidget *window, Engine &engine, Busy &busy, QObject *parent)
    : QObject(parent), model_(model), window_(window), engine_(engine), busy_(busy)
{
}

ReadBack::~ReadBack() = default;

void ReadBack::start(const ModuleConfig &written, const FieldSet &sent)
{
    written_ = written;
    sent_ = sent;
    // A turn later: the write's run is still telling its end to the
    // engine's other listeners, this reading's among them.
    QTimer::singleShot(0, this, [this] {
        reading_ = std::make_unique<exchange::ModuleRead>(engine_, sent_);
        connect(reading_.get(), &exchange::ModuleRead::finished, this, &ReadBack::finished);
        started_ = reading_->start();
        if (!started_)
            finished(Engine::unstarted(reading_->plan()));
    });
}

void ReadBack::finished(const Engine::Result &result)
{
    const ModuleConfig expected = asKept(written_);
    const ModuleConfig readBack = reading_->config();
    const FieldSet answered = reading_->read();
    const FieldSet doubtful = unconfirmed(expected, readBack, answered, sent_);
    const FieldSet edited = model_.marked() & sent_;  // marked until proved
    model_.unmark(sent_ - doubtful);
    model_.showConfig(written_, doubtful);
    model_.markFields(doubtful);
    busy_.unlockAll();
    busy_.closeWait();
    // A lost line has its own message, and the sheet is gone with it; a
    // read-back the user stopped leaves its red marks to say the rest.
    const bool complete = result.outcome == Engine::Outcome::Done;
    const bool stopped = result.outcome == Engine::Outcome::Cancelled && started_;
    if (result.outcome != Engine::Outcome::LineLost && !stopped && (!doubtful.isEmpty() || !complete)) {
        Message m = msg::readBackUnconfirmed(doubtful, expected, readBack, answered, complete);
        if (result.outcome == Engine::Outcome::GaveUp)
            m.detail = unansweredStep(reading_->plan(), result);
        ask(window_, m);
    }
    if (result.outcome != Engine::Outcome::LineLost)
        tellWritten(window_, edited.size(), (edited - doubtful).size());
}

}  // namespace kx51
