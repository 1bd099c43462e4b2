// Where the product pictures and the status bar lead: the module maker's
// web site. The address lives here and nowhere else.
#pragma once

#include <QString>
#include <QUrl>

namespace kx51 {

inline const QString ProductSite = QStringLiteral("https://www.example.com");

inline QUrl productPage(const QString &path) { return QUrl(ProductSite + path); }

}  // namespace kx51
