// "打开配置…", "保存配置…" and "恢复备份…": configuration files (the
// format kx51ctl reads and writes, extension .kx51.json) in and out of the
// sheet and the phone book.
//
// A file opened fills the fields it gives and marks exactly those whose
// value differs from what the module is known to hold (or that it has not
// told yet), so that "设  置" and "设置号码" write exactly those. A file that
// cannot be read, or is not a valid configuration, changes nothing.
//
// A file saved holds only the fields whose value is known (read from the
// module, opened from a file, or edited); where nothing is, nothing is
// saved and the user is told so.
#pragma once

#include "core/model/fields.h"

#include <QObject>
#include <QString>

class QWidget;

namespace kx51 {

class SheetModel;

class ConfigFiles : public QObject {
    Q_OBJECT
public:
    // sheetPage: locked while a run is under way, and then no file may
    // change what it shows.
    ConfigFiles(SheetModel &model, QWidget *sheetPage, QWidget *window);

    void open();
    void save();
    void restoreBackup();

    // Loads a file as "打开配置…" does; false (and a message) when it could not.
    bool load(const QString &path);
    // Writes the known fields as the windows show them; false (and a
    // message) when there are none or it could not.
    bool saveTo(const QString &path);

private:
    FieldSet fieldsToSave() const;
    // True when there is something to save; else tells the user so.
    bool anythingToSave() const;
    bool sheetEditable() const;
    QString startFolder() const;
    void rememberFolder(const QString &path);

    SheetModel &model_;
    QWidget *sheetPage_;
    QWidget *window_;
};

}  // namespace kx51
