#include "gui/kit/ui_kit.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QCoreApplication>

namespace kx51::ui {

QString arrayName(const QString &array, int index) { return QStringLiteral("%1(%2)").arg(array).arg(index); }

QColor colourOf(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

int valueOf(const QColor &c) { return c.red() | c.green() << 8 | c.blue() << 16; }

void setTextColour(QWidget *w, int value)
{
    QPalette p = w->palette();
    const QColor c = colourOf(value);
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(role, c);
    w->setPalette(p);
}

int textColour(const QWidget *w) { return valueOf(w->palette().color(w->foregroundRole())); }

bool isMarked(const QWidget *w) { return textColour(w) == MarkColour; }

void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

namespace {

class QuitAfterPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }
};

}  // namespace

void quitAfterFirstPaint(QWidget *window) { window->installEventFilter(new QuitAfterPaint(window)); }

namespace {

bool producesCharacter(const QKeyEvent *k)
{
    switch (k->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return false;
    default:
        return !k->text().isEmpty();
    }
}

class InputWatcher : public QObject {
public:
    InputWatcher(QWidget *w, UserInput input) : QObject(w), input_(std::move(input)) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress: {
            auto *k = static_cast<QKeyEvent *>(e);
            if (!input_.typed || !producesCharacter(k))
                return false;
            bool keep = true;
            for (QChar c : k->text())
                keep = input_.typed(c) && keep;
            return !keep;
        }
        case QEvent::InputMethod: {
            auto *im = static_cast<QInputMethodEvent *>(e);
            if (!input_.typed || im->commitString().isEmpty())
                return false;
            bool keep = true;
            for (QChar c : im->commitString())
                keep = input_.typed(c) && keep;
            return !keep;  // a refused commit is dropped whole
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (input_.pressed)
                input_.pressed();
            return false;
        default:
            return false;
        }
    }

private:
    UserInput input_;
};

class TypingRefuser : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress)
            return producesCharacter(static_cast<QKeyEvent *>(e));
        return false;
    }
};

}  // namespace

void watchInput(QWidget *w, UserInput input) { w->installEventFilter(new InputWatcher(w, std::move(input))); }

void refuseTyping(QWidget *w) { w->installEventFilter(new TypingRefuser(w)); }

}  // namespace kx51::ui
