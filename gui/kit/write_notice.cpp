#include "gui/kit/write_notice.h"

#include <QTimer>

namespace kx51 {

namespace {
const QString NoticeName = QStringLiteral("WriteNotice");
}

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
    setText(verified ? tr("已写入 %1 项，校验通过 %2 项").arg(written).arg(*verified) : tr("已写入 %1 项").arg(written));
    show();
    timer_->start();
}

void tellWritten(const QWidget *w, int written, std::optional<int> verified)
{
    if (auto *notice = w->window()->findChild<WriteNotice *>(NoticeName))
        notice->tell(written, verified);
}

}  // namespace kx51
