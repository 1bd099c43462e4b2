/*
 * Builds the factory page: a reset frame with its button and a restart note, and a password frame
 * with a masked box, a toggle that reveals it, and the query and set buttons. The toggle switches
 * the box between masked and plain text and renames itself to the next action it will perform.
 */
#include "gui/service/factory_page.h"

#include "gui/kit/controls.h"

#include <QFont>

namespace kx51 {

using ui::make;
using ui::place;

FactoryPage::FactoryPage(QWidget *parent) : QWidget(parent)
{
    ui::heading(this, QStringLiteral("Lable2"), tr("短信报警模块出厂设置及密码设置界面"), 500);

    auto *reset = ui::frame(this, QStringLiteral("Frame1"), tr("恢复出厂设置"), 600, 1500, 5200, 3000);
    Command6 = make<QPushButton>(reset, QStringLiteral("Command6"), tr("恢复出厂设置"));
    place(Command6, 1500, 700, 2200, 450);
    auto *note = ui::label(reset, QStringLiteral("Label2"), tr("注意：恢复出厂设置，需重启短信报警模块！"),
                           200, 1700, 4800, 700);
    // Wrapping lets the long note fit the 4800-wide label over two lines instead of being cut off.
    note->setWordWrap(true);

    auto *pw = ui::frame(this, QStringLiteral("Frame2"), tr("密码设置"), 6300, 1500, 5200, 3000);
    ui::label(pw, QStringLiteral("Label77"), tr("密码"), 500, 700, 700, 400);
    Text1 = make<QLineEdit>(pw, QStringLiteral("Text1"));
    Text1->setAlignment(Qt::AlignCenter);
    QFont song = Text1->font();
    // The families are tried in order, so a later one is used when an earlier one is not
    // installed.
    song.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
    song.setPointSizeF(10.5);
    Text1->setFont(song);
    // The password is a secret: masked unless the user asks to see it.
    Text1->setEchoMode(QLineEdit::Password);
    place(Text1, 1200, 680, 1500, 400);
    ShowPassword = make<QToolButton>(pw, QStringLiteral("ShowPassword"), tr("显示"));
    // Being checkable gives the button a toggled state, and that state alone decides whether the
    // password shows.
    ShowPassword->setCheckable(true);
    ShowPassword->setToolTip(tr("显示或隐藏密码"));
    place(ShowPassword, 2760, 680, 700, 400);
    // Using Text1 as the context ties the connection's life to the box it changes.
    connect(ShowPassword, &QToolButton::toggled, Text1, [this](bool shown) {
        Text1->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
        // The caption names the next action: "隐藏" while the text is shown, "显示" while it is
        // masked.
        ShowPassword->setText(shown ? tr("隐藏") : tr("显示"));
    });
    Command5 = make<QPushButton>(pw, QStringLiteral("Command5"), tr("查询密码"));
    place(Command5, 600, 1300, 1600, 450);
    Command4 = make<QPushButton>(pw, QStringLiteral("Command4"), tr("设置密码"));
    place(Command4, 2800, 1300, 1600, 450);
    auto *pwNote = ui::label(pw, QStringLiteral("Label18"), tr("注意：密码长度为两个汉字或字符！"), 200, 2100,
                             4800, 500);
    pwNote->setWordWrap(true);
}

}  // namespace kx51
