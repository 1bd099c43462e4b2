#include "gui/files/config_files.h"

#include "core/config/config_json.h"
#include "core/store/backups.h"
#include "core/store/data_folder.h"
#include "gui/files/backup_dialog.h"
#include "gui/files/module_memory.h"
#include "gui/files/shown_config.h"
#include "gui/kit/file_choice.h"
#include "gui/kit/messages.h"
#include "gui/sheet/sheet.h"

#include <QDir>

namespace kx51 {

namespace {
const QString Suffix = QLatin1String(BackupSuffix);
constexpr char LastFolderKey[] = "files/lastFolder";
}  // namespace

ConfigFiles::ConfigFiles(Sheet &sheet, PhonePage &phones, const ModuleMemory &memory, QWidget *window)
    : QObject(window), sheet_(sheet), phones_(phones), memory_(memory), window_(window)
{
}

QString ConfigFiles::startFolder() const { return kx51::startFolder(LastFolderKey); }

void ConfigFiles::rememberFolder(const QString &path) { kx51::rememberFolder(LastFolderKey, path); }

bool ConfigFiles::sheetEditable() const
{
    // Locked under a run (a shortcut still reaches a locked menu's action).
    return sheet_.page.isEnabled();
}

void ConfigFiles::open()
{
    if (!sheetEditable())
        return;
    const auto path = chooseFile(window_, {FileRequest::Open, tr("打开配置"), startFolder(),
                                           tr("配置文件 (*%1);;所有文件 (*)").arg(Suffix), Suffix});
    if (path && load(*path))
        rememberFolder(*path);
}

void ConfigFiles::save()
{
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
    if (backups.isEmpty()) {
        ask(window_, msg::noBackups(QDir::toNativeSeparators(folder)));
        return;
    }
    if (const auto path = BackupDialog::choose(backups, window_))
        load(*path);
}

bool ConfigFiles::load(const QString &path)
{
    QString error;
    const auto json = readJsonFile(path, error);
    std::optional<ConfigDocument> doc;
    if (json)
        doc = configFromJson(*json, {}, error);
    if (!doc) {
        ask(window_, msg::configOpenFailed(QDir::toNativeSeparators(path), error));
        return false;
    }
    const ModuleRecord &module = memory_.record();
    const FieldSet differing = diff(module.config(), doc->config) | (doc->present - module.known());
    showFields(sheet_, phones_, doc->config, doc->present);
    setMarks(sheet_, phones_, doc->present & differing, doc->present - differing);
    return true;
}

bool ConfigFiles::saveTo(const QString &path)
{
    const ModuleConfig shown = shownConfig(sheet_, phones_);
    // An empty box shows no value: its field stays out of the file. The
    // phone numbers go in together or not at all.
    const FieldSet empty = emptyFields(sheet_, phones_);
    FieldSet fields = FieldSet::settings() - empty;
    if ((empty & FieldSet::phones()) != FieldSet::phones())
        fields.insert(FieldSet::phones());
    const FieldSet valueless = valuelessFields(sheet_);
    QStringList problems;
    for (const FieldId f : valueless.list())
        problems << tr("%1：不是有效的数值").arg(fieldName(f));
    for (const Problem &p : checkFields(shown, fields - valueless, Range::Writable))
        problems << tr("%1：%2").arg(fieldName(p.field), p.text);
    if (!problems.isEmpty()) {
        ask(window_, msg::configUnsavable(problems));
        return false;
    }
    QString error;
    if (!writeJsonFile(path, configToJson(shown, fields), error)) {
        ask(window_, msg::configSaveFailed(QDir::toNativeSeparators(path), error));
        return false;
    }
    return true;
}

}  // namespace kx51
