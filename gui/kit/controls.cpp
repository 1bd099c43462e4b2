/*
 * Builds labels, headings and group boxes, each with an object name and a geometry given in twips
 * that px converts to pixels.
 */
#include "gui/kit/controls.h"

namespace kx51::ui {

void place(QWidget *w, int x, int y, int width, int height) { w->setGeometry(px(x), px(y), px(width), px(height)); }

QLabel *label(QWidget *parent, const QString &name, const QString &text, int x, int y, int width, int height)
{
    auto *l = make<QLabel>(parent, name, text);
    place(l, x, y, width, height);
    return l;
}

QLabel *heading(QWidget *page, const QString &name, const QString &text, int y)
{
    // Starting at x 0 with a width of 12100 twips, the label spans the page so that centring
    // works; a height of 400 leaves room for the 14-point bold font.
    QLabel *l = label(page, name, text, 0, y, 12100, 400);
    l->setAlignment(Qt::AlignCenter);
    QFont big = l->font();
    big.setPointSize(14);
    big.setBold(true);
    l->setFont(big);
    return l;
}

QGroupBox *frame(QWidget *parent, const QString &name, const QString &caption, int x, int y, int width, int height)
{
    // Made directly rather than through make, since the caption goes to the group box's
    // constructor.
    auto *g = new QGroupBox(caption, parent);
    g->setObjectName(name);
    place(g, x, y, width, height);
    return g;
}

}  // namespace kx51::ui
