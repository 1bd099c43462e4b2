// "恢复备份": the backups in the data folder, newest first, one line each
// (when, which port); the one chosen is opened like a configuration file.
#pragma once

#include "core/store/backups.h"

#include <QDialog>
#include <optional>

class QListWidget;

namespace kx51 {

class BackupDialog : public QDialog {
    Q_OBJECT
public:
    BackupDialog(const QList<BackupFile> &backups, QWidget *parent);

    QListWidget *list() const { return list_; }
    std::optional<QString> chosenPath() const;

    // Shows the dialog; the chosen backup's path, or nullopt.
    static std::optional<QString> choose(const QList<BackupFile> &backups, QWidget *parent);

private:
    QListWidget *list_;
};

}  // namespace kx51
