// How this tool uses Qt Widgets: object names, text colours held as 24-bit
// values, twips, and the user-input events the sheet reacts to.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

class QAbstractButton;

namespace kx51::ui {

// Name of element `index` of a control array: "Check6(3)".
QString arrayName(const QString &array, int index);

// Text colours are 24-bit values, red in the low byte: 255 is pure red,
// 15 is (15, 0, 0).
constexpr int MarkColour = 255;
constexpr int NormalColour = 15;
QColor colourOf(int value);
int valueOf(const QColor &colour);
// Sets the colour of every role a widget may draw its text with, so it
// reads back the same from whichever role one looks at.
void setTextColour(QWidget *w, int value);
int textColour(const QWidget *w);
bool isMarked(const QWidget *w);

// The sign of a control whose value is not known (not read from the module
// since connecting, a query or a factory reset; not opened from a file; not
// edited): drawn faded, with a tooltip that says so. It leaves the text
// colour, and so the mark, alone.
void showUnread(QWidget *w, bool unread);
bool showsUnread(const QWidget *w);
QString unreadTip();

// How wide a window must be for a window manager's bar to show `title`
// whole, in a bold font like the widget's, beside the bar's icon and buttons.
int titleBarWidth(const QWidget *w, const QString &title);

// Moves a window to the middle of its screen.
void centreOnScreen(QWidget *window);

// Where a second window goes so that it hides nothing of `anchor` (all as
// frames, within the screen's `available` area): right of it when the
// screen has room there, else left of it, narrower than `wanted` if need
// be but never below `minimum`'s width; else below it, then above it,
// lower than wanted but never below `minimum`'s height. Where none of these
// fits, the place beside `keepClear` (the part of the anchor that matters
// most: the sheet) that covers least of it, at least `minimum` in size.
QRect besideOrOver(const QRect &anchor, const QRect &keepClear, const QSize &wanted, const QSize &minimum,
                   const QRect &available);
// Sizes and moves `window`, not shown yet, to that place beside `anchor`,
// keeping clear of `keepClear` (a widget inside anchor) where there is no
// room beside it.
void placeBeside(QWidget *window, const QWidget *anchor, const QWidget *keepClear, const QSize &minimum);

// Runs `then` once the window has been painted for the first time.
void afterFirstPaint(QWidget *window, std::function<void()> then);
// Ends the program once the window has been painted for the first time.
void quitAfterFirstPaint(QWidget *window);

// Sizes and positions given in twips (15 per pixel at 96 dpi).
constexpr int px(int twips) { return (twips + 7) / 15; }

// The user's own input on a control, seen before the control acts on it.
struct UserInput {
    // A typed character (Backspace 8, Enter 13, ...). Return false to
    // discard it. Characters committed by an input method arrive one by one.
    std::function<bool(QChar)> typed;
    // Any mouse button going down over the control.
    std::function<void()> pressed;
};
// Installs an event filter on w that reports typed characters and mouse
// presses. Typed characters are those a text box inserts, and Backspace;
// keys that insert none (Enter, Tab, Escape, Delete, arrows, Home/End) and
// the editing shortcuts (Ctrl+A, C, X, V, Z, Y, Shift+Insert) are not
// reported and reach the control untouched.
void watchInput(QWidget *w, UserInput input);

// Escape presses the window's cancel button (when it is enabled): the
// Escape a control leaves unused, so one that closes an open list or popup
// does only that. While the cancel button is disabled, Escape presses
// `whileDisabled` instead when that is given, shown and enabled (a run's
// "停止" in the progress window).
void pressOnEscape(QWidget *window, QAbstractButton *button, QAbstractButton *whileDisabled = nullptr);

// Swallows every key press that produces a character, so a drop-down box
// cannot be typed into.
void refuseTyping(QWidget *w);

}  // namespace kx51::ui
