// Making named controls placed in twips, as the windows are laid out.
#pragma once

#include "gui/kit/ui_kit.h"

#include <QGroupBox>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace kx51::ui {

// Places w at (x, y) with size (w, h), all in twips.
void place(QWidget *w, int x, int y, int width, int height);

template <typename T>
T *make(QWidget *parent, const QString &name, const QString &text = QString())
{
    auto *w = new T(parent);
    w->setObjectName(name);
    if constexpr (requires { w->setText(text); }) {
        if (!text.isNull())
            w->setText(text);
    }
    return w;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, int x, int y, int width, int height = 255);
// A page's heading: large, bold, centred across the page at y.
QLabel *heading(QWidget *page, const QString &name, const QString &text, int y);
QGroupBox *frame(QWidget *parent, const QString &name, const QString &caption, int x, int y, int width, int height);

}  // namespace kx51::ui
