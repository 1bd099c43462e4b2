/*
 * Shows a short-lived line in a window: a word-wrapped label, hidden until told, that a
 * single-shot timer hides ShownMs after the last tell. The free functions find the notice by
 * object name under any widget's window and pass the text on; a window without one gets nothing.
 */
#include "gui/kit/write_notice.h"

#include <QTimer>

namespace kx51 {

namespace {
const QString NoticeName = QStringLiteral("WriteNotice");

// findChild searches the whole tree below the window, so the notice may sit at any depth.
WriteNotice *noticeOf(const QWidget *w) { return w->window()->findChild<WriteNotice *>(NoticeName); }
}  // namespace

WriteNotice::WriteNotice(QWidget *parent) : QLabel(parent), timer_(new QTimer(this))
{
    setObjectName(NoticeName);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    timer_->setObjectName(QStringLiteral("WriteNoticeTimer"));
    timer_->setSingleShot(true);
    timer_->setInterval(ShownMs);
    connect(timer_, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void WriteNotice::tell(int written, std::optional<int> verified)
{
    tell(verified ? tr("已写入 %1 项，校验通过 %2 项").arg(written).arg(*verified) : tr("已写入 %1 项").arg(written));
}

void WriteNotice::tell(const QString &line, const QString &tip)
{
    setText(line);
    setToolTip(tip);
    show();
    // start() restarts a running timer, so each new line stays the full time.
    timer_->start();
}

void tellWritten(const QWidget *w, int written, std::optional<int> verified)
{
    if (auto *notice = noticeOf(w))
        notice->tell(written, verified);
}

void tellDone(const QWidget *w, const QString &line, const QString &tip)
{
    if (auto *notice = noticeOf(w))
        notice->tell(line, tip);
}

}  // namespace kx51
