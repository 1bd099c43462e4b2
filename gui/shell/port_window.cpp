#include "gui/shell/port_window.h"

#include "core/link/line_address.h"
#include "core/link/port_list.h"
#include "gui/kit/elided_text.h"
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
    // Wide enough for the window manager to show the title whole.
    setFixedSize(std::max(px(3165) - 8, ui::titleBarWidth(this, windowTitle())), px(2700) - 30);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(8, 6, width() - 16, height() - 12);

    auto *label = new QLabel(tr("串口号："), frame);
    label->setObjectName(QStringLiteral("Label1"));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(4, 26, 60, 24);

    // Two addresses on one server differ at their ends: a long entry is cut
    // in the middle, and the open list is as wide as the longest.
    Combo1 = new ElidedComboBox(frame);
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

    // A module behind a serial device server: its address (or a device
    // path) typed here joins the list above. Enter connects.
    const QRect addressRow(CommandOffline->x(), CommandOffline->geometry().bottom() + 6, CommandOffline->width(), 24);
    AddressEdit = new QLineEdit(this);
    AddressEdit->setObjectName(QStringLiteral("AddressEdit"));
    AddressEdit->setPlaceholderText(tr("网络地址：tcp://主机:端口"));
    AddressEdit->setToolTip(tr("串口服务器上的模块：\n"
                               "tcp://主机:端口　　　原始 TCP（服务器原样转发字节）\n"
                               "rfc2217://主机:端口　Telnet RFC 2217（本程序把串口设为 9600，8N1）\n"
                               "IPv6 地址写在方括号中：tcp://[::1]:4001\n"
                               "?quiet=毫秒：残缺的帧在静默多久后结束（默认 100）\n"
                               "?pace=fast：快速节奏，同右边的“快速”"));
    connect(AddressEdit, &QLineEdit::returnPressed, Command1, &QPushButton::click);

    // Beside the entry, for whichever line connects next; for a user who
    // never ticks it, nothing changes.
    FastPaceCheck = new QCheckBox(tr("快速"), this);
    FastPaceCheck->setObjectName(QStringLiteral("FastPaceCheck"));
    FastPaceCheck->setToolTip(tr("快速节奏：模块的应答收齐后 5 毫秒就发下一个请求，\n"
                                 "不等默认的 105 毫秒（100 毫秒静默再加 5 毫秒）。\n"
                                 "模块的固件是按默认节奏设计的，太快时可能漏收请求，\n"
                                 "查询或写入会因此重发或失败；只在确认模块跟得上时使用。\n"
                                 "按串口或地址分别记住。"));
    const int checkWidth = FastPaceCheck->sizeHint().width();
    FastPaceCheck->setGeometry(addressRow.right() - checkWidth + 1, addressRow.y(), checkWidth, addressRow.height());
    AddressEdit->setGeometry(addressRow.adjusted(0, 0, -checkWidth - 4, 0));
    connect(Combo1, &QComboBox::activated, this, &PortWindow::showRememberedPace);

    const int cancelWidth = 50;
    ConnectingLabel = new ElidedLabel(this);
    ConnectingLabel->setObjectName(QStringLiteral("ConnectingLabel"));
    ConnectingLabel->setGeometry(addressRow.adjusted(0, 0, -cancelWidth - 4, 0));
    ConnectingLabel->hide();
    CommandCancel = new QPushButton(tr("取消"), this);
    CommandCancel->setObjectName(QStringLiteral("CommandCancel"));
    CommandCancel->setGeometry(addressRow.right() - cancelWidth + 1, addressRow.y(), cancelWidth, addressRow.height());
    CommandCancel->hide();
    connect(CommandCancel, &QPushButton::clicked, this, &PortWindow::cancelConnectingRequested);
    setFixedSize(width(), addressRow.bottom() + 8);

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
    const QString chosenPath = selectedPath();
    Combo1->clear();
    for (const PortEntry &p : ports) {
        Combo1->addItem(p.shown(), p.path);
        const int row = Combo1->count() - 1;
        Combo1->setItemData(row, p.key(), KeyRole);
        Combo1->setItemData(row, p.given, GivenRole);
        // Every entry names itself whole, as the box may be too narrow for it.
        QString tip = p.description;
        if (!p.stableName.isEmpty())
            tip = tip.isEmpty() ? p.stableName : p.stableName + QLatin1Char('\n') + tip;
        if (!p.path.isEmpty() && !tip.contains(p.path))
            tip = tip.isEmpty() ? p.path : p.path + QLatin1Char('\n') + tip;
        Combo1->setItemData(row, tip, Qt::ToolTipRole);
    }
    for (const QString &address : addresses_) {
        if (Combo1->findData(address, KeyRole) < 0)
            listAddress(address);
    }
    int kept = -1;
    if (chosenByHand) {
        Combo1->addItem(chosenText);
        kept = Combo1->count() - 1;
        Combo1->setItemData(kept, chosenText, Qt::ToolTipRole);
    } else if (refill) {
        kept = Combo1->findData(chosenKey, KeyRole);
    }
    Combo1->setCurrentIndex(kept >= 0 ? kept : selected);
    // A scan that chose another line (the first scan, or the chosen port
    // gone) shows that line's remembered pace; the same line keeps the box
    // as the user left it.
    if (selectedPath() != chosenPath)
        showRememberedPace();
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

bool PortWindow::listOpen() const { return Combo1->popupOpen(); }

void PortWindow::setRecentAddresses(const QStringList &addresses)
{
    addresses_ = addresses;
    for (const QString &address : addresses_) {
        if (Combo1->findData(address, KeyRole) < 0)
            listAddress(address);
    }
}

void PortWindow::listAddress(const QString &address)
{
    Combo1->addItem(address, address);
    const int row = Combo1->count() - 1;
    Combo1->setItemData(row, address, KeyRole);
    Combo1->setItemData(row, true, GivenRole);
    Combo1->setItemData(row, address, Qt::ToolTipRole);  // the box may be narrower
}

bool PortWindow::takeTypedAddress(QString &error)
{
    const QString typed = AddressEdit->text().trimmed();
    if (typed.isEmpty())
        return true;
    const std::optional<LineAddress> address = parseLineAddress(typed, &error);
    if (!address)
        return false;
    if (!address->isNetwork()) {
        // A device path typed by hand (a pty, a link made by socat) is put
        // in as one given on the command line is.
        if (!typed.startsWith(QLatin1Char('/'))) {
            error = tr("%1 不是网络地址：应以 tcp:// 或 rfc2217:// 开头，如 tcp://192.168.1.20:4001。").arg(typed);
            return false;
        }
        int row = Combo1->findText(typed);
        if (row < 0) {
            Combo1->addItem(typed);
            row = Combo1->count() - 1;
            Combo1->setItemData(row, typed, Qt::ToolTipRole);
        }
        Combo1->setCurrentIndex(row);
        AddressEdit->clear();
        return true;
    }
    if (!addresses_.contains(typed))
        addresses_.prepend(typed);
    int row = Combo1->findData(typed, KeyRole);
    if (row < 0) {
        listAddress(typed);
        row = Combo1->count() - 1;
    }
    Combo1->setCurrentIndex(row);
    AddressEdit->clear();
    return true;
}

void PortWindow::setFastPaceLines(const QStringList &lines)
{
    fastLines_ = lines;
    showRememberedPace();
}

void PortWindow::showRememberedPace() { FastPaceCheck->setChecked(fastLines_.contains(selectedPath())); }

void PortWindow::showConnecting(const QString &address)
{
    ConnectingLabel->setText(tr("正在连接 %1 …").arg(address));
    ConnectingLabel->setToolTip(ConnectingLabel->text());
    AddressEdit->hide();
    FastPaceCheck->hide();
    ConnectingLabel->show();
    CommandCancel->show();
}

void PortWindow::hideConnecting()
{
    ConnectingLabel->hide();
    CommandCancel->hide();
    AddressEdit->show();
    FastPaceCheck->show();
}

void PortWindow::closeEvent(QCloseEvent *e)
{
    // Leaving is decided by the exit question; the window itself never closes.
    e->ignore();
    emit exitRequested();
}


}  // namespace kx51
