/*
 * Lays out the debug page: six relay buttons, then a digital-input frame and an analog-input
 * frame, each with a read button and four value labels. The value labels start at "******" and
 * keep it until an answer replaces it.
 */
#include "gui/service/debug_page.h"

#include "gui/kit/controls.h"


namespace kx51 {

using ui::make;
using ui::place;

DebugPage::DebugPage(QWidget *parent) : QWidget(parent)
{
    ui::heading(this, QStringLiteral("Label4"), tr("短信报警模块调试界面"), 400);

    auto *relays = ui::frame(this, QStringLiteral("Frame8"), tr("继电器控制"), 300, 1200, 3600, 4200);
    for (int k = 0; k < 6; ++k) {
        // k = 0 and 1 give relay 1, k = 2 and 3 relay 2, and k = 4 and 5 relay 3; an even k is
        // "on" and an odd k is "off".
        const int relay = k / 2 + 1;
        const QString caption = (k % 2 == 0 ? tr("继电器%1开") : tr("继电器%1关")).arg(relay);
        // The names run from Command9 to Command14, so k = 3 is Command12 with the caption
        // "继电器2关".
        relayButtons[k] = make<QPushButton>(relays, QStringLiteral("Command%1").arg(9 + k), caption);
        // Two columns 1600 apart and one row per relay, 1100 apart: k = 3 is placed at (1900,
        // 1700).
        place(relayButtons[k], 300 + (k % 2) * 1600, 600 + (k / 2) * 1100, 1400, 500);
    }

    auto *digital = ui::frame(this, QStringLiteral("Frame5"), tr("读开关量"), 4200, 1200, 3600, 4200);
    Command18 = make<QPushButton>(digital, QStringLiteral("Command18"), tr("读取开关量"));
    place(Command18, 900, 500, 1800, 500);
    for (int k = 0; k < 4; ++k) {
        ui::label(digital, QStringLiteral("Label%1").arg(40 + k), tr("开关量%1：").arg(k + 1), 600,
                  1400 + k * 650, 1200, 400);
        // Value labels Label44..Label47 share a row with their captions Label40..Label43, one row
        // every 650.
        digitalValues[k] = ui::label(digital, QStringLiteral("Label%1").arg(44 + k), QStringLiteral("******"), 1900,
                                     1400 + k * 650, 1000, 400);
        digitalValues[k]->setAlignment(Qt::AlignCenter);
        // Without an auto-filled background the Window colour set in the label's palette would not
        // show behind the text.
        digitalValues[k]->setAutoFillBackground(true);
    }

    auto *analog =
        ui::frame(this, QStringLiteral("Frame9"), tr("读取模拟量（单位：V）"), 8100, 1200, 3600, 4200);
    Command15 = make<QPushButton>(analog, QStringLiteral("Command15"), tr("读取模拟量"));
    place(Command15, 900, 500, 1800, 500);
    // The analog captions' names do not form a numbered run, so they come from this list; their
    // value labels are Label10..Label13.
    const char *labelNames[4] = {"Label5", "Label6", "Label7", "Label9"};
    for (int k = 0; k < 4; ++k) {
        ui::label(analog, QString::fromLatin1(labelNames[k]), tr("模拟量%1：").arg(k + 1), 600,
                  1400 + k * 650, 1200, 400);
        analogValues[k] = ui::label(analog, QStringLiteral("Label%1").arg(10 + k), QStringLiteral("******"), 1900,
                                    1400 + k * 650, 1000, 400);
        analogValues[k]->setAlignment(Qt::AlignCenter);
    }
}

}  // namespace kx51
