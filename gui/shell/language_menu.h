// The language menu: "中文" and "English", checkable. A choice is stored
// for the runs that follow, and the user is told so; the windows of this
// run keep their language.
#pragma once

class QMenu;
class QWidget;

namespace kx51 {

QMenu *languageMenu(QWidget *parent);

}  // namespace kx51
