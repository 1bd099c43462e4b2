/*
 * Shows backups in a modal list, one row each with the time text and the port, in the order given.
 * Each row keeps its file's path in its Qt::UserRole data and in its tooltip. choose runs the
 * dialog and returns the current row's path only when the dialog is accepted.
 */
#include "gui/files/backup_dialog.h"

#include "core/store/data_folder.h"
#include "gui/kit/date_time_text.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx51 {

BackupDialog::BackupDialog(const QList<BackupFile> &backups, QWidget *parent)
    : QDialog(parent), list_(new QListWidget(this))
{
    setObjectName(QStringLiteral("Backups"));
    setWindowTitle(tr("恢复备份"));
    list_->setObjectName(QStringLiteral("BackupList"));
    // Rows keep the order of the list passed in, so with listBackups' newest-first order the top
    // row is the newest.
    for (const BackupFile &b : backups) {
        auto *item = new QListWidgetItem(
            tr("%1    %2").arg(dateTimeText(b.taken), b.port), list_);
        item->setData(Qt::UserRole, b.path);
        item->setToolTip(QDir::toNativeSeparators(b.path));
    }
    // The first row is preselected, so Ok restores it without a click. With no rows there is no
    // current item, and chosenPath returns nullopt.
    list_->setCurrentRow(0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("恢复"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click accepts like the restore button; chosenPath then reads the current row.
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    // The count shown comes from KeptBackups, so the text follows the number of backups kept.
    auto *hint = new QLabel(tr("写入、恢复出厂设置或修改密码之前自动保存的模块参数（最新 %1 份）。恢复的参数填入参数表，"
                               "与模块不同的参数标为红色，由“设  置”和“设置号码”写入。")
                                .arg(KeptBackups),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    resize(460, 360);
}

std::optional<QString> BackupDialog::chosenPath() const
{
    const QListWidgetItem *item = list_->currentItem();
    // Without a current item there is no path.
    if (!item)
        return std::nullopt;
    return item->data(Qt::UserRole).toString();
}

std::optional<QString> BackupDialog::choose(const QList<BackupFile> &backups, QWidget *parent)
{
    // The dialog lives on the stack only for this modal exec. Cancel or closing the window gives
    // nullopt.
    BackupDialog dialog(backups, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosenPath();
}

}  // namespace kx51
