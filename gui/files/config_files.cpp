/*
 * Connects the sheet's model to configuration files. open and restoreBackup pick a path and pass
 * it to load; save picks a path and passes it to saveTo. Both paths that change the sheet first
 * require the sheet page to be enabled. load marks fields against the model's module record;
 * saveTo checks the chosen fields before it writes anything. open and save share one remembered
 * folder under one settings key.
 */
#include "gui/files/config_files.h"

#include "core/config/config_json.h"
#include "core/store/backups.h"
#include "core/store/data_folder.h"
#include "gui/files/backup_dialog.h"
#include "gui/kit/file_choice.h"
#include "gui/kit/messages.h"
#include "gui/kit/write_notice.h"
#include "gui/model/sheet_model.h"

#include <QDir>
#include <QFileInfo>

namespace kx51 {

namespace {
// Built from BackupSuffix, so saved configurations and backups share one extension and one format.
const QString Suffix = QLatin1String(BackupSuffix);
constexpr char LastFolderKey[] = "files/lastFolder";
}  // namespace

ConfigFiles::ConfigFiles(SheetModel &model, QWidget *sheetPage, QWidget *window)
    : QObject(window), model_(model), sheetPage_(sheetPage), window_(window)
{
}

QString ConfigFiles::startFolder() const { return kx51::startFolder(LastFolderKey); }

void ConfigFiles::rememberFolder(const QString &path) { kx51::rememberFolder(LastFolderKey, path); }

bool ConfigFiles::sheetEditable() const
{
    // Locked under a run (a shortcut still reaches a locked menu's action).
    return sheetPage_->isEnabled();
}

void ConfigFiles::open()
{
    if (!sheetEditable())
        return;
    const auto path = chooseFile(window_, {FileRequest::Open, tr("打开配置"), startFolder(),
                                           tr("配置文件 (*%1);;所有文件 (*)").arg(Suffix), Suffix});
    // The folder is remembered only after a file has loaded.
    if (path && load(*path))
        rememberFolder(*path);
}

FieldSet ConfigFiles::fieldsToSave() const
{
    // Only what someone chose: a value read, opened or edited. An empty box
    // shows no value: its field stays out too.
    return model_.known() - model_.emptyFields();
}

bool ConfigFiles::anythingToSave() const
{
    if (!fieldsToSave().isEmpty())
        return true;
    ask(window_, msg::nothingToSave());
    return false;
}

void ConfigFiles::save()
{
    // Checked before the file dialog, so the user hears there is nothing to save before choosing a
    // path. saveTo checks again because it is also called directly.
    if (!anythingToSave())
        return;
    const auto path = chooseFile(window_, {FileRequest::Save, tr("保存配置"), startFolder(),
                                           tr("配置文件 (*%1)").arg(Suffix), Suffix});
    if (path && saveTo(*path))
        rememberFolder(*path);
}

void ConfigFiles::restoreBackup()
{
    if (!sheetEditable())
        return;
    const QString folder = backupFolder();
    const QList<BackupFile> backups = listBackups(folder);
    // With no backups the user is told the folder's path, and no dialog opens.
    if (backups.isEmpty()) {
        ask(window_, msg::noBackups(QDir::toNativeSeparators(folder)));
        return;
    }
    // A restored backup does not change the remembered folder, so the next open starts where the
    // user last was.
    if (const auto path = BackupDialog::choose(backups, window_))
        load(*path);
}

bool ConfigFiles::load(const QString &path)
{
    QString error;
    const auto json = readJsonFile(path, error);
    std::optional<ConfigDocument> doc;
    // configFromJson runs only when the file was read. Either failure ends in one message, and the
    // model is left as it was.
    if (json)
        doc = configFromJson(*json, {}, error);
    if (!doc) {
        ask(window_, msg::configOpenFailed(QDir::toNativeSeparators(path), error));
        return false;
    }
    const ModuleRecord &module = model_.module();
    // A field counts as differing when its value differs from the module record's, or when the
    // file gives it and the module has not told it yet.
    const FieldSet differing = diff(module.config(), doc->config) | (doc->present - module.known());
    model_.showConfig(doc->config, doc->present);
    // Fields the file gave are no longer unread.
    model_.setUnread(model_.unread() - doc->present);
    // Example: the file gives {A, B} and only B differs, so B is marked and A unmarked. Fields the
    // file does not give keep their marks.
    model_.markFields(doc->present & differing);
    model_.unmark(doc->present - differing);
    return true;
}

bool ConfigFiles::saveTo(const QString &path)
{
    if (!anythingToSave())
        return false;
    const ModuleConfig shown = model_.values();
    const FieldSet fields = fieldsToSave();
    // Boxes that hold no valid number are reported by name and kept out of the range check below.
    const FieldSet valueless = model_.valuelessFields() & fields;
    QStringList problems;
    for (const FieldId f : valueless.list())
        problems << tr("%1：不是有效的数值").arg(fieldName(f));
    for (const Problem &p : checkFields(shown, fields - valueless, Range::Writable))
        problems << tr("%1：%2").arg(fieldName(p.field), p.text);
    // Every problem is shown at once, and nothing is written while any remains.
    if (!problems.isEmpty()) {
        ask(window_, msg::configUnsavable(problems));
        return false;
    }
    QString error;
    if (!writeJsonFile(path, configToJson(shown, fields), error)) {
        ask(window_, msg::configSaveFailed(QDir::toNativeSeparators(path), error));
        return false;
    }
    // The name fits the line; the whole path is a tooltip away.
    tellDone(window_, tr("已保存到 %1").arg(QFileInfo(path).fileName()), QDir::toNativeSeparators(path));
    return true;
}

}  // namespace kx51
