#include "core/link/system_texts.h"

#include <QLibraryInfo>

namespace kx51 {

std::vector<std::unique_ptr<QTranslator>> qtChineseTranslators()
{
    std::vector<std::unique_ptr<QTranslator>> loaded;
    // qtbase: files, sockets, host names, the command line parser, the
    // windows' menus and dialogs; qtserialport: the serial port's own.
    for (const char *catalogue : {"qtbase_zh_CN", "qtserialport_zh_CN"}) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QString::fromLatin1(catalogue), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            loaded.push_back(std::move(translator));
    }
    return loaded;
}

}  // namespace kx51
