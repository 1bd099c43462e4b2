/*
 * Decodes one raw answer and writes it into the service pages: a password into the factory page's
 * box, the analog readings as text, and the digital levels as coloured "高" or "低". Answers that
 * cannot be decoded, and any other command, change nothing.
 */
#include "gui/service/service_answers.h"

#include "core/protocol/codec.h"
#include "gui/service/debug_page.h"
#include "gui/service/factory_page.h"

#include <QCoreApplication>

namespace kx51 {

namespace {

// A digital input: "高" on red, "低" on green.
void showLevel(QLabel *label, bool level)
{
    // Translated under the DebugPage context so these words share that page's translations.
    label->setText(level ? QCoreApplication::translate("kx51::DebugPage", "高")
                         : QCoreApplication::translate("kx51::DebugPage", "低"));
    QPalette p = label->palette();
    // The Window role colours the background, which shows because the debug page sets
    // autoFillBackground on these labels.
    p.setColor(QPalette::Window, level ? QColor(255, 0, 0) : QColor(0, 255, 0));
    label->setPalette(p);
}

}  // namespace

void applyServiceAnswer(DebugPage &debug, FactoryPage &factory, const QByteArray &answer)
{
    const auto a = codec::readAnswer(answer);
    // readAnswer gives nothing for unreadable bytes, and such an answer is dropped without a
    // message.
    if (!a)
        return;
    if (a->cmd == Cmd::PWS) {
        factory.Text1->setText(a->password);
    } else if (a->cmd == Cmd::ADRead) {
        // All four analog labels are rewritten from the one answer.
        for (int k = 0; k < 4; ++k)
            debug.analogValues[k]->setText(tenthsText(a->facts.analogInputs[k]));
    } else if (a->cmd == Cmd::IORead) {
        for (int k = 0; k < 4; ++k)
            showLevel(debug.digitalValues[k], a->facts.digitalInputs[k]);
    }
}

}  // namespace kx51
