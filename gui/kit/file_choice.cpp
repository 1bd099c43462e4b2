/*
 * Sends every file pick through an installed chooser, or else through the standard dialog, and
 * keeps the last folder used for each kind of file in the application settings.
 */
#include "gui/kit/file_choice.h"

#include "gui/kit/settings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace kx51 {

namespace {
FileChooser &installedChooser()
{
    // A function-local static that stays empty until setFileChooser installs a chooser.
    static FileChooser chooser;
    return chooser;
}
}  // namespace

QString startFolder(const char *settingKey)
{
    const QString remembered = appSettings().value(QLatin1String(settingKey)).toString();
    // A remembered path that is no longer a directory is dropped in favour of the home folder.
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    return QDir::homePath();
}

void rememberFolder(const char *settingKey, const QString &path)
{
    // Stores the folder that holds the file, not the file itself.
    appSettings().setValue(QLatin1String(settingKey), QFileInfo(path).absolutePath());
}

void setFileChooser(FileChooser chooser) { installedChooser() = std::move(chooser); }

std::optional<QString> chooseFile(QWidget *parent, const FileRequest &request)
{
    // An installed chooser answers every request and skips the suffix handling below.
    if (installedChooser())
        return installedChooser()(request);
    QString path = request.kind == FileRequest::Open
                       ? QFileDialog::getOpenFileName(parent, request.title, request.folder, request.filter)
                       : QFileDialog::getSaveFileName(parent, request.title, request.folder, request.filter);
    // Cancelling the dialog gives an empty path.
    if (path.isEmpty())
        return std::nullopt;
    // Only saves get the suffix; for example, "site" becomes "site.kx51.json", while
    // "site.kx51.json" stays as it is.
    if (request.kind == FileRequest::Save && !request.suffix.isEmpty() && !path.endsWith(request.suffix))
        path += request.suffix;
    return path;
}

}  // namespace kx51
