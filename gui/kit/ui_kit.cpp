#include "gui/kit/ui_kit.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>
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

int titleBarWidth(const QWidget *w, const QString &title)
{
    // The bar's own bold font is a little wider than the widget's (about
    // 7% for Chinese, 14% for Latin letters: a third more covers both with
    // room to spare), and it holds an icon and up to three buttons. Measured
    // in the widget's own font: a bold one would be loaded for this alone,
    // a sixth of the start-up's work.
    constexpr int BarButtonsAndIcon = 120;
    return QFontMetrics(w->font()).horizontalAdvance(title) * 4 / 3 + BarButtonsAndIcon;
}

void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

namespace {

constexpr int Gap = 8;

// The four places beside `r`, in the order they are preferred: right,
// left, below, above. Each is as large as wanted where the screen has room,
// smaller down to `minimum` where it has less, and then pushed back onto
// the screen (over `r`) where it has less still. Across `r`, a place lines
// up with `align` (the anchor's top or left edge) as far as the screen lets it.
QList<QRect> placesBeside(const QRect &r, const QRect &align, const QSize &wanted, const QSize &minimum,
                          const QRect &available)
{
    const auto along = [&](int start, int size, int low, int high) { return std::max(low, std::min(start, high + 1 - size)); };
    const int width = std::min(wanted.width(), available.width());
    const int height = std::min(wanted.height(), available.height());
    const int y = along(align.top(), height, available.top(), available.bottom());
    const int x = along(align.left(), width, available.left(), available.right());
    const int roomRight = available.right() - (r.right() + Gap);
    const int roomLeft = r.left() - Gap - available.left();
    const int roomBelow = available.bottom() - (r.bottom() + Gap);
    const int roomAbove = r.top() - Gap - available.top();
    const auto fit = [](int room, int least, int most) { return std::max(least, std::min(room, most)); };
    const int wRight = fit(roomRight, minimum.width(), width);
    const int wLeft = fit(roomLeft, minimum.width(), width);
    const int hBelow = fit(roomBelow, minimum.height(), height);
    const int hAbove = fit(roomAbove, minimum.height(), height);
    return {
        QRect(along(r.right() + 1 + Gap, wRight, available.left(), available.right()), y, wRight, height),
        QRect(along(r.left() - Gap - wLeft, wLeft, available.left(), available.right()), y, wLeft, height),
        QRect(x, along(r.bottom() + 1 + Gap, hBelow, available.top(), available.bottom()), width, hBelow),
        QRect(x, along(r.top() - Gap - hAbove, hAbove, available.top(), available.bottom()), width, hAbove),
    };
}

qint64 area(const QRect &r) { return r.isEmpty() ? 0 : qint64(r.width()) * r.height(); }

}  // namespace

QRect besideOrOver(const QRect &anchor, const QRect &keepClear, const QSize &wanted, const QSize &minimum,
                   const QRect &available)
{
    for (const QRect &place : placesBeside(anchor, anchor, wanted, minimum, available)) {
        if (!place.intersects(anchor))
            return place;
    }
    // No room beside the whole window: beside the part of it that matters,
    // covering as little of that as can be, then of the rest.
    const QList<QRect> places = placesBeside(keepClear, anchor, wanted, minimum, available);
    const auto cost = [&](const QRect &place) {
        return std::pair(area(place & keepClear), area(place & anchor));
    };
    return *std::min_element(places.begin(), places.end(),
                             [&](const QRect &a, const QRect &b) { return cost(a) < cost(b); });
}

void placeBeside(QWidget *window, const QWidget *anchor, const QWidget *keepClear, const QSize &minimum)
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
    const QRect clear(keepClear->mapToGlobal(QPoint(0, 0)), keepClear->size());
    const QRect place =
        besideOrOver(anchorFrame, clear, window->size() + extra, minimum + extra, screen->availableGeometry());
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
    EscapePresser(QObject *parent, QAbstractButton *button, QAbstractButton *whileDisabled)
        : QObject(parent), button_(button), whileDisabled_(whileDisabled)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(e)->key() != Qt::Key_Escape
            || static_cast<QKeyEvent *>(e)->modifiers() != Qt::NoModifier)
            return false;
        if (button_->isEnabled())
            button_->click();
        else if (whileDisabled_ && whileDisabled_->isVisible() && whileDisabled_->isEnabled())
            whileDisabled_->click();
        return true;
    }

private:
    QAbstractButton *button_;
    QPointer<QAbstractButton> whileDisabled_;
};

}  // namespace

void pressOnEscape(QWidget *window, QAbstractButton *button, QAbstractButton *whileDisabled)
{
    window->installEventFilter(new EscapePresser(window, button, whileDisabled));
}

void watchInput(QWidget *w, UserInput input) { w->installEventFilter(new InputWatcher(w, std::move(input))); }

void refuseTyping(QWidget *w) { w->installEventFilter(new TypingRefuser(w)); }

}  // namespace kx51::ui
