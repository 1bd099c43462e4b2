#include "gui/files/module_memory.h"

#include "core/exchange/engine.h"
#include "core/exchange/plans.h"
#include "core/link/frame_link.h"
#include "core/protocol/answers.h"
#include "core/protocol/codec.h"
#include "core/store/backups.h"
#include "gui/files/shown_config.h"

#include <QTimer>

namespace kx51 {

ModuleMemory::ModuleMemory(exchange::Engine &engine, const FrameLink &link, Sheet &sheet, PhonePage &phones,
                           QObject *parent)
    : QObject(parent), engine_(engine), link_(link), sheet_(sheet), phones_(phones)
{
    connect(&engine, &exchange::Engine::answered, this, [this](const QByteArray &answer) {
        if (!rsp::acceptedAnswer(answer))
            return;
        record_.answered(answer);
        emit changed();
    });
    connect(&engine, &exchange::Engine::started, this, &ModuleMemory::runStarted);
    connect(&engine, &exchange::Engine::stepDone, this, &ModuleMemory::stepDone);
}

void ModuleMemory::forget()
{
    record_.forget();
    emit changed();
}

void ModuleMemory::runStarted(const exchange::Plan &plan)
{
    if (!exchange::changesModule(plan) || record_.isEmpty())
        return;
    // The record is taken now, before the first request; the file is
    // written once that request is on its way, so the backup costs the
    // exchange no time.
    const ModuleRecord before = record_;
    const QString port = link_.line()->name();
    QTimer::singleShot(0, this, [this, before, port] {
        QString error;
        if (!saveBackup(before.config(), before.known(), port, error))
            emit backupFailed(error);
    });
}

void ModuleMemory::stepDone(int index)
{
    const exchange::Step &step = engine_.plan().steps[index];
    if (step.request == codec::factoryResetFrame()) {
        // Whatever the module held is gone; what it holds now is read anew.
        forget();
        return;
    }
    if (!exchange::setsFields(step))
        return;
    // The controls are locked while a write runs: they still show what its
    // requests were built from.
    record_.written(shownConfig(sheet_, phones_), step.fields);
    emit changed();
}

}  // namespace kx51
