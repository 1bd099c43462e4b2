#include "gui/kit/message_box.h"

#include "gui/kit/ui_kit.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace kx51 {

namespace {

MessageResponder &responder()
{
    static MessageResponder r;
    return r;
}

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Question: return QMessageBox::Question;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A window manager draws the title in its own bar, beside the window's icon
// and buttons, in a bold font of its own, and cuts what does not fit
// ("K...03"). Qt sizes a box by its text, so a short text gets a bar too
// narrow for the title; the box is widened to hold the title and the bar's
// icon and three buttons.
void makeRoomForTitle(QMessageBox &box, const QString &title)
{
    const int wanted = ui::titleBarWidth(&box, title);
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

}  // namespace

void setMessageResponder(MessageResponder r) { responder() = std::move(r); }

Answer ask(QWidget *parent, const Message &message)
{
    if (responder())
        return responder()(message);
    return showBox(parent, message);
}

Answer showBox(QWidget *parent, const Message &message)
{
    QMessageBox box(qtIcon(message.icon), message.title, message.text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    // Qt fills an empty title in with the application name on some
    // platforms; a box without a title stays without one.
    box.setWindowTitle(message.title);
    if (!message.detail.isEmpty())
        box.setInformativeText(message.detail);
    switch (message.buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(message.defaultNo ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        break;
    }
    // The texts of the module's own instructions ("点“确定”按钮") name the
    // buttons in the tool's language, whatever the desktop's.
    const std::pair<QMessageBox::StandardButton, const char *> captions[] = {
        {QMessageBox::Ok, QT_TRANSLATE_NOOP("MessageBox", "确定")},
        {QMessageBox::Cancel, QT_TRANSLATE_NOOP("MessageBox", "取消")},
        {QMessageBox::Yes, QT_TRANSLATE_NOOP("MessageBox", "是(&Y)")},
        {QMessageBox::No, QT_TRANSLATE_NOOP("MessageBox", "否(&N)")}};
    for (const auto &[button, caption] : captions) {
        if (QAbstractButton *b = box.button(button))
            b->setText(QCoreApplication::translate("MessageBox", caption));
    }
    makeRoomForTitle(box, message.title);
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return message.buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

}  // namespace kx51
