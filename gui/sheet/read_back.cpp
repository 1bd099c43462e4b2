#include "gui/sheet/read_back.h"

#include "core/config/from_answers.h"
#include "core/config/read_back.h"
#include "core/exchange/plans.h"
#include "gui/kit/busy.h"
#include "gui/kit/messages.h"
#include "gui/kit/write_notice.h"
#include "gui/sheet/sheet.h"
#include "gui/sheet/sheet_fill.h"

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

ReadBack::ReadBack(Sheet &sheet, Engine &engine, Busy &busy, QObject *parent)
    : QObject(parent), sheet_(sheet), busy_(busy), run_(engine, this)
{
    connect(&engine, &Engine::answered, this, &ReadBack::answered);
    connect(&run_, &EngineRun::finished, this, &ReadBack::finished);
}

void ReadBack::start(const ModuleConfig &written, const FieldSet &sent)
{
    written_ = written;
    sent_ = sent;
    readBack_ = {};
    answered_ = {};
    // A turn later: the write's run is still telling its end to the
    // engine's other listeners, this run's among them.
    QTimer::singleShot(0, this, [this] {
        if (!run_.start(exchange::readBackPlan(sent_))) {
            Engine::Result notRun;
            notRun.outcome = Engine::Outcome::Cancelled;
            finished(notRun);
        }
    });
}

void ReadBack::answered(const QByteArray &answer)
{
    if (run_.active())
        answered_.insert(applyAnswer(readBack_, answer));
}

void ReadBack::finished(const Engine::Result &result)
{
    const ModuleConfig expected = asKept(written_);
    const FieldSet doubtful = unconfirmed(expected, readBack_, answered_, sent_);
    const FieldSet edited = sheet_.markedFields() & sent_;  // marked until proved
    sheet_.unmark(sent_ - doubtful);
    showConfig(sheet_, written_, doubtful);
    sheet_.markFields(doubtful);
    busy_.unlockAll();
    busy_.closeWait();
    // A lost line has its own message, and the sheet is gone with it.
    const bool complete = result.outcome == Engine::Outcome::Done;
    if (result.outcome != Engine::Outcome::LineLost && (!doubtful.isEmpty() || !complete))
        ask(sheet_.page.window(), msg::readBackUnconfirmed(doubtful, expected, readBack_, answered_, complete));
    if (result.outcome != Engine::Outcome::LineLost)
        tellWritten(sheet_.page.window(), edited.size(), (edited - doubtful).size());
}

}  // namespace kx51
