/*
 * Lets a widget hand off its marking. markThrough attaches a child object that holds a callback,
 * and mark runs the first such callback found among the widget's children instead of colouring the
 * widget itself.
 */
#include "gui/kit/marks.h"

#include "gui/kit/ui_kit.h"

#include <QObject>
#include <QWidget>

namespace kx51 {

namespace {

class MarkThrough : public QObject {
public:
    // Parented to the widget, so it is deleted along with it.
    MarkThrough(QWidget *w, std::function<void()> markIt) : QObject(w), markIt(std::move(markIt)) {}
    std::function<void()> markIt;
};

}  // namespace

void mark(QWidget *w)
{
    for (QObject *child : w->children()) {
        if (auto *through = dynamic_cast<MarkThrough *>(child)) {
            through->markIt();
            return;
        }
    }
    ui::setTextColour(w, ui::MarkColour);
}

// Each call adds another child, but mark runs only the first one in child order.
void markThrough(QWidget *w, std::function<void()> markIt) { new MarkThrough(w, std::move(markIt)); }

}  // namespace kx51
