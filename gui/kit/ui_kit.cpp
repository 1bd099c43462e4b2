#include "gui/kit/ui_kit.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QCoreApplication>
#include <algorithm>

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

QString unreadTip()
{
    return QCoreApplication::translate(
        "UiKit", "未读取：此项尚未从模块读到，也没有从文件打开或修改过；显示的不是已知的设置，保存配置时不含此项");
}

namespace {
constexpr char ToolTipBeforeUnread[] = "kx51ToolTipBeforeUnread";
}

void showUnread(QWidget *w, bool unread)
{
    if (unread == showsUnread(w))
        return;
    if (unread) {
        auto *faded = new QGraphicsOpacityEffect(w);
        faded->setOpacity(0.45);
        w->setGraphicsEffect(faded);
        w->setProperty(ToolTipBeforeUnread, w->toolTip());
        w->setToolTip(w->toolTip().isEmpty() ? unreadTip() : w->toolTip() + QLatin1Char('\n') + unreadTip());
    } else {
        w->setGraphicsEffect(nullptr);
        w->setToolTip(w->property(ToolTipBeforeUnread).toString());
        w->setProperty(ToolTipBeforeUnread, QVariant());
    }
}

bool showsUnread(const QWidget *w) { return w->property(ToolTipBeforeUnread).isValid(); }

void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

QRect besideOrOver(const QRect &anchor, const QSize &wanted, int minimumWidth, const QRect &available)
{
    constexpr int Gap = 8;
    constexpr int Offset = 40;  // about a title bar: the anchor's own stays visible
    const auto fitted = [&](int x, int y, int width) {
        const int top = std::max(available.top(), std::min(y, available.bottom() + 1 - wanted.height()));
        return QRect(x, top, width, wanted.height());
    };
    const int roomRight = available.right() - (anchor.right() + Gap);
    const int roomLeft = anchor.left() - Gap - available.left();
    if (roomRight >= minimumWidth) {
        const int width = std::min(wanted.width(), roomRight);
        return fitted(anchor.right() + 1 + Gap, anchor.top(), width);
    }
    if (roomLeft >= minimumWidth) {
        const int width = std::min(wanted.width(), roomLeft);
        return fitted(anchor.left() - Gap - width, anchor.top(), width);
    }
    const int x = std::max(available.left(), std::min(anchor.left() + Offset, available.right() + 1 - wanted.width()));
    return fitted(x, anchor.top() + Offset, wanted.width());
}

void placeBeside(QWidget *window, const QWidget *anchor, int minimumWidth)
{
    const QScreen *screen = anchor->screen();
    if (!screen)
        return;
    // The window manager has not framed the new window yet: its frame will
    // be as wide as the anchor's.
    const QRect anchorFrame = anchor->frameGeometry();
    const QMargins frame(anchor->geometry().left() - anchorFrame.left(), anchor->geometry().top() - anchorFrame.top(),
                         anchorFrame.right() - anchor->geometry().right(),
                         anchorFrame.bottom() - anchor->geometry().bottom());
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QRect place = besideOrOver(anchorFrame, window->size() + extra, minimumWidth + extra.width(),
                                     screen->availableGeometry());
    window->resize(place.size() - extra);
    window->move(place.topLeft());  // a window's position is its frame's
}

namespace {

class FirstPaint : public QObject {
public:
    FirstPaint(QObject *parent, std::function<void()> then) : QObject(parent), then_(std::move(then)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && then_) {
            watched->removeEventFilter(this);
            std::exchange(then_, {})();
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> then_;
};

}  // namespace

void afterFirstPaint(QWidget *window, std::function<void()> then)
{
    window->installEventFilter(new FirstPaint(window, std::move(then)));
}

void quitAfterFirstPaint(QWidget *window)
{
    // exit(), not quit(): quit() asks every window to close first, and
    // under a window manager the port window answers with the exit
    // question, which nobody is there to answer. Called during the paint,
    // it ends the event loop as soon as the paint has returned, before any
    // timer started since (the port scan's) can fire in a slow run.
    afterFirstPaint(window, [] { QCoreApplication::exit(0); });
}

namespace {

// What a text box would type for the key: the characters it inserts (not
// those held with Ctrl or Ctrl+Shift, which make shortcuts) and Backspace.
// Enter, Tab, Escape, Delete, the arrows, Home and End and the editing
// shortcuts (select all, copy, cut, paste, undo, redo) type nothing: the
// box does with them what it always does, and a change they make reaches
// the field as an edit.
QString typedCharacters(const QKeyEvent *k)
{
    if (k->key() == Qt::Key_Backspace)
        return QString(QChar(8));
    const QString text = k->text();
    if (text.isEmpty())
        return {};
    const Qt::KeyboardModifiers held = k->modifiers() & ~Qt::KeypadModifier;
    if (held == Qt::ControlModifier || held == (Qt::ControlModifier | Qt::ShiftModifier))
        return {};
    const QChar first = text.at(0);
    if (!first.isPrint() && first.category() != QChar::Other_PrivateUse && !first.isHighSurrogate())
        return {};
    return text;
}

bool producesCharacter(const QKeyEvent *k) { return !typedCharacters(k).isEmpty(); }

class InputWatcher : public QObject {
public:
    InputWatcher(QWidget *w, UserInput input) : QObject(w), input_(std::move(input)) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress: {
            const QString typed = typedCharacters(static_cast<QKeyEvent *>(e));
            if (!input_.typed || typed.isEmpty())
                return false;
            bool keep = true;
            for (QChar c : typed)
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

class EscapePresser : public QObject {
public:
    EscapePresser(QObject *parent, QAbstractButton *button) : QObject(parent), button_(button) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(e)->key() != Qt::Key_Escape
            || static_cast<QKeyEvent *>(e)->modifiers() != Qt::NoModifier)
            return false;
        if (button_->isEnabled())
            button_->click();
        return true;
    }

private:
    QAbstractButton *button_;
};

}  // namespace

void pressOnEscape(QWidget *window, QAbstractButton *button) { window->installEventFilter(new EscapePresser(window, button)); }

void watchInput(QWidget *w, UserInput input) { w->installEventFilter(new InputWatcher(w, std::move(input))); }

void refuseTyping(QWidget *w) { w->installEventFilter(new TypingRefuser(w)); }

}  // namespace kx51::ui
