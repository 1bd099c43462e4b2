#include "gui/kit/wait_window.h"

#include "gui/kit/ui_kit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScreen>

namespace kx51 {

namespace {
constexpr Qt::WindowFlags Flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
constexpr int StepLineHeight = 26;

QString animationLabel(int step)
{
    return QCoreApplication::translate("kx51::WaitWindow", "请等待") + QString(step, QLatin1Char('>'));
}
}  // namespace

WaitWindow::WaitWindow(std::function<bool()> connected)
    : QWidget(nullptr, Flags), connected_(std::move(connected))
{
    setObjectName(QStringLiteral("Wait"));
    setWindowTitle(tr("请等待"));
    // One line taller than the bar and the label need: the step's name.
    setFixedSize(ui::px(2760) - 8, ui::px(1605) - 30 + StepLineHeight);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(12, 14, width() - 24, 22);

    // Right of the animation, which is never wider than "请等待>>>>>>".
    CommandStop = new QPushButton(tr("停止"), this);
    CommandStop->setObjectName(QStringLiteral("CommandStop"));
    CommandStop->setToolTip(tr("停止这次通信（Esc）：已读到或已写入的保持不变，其余仍标为未读取或待写入"));
    // Space or Enter meant for the main window must not stop a run: Escape does it from the keyboard.
    CommandStop->setFocusPolicy(Qt::NoFocus);
    const int stopWidth = std::max(CommandStop->fontMetrics().horizontalAdvance(CommandStop->text()) + 16, 56);
    CommandStop->setGeometry(width() - 12 - stopWidth, 42, stopWidth, 26);
    connect(CommandStop, &QPushButton::clicked, this, &WaitWindow::stopRequested);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 46, CommandStop->x() - 12 - 4, 20);

    StepLabel = new QLabel(this);
    StepLabel->setObjectName(QStringLiteral("StepLabel"));
    StepLabel->setGeometry(12, 72, width() - 24, 20);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &WaitWindow::progressTick);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(300);
    connect(Timer2, &QTimer::timeout, this, &WaitWindow::animationTick);
    Timer2->start();
}

void WaitWindow::showOver(QWidget *owner)
{
    if (owner && parentWidget() != owner)
        setParent(owner, Flags);
    if (!placed_ && owner) {
        const QRect o = owner->frameGeometry();
        move(o.center() - QPoint(width() / 2, height() / 2));
        placed_ = true;
    }
    show();
    raise();
}

void WaitWindow::closeEvent(QCloseEvent *e) { e->ignore(); }

void WaitWindow::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        CommandStop->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void WaitWindow::showEvent(QShowEvent *e)
{
    Timer2->start();
    QWidget::showEvent(e);
}

void WaitWindow::hideEvent(QHideEvent *e)
{
    // The handshake bar means nothing hidden (WaitShow starts it again from
    // 0), and the animation goes on from its step when the window shows.
    // Checked a turn later: showing the window over another owner hides it
    // for a moment. The step's name goes at once: a closed window names
    // no step.
    StepLabel->clear();
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) {
            Timer1->stop();
            Timer2->stop();
        }
    });
    QWidget::hideEvent(e);
}

void WaitWindow::setBar(int value) { ProgressBar1->setValue(std::clamp(value, 0, 100)); }

void WaitWindow::reset()
{
    Timer1->stop();
    ProgressVal = 0;
    setBar(0);
    hide();
}

void WaitWindow::showStep(const QString &text)
{
    if (isVisible() && !text.isEmpty())
        StepLabel->setText(text);
}

void WaitWindow::progressTick()
{
    if (connected_ && connected_())
        return;
    ProgressVal = ProgressVal <= 90 ? ProgressVal + 10 : 0;
    setBar(ProgressVal);
}

void WaitWindow::animationTick()
{
    if (WaitAnimStep > 6) {
        WaitAnimStep = 0;
        return;
    }
    Label1->setText(animationLabel(WaitAnimStep));
    ++WaitAnimStep;
}

}  // namespace kx51
