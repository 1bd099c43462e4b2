#include "gui/service/service_answers.h"

#include "core/protocol/answers.h"
#include "core/protocol/codes.h"
#include "gui/service/debug_page.h"
#include "gui/service/factory_page.h"

#include <QCoreApplication>

namespace kx51 {

namespace {

// A digital input: "高" on red, "低" on green.
void showLevel(QLabel *label, quint8 level)
{
    label->setText(level ? QCoreApplication::translate("kx51::DebugPage", "高")
                         : QCoreApplication::translate("kx51::DebugPage", "低"));
    QPalette p = label->palette();
    p.setColor(QPalette::Window, level ? QColor(255, 0, 0) : QColor(0, 255, 0));
    label->setPalette(p);
}

}  // namespace

void applyServiceAnswer(DebugPage &debug, FactoryPage &factory, const QByteArray &answer)
{
    const auto cmd = rsp::acceptedAnswer(answer);
    if (cmd == Cmd::PWS) {
        factory.Text1->setText(rsp::Pws(answer));
    } else if (cmd == Cmd::ADRead) {
        const auto values = rsp::adRead(answer);
        for (int k = 0; k < 4; ++k)
            debug.analogValues[k]->setText(analogText(values[k]));
    } else if (cmd == Cmd::IORead) {
        const auto levels = rsp::ioRead(answer);
        for (int k = 0; k < 4; ++k)
            showLevel(debug.digitalValues[k], levels[k]);
    }
}

}  // namespace kx51
