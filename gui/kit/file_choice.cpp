#include "gui/kit/file_choice.h"

#include <QFileDialog>

namespace kx51 {

namespace {
FileChooser &installedChooser()
{
    static FileChooser chooser;
    return chooser;
}
}  // namespace

void setFileChooser(FileChooser chooser) { installedChooser() = std::move(chooser); }

std::optional<QString> chooseFile(QWidget *parent, const FileRequest &request)
{
    if (installedChooser())
        return installedChooser()(request);
    QString path = request.kind == FileRequest::Open
                       ? QFileDialog::getOpenFileName(parent, request.title, request.folder, request.filter)
                       : QFileDialog::getSaveFileName(parent, request.title, request.folder, request.filter);
    if (path.isEmpty())
        return std::nullopt;
    if (request.kind == FileRequest::Save && !request.suffix.isEmpty() && !path.endsWith(request.suffix))
        path += request.suffix;
    return path;
}

}  // namespace kx51
