#include "gui/shell/port_window.h"

#include "core/link/port_list.h"
#include "gui/kit/message_box.h"
#include "gui/kit/ui_kit.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>

namespace kx51 {

using ui::px;

PortWindow::PortWindow() : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(tr("%1 串口设置").arg(AppTitle));
    setFixedSize(px(3165) - 8, px(2700) - 30);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(8, 6, width() - 16, height() - 12);

    auto *label = new QLabel(tr("串口号："), frame);
    label->setObjectName(QStringLiteral("Label1"));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(4, 26, 60, 24);

    Combo1 = new QComboBox(frame);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(66, 26, frame->width() - 74, 24);
    ui::refuseTyping(Combo1);

    Command1 = new QPushButton(tr("连 接"), frame);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(12, 92, 76, 30);
    Command1->setDefault(true);

    Command2 = new QPushButton(tr("退 出"), frame);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(frame->width() - 88, 92, 76, 30);
    connect(Command2, &QPushButton::clicked, this, &PortWindow::exitRequested);
    // Escape presses "退 出", the window's cancel button.
    ui::pressOnEscape(this, Command2);

    // Below the frame, which keeps its place and size: the window grows.
    CommandOffline = new QPushButton(tr("离线编辑"), this);
    CommandOffline->setObjectName(QStringLiteral("CommandOffline"));
    CommandOffline->setToolTip(tr("不连接模块，编辑参数并保存为配置文件"));
    CommandOffline->setGeometry(frame->x() + 12, frame->geometry().bottom() + 6, frame->width() - 24, 26);
    connect(CommandOffline, &QPushButton::clicked, this, &PortWindow::offlineRequested);
    setFixedSize(width(), CommandOffline->geometry().bottom() + 8);

    ui::centreOnScreen(this);
}

void PortWindow::fillPorts(const QList<PortEntry> &ports, int selected)
{
    // A new scan keeps the user's choice when that port is still there; an
    // entry put in by hand (addItem of a path) is kept as it is.
    const bool refill = Combo1->count() > 0;
    const QString chosenKey = Combo1->currentData(KeyRole).toString();
    const bool chosenByHand = refill && !Combo1->currentData(KeyRole).isValid();
    const QString chosenText = Combo1->currentText();
    Combo1->clear();
    for (const PortEntry &p : ports) {
        Combo1->addItem(p.shown(), p.path);
        const int row = Combo1->count() - 1;
        Combo1->setItemData(row, p.key(), KeyRole);
        Combo1->setItemData(row, p.given, GivenRole);
        QString tip = p.description;
        if (!p.stableName.isEmpty())
            tip = tip.isEmpty() ? p.stableName : p.stableName + QLatin1Char('\n') + tip;
        Combo1->setItemData(row, tip, Qt::ToolTipRole);
    }
    int kept = -1;
    if (chosenByHand) {
        Combo1->addItem(chosenText);
        kept = Combo1->count() - 1;
    } else if (refill) {
        kept = Combo1->findData(chosenKey, KeyRole);
    }
    Combo1->setCurrentIndex(kept >= 0 ? kept : selected);
    // The list may be wider than the box: an adapter's name and details.
    Combo1->view()->setMinimumWidth(std::max(Combo1->width(), Combo1->view()->sizeHintForColumn(0) + 24));
}

QString PortWindow::selectedPath() const
{
    // An entry put in without a device (addItem of a path) opens its text.
    const QVariant device = Combo1->currentData();
    return device.isValid() ? device.toString() : Combo1->currentText();
}

bool PortWindow::selectedWasScanned() const
{
    return Combo1->currentData(KeyRole).isValid() && !selectedPath().isEmpty() && !Combo1->currentData(GivenRole).toBool();
}

void PortWindow::closeEvent(QCloseEvent *e)
{
    // Leaving is decided by the exit question; the window itself never closes.
    e->ignore();
    emit exitRequested();
}


}  // namespace kx51
