// Every file the user picks goes through chooseFile(): the standard file
// dialog underneath, a scripted chooser in tests.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace kx51 {

struct FileRequest {
    enum Kind { Open, Save } kind = Open;
    QString title;
    QString folder;  // where the dialog starts
    QString filter;  // "配置文件 (*.kx51.json)"
    QString suffix;  // added to a saved name without one: ".kx51.json"
};

// Where a dialog for one kind of file starts: the folder last used for that
// kind (remembered under `settingKey`) while it is still there, else the
// user's home; never a folder that does not exist (a fresh account may have
// no "Documents").
QString startFolder(const char *settingKey);
// Remembers the folder of a file chosen and used, for the next dialog.
void rememberFolder(const char *settingKey, const QString &path);

// The path chosen, or nullopt when the user cancelled.
std::optional<QString> chooseFile(QWidget *parent, const FileRequest &request);

// Tests install a chooser that answers instead of showing a dialog.
using FileChooser = std::function<std::optional<QString>(const FileRequest &)>;
void setFileChooser(FileChooser chooser);

}  // namespace kx51
