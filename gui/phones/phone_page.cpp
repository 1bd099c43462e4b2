/*
 * Builds the phone page: a frame with sixteen labelled number boxes in two columns of eight plus
 * the query and set buttons, and a version frame with a read-only box and its query button.
 */
#include "gui/phones/phone_page.h"

#include "gui/kit/controls.h"

namespace kx51 {

using ui::make;
using ui::place;

// Numbers 1 to 5 get n + 1 and the rest n + 26: n = 5 gives Text6 and n = 6 gives Text32.
QString phoneBoxName(int n) { return QStringLiteral("Text%1").arg(n <= 5 ? n + 1 : n + 26); }

PhonePage::PhonePage(QWidget *parent) : QWidget(parent)
{
    auto *book = ui::frame(this, QStringLiteral("Frame6"), tr("号码设置"), 300, 300, 7800, 5600);
    for (int n = 1; n <= PhoneCount; ++n) {
        // For n = 9: column 1, row 0, so x = 4000 and y = 500; each later row sits 520 lower.
        const int column = (n - 1) / 8, row = (n - 1) % 8;
        const int x = 300 + column * 3700, y = 500 + row * 520;
        ui::label(book, QStringLiteral("TelLabel%1").arg(n), tr("号码%1").arg(n), x, y, 900, 360);
        numbers[n - 1] = make<QLineEdit>(book, phoneBoxName(n));
        // Eleven characters is the longest text the box accepts, typed or set.
        numbers[n - 1]->setMaxLength(11);
        numbers[n - 1]->setAlignment(Qt::AlignCenter);
        place(numbers[n - 1], x + 950, y, 2400, 360);
    }
    Command8 = make<QPushButton>(book, QStringLiteral("Command8"), tr("查询号码"));
    place(Command8, 1500, 4800, 1600, 450);
    Command7 = make<QPushButton>(book, QStringLiteral("Command7"), tr("设置号码"));
    Command7->setToolTip(tr("仅设置选中的号码！"));
    place(Command7, 4700, 4800, 1600, 450);

    auto *version = ui::frame(this, QStringLiteral("Frame4"), tr("版本号"), 8400, 300, 3400, 2400);
    Text29 = make<QLineEdit>(version, QStringLiteral("Text29"));
    Text29->setReadOnly(true);
    Text29->setAlignment(Qt::AlignCenter);
    place(Text29, 400, 600, 2600, 400);
    Command3 = make<QPushButton>(version, QStringLiteral("Command3"), tr("查询版本"));
    place(Command3, 900, 1400, 1600, 450);
}

}  // namespace kx51
