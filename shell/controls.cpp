/*
 * Builds named labels and group boxes on a parent widget and positions them; place is the single
 * point where all four geometry values pass through px before setGeometry.
 */
#include "shell/controls.h"

namespace kx51::ui {

void place(QWidget *w, int x, int y, int width, int height) { w->setGeometry(px(x), px(y), px(width), px(height)); }

QLabel *label(QWidget *parent, const QString &name, const QString &text, int x, int y, int width, int height)
{
    auto *l = make<QLabel>(parent, name, text);
    place(l, x, y, width, height);
    return l;
}

QGroupBox *frame(QWidget *parent, const QString &name, const QString &caption, int x, int y, int width, int height)
{
    auto *g = new QGroupBox(caption, parent);
    g->setObjectName(name);
    place(g, x, y, width, height);
    return g;
}

}  // namespace kx51::ui
