/*
 * Paints the text of a label or combo box cut in the middle only when it does not fit, while the
 * stored text stays whole. ElidedLabel measures against textRoom and falls back to QLabel's own
 * painting when the text fits. It shows the whole text as a tooltip when cut. ElidedComboBox keeps
 * its tooltip naming the current entry and widens its popup to the longest entry within the
 * screen. It paints its label with shownText, cut to the edit field.
 */
#include "gui/kit/elided_text.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>

namespace kx51 {

ElidedLabel::ElidedLabel(QWidget *parent, int minimumWidth) : QLabel(parent), minimumWidth_(minimumWidth)
{
    setMinimumWidth(minimumWidth_);
}

QSize ElidedLabel::sizeHint() const
{
    // Height and any larger width come from QLabel; the minimum only sets a floor on the width.
    const QSize whole = QLabel::sizeHint();
    return {std::max(whole.width(), minimumWidth_), whole.height()};
}

// The minimum is the fixed floor, not the text's width, so a layout may shrink the label to it,
// and the text is then cut.
QSize ElidedLabel::minimumSizeHint() const { return {minimumWidth_, QLabel::minimumSizeHint().height()}; }

namespace {
// The room a label gives its text: inside its frame and margin, after the
// indent a framed label puts before left-aligned text.
QRect textRoom(const QLabel &label)
{
    // Follows QLabel's indent: its own indent when set, else half the width of an x when framed,
    // else none. For example, a framed label whose x is 8 px wide indents 4 px.
    const int indent = label.indent() >= 0 ? label.indent()
                       : label.frameWidth() > 0 ? label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                                                : 0;
    const int m = label.margin();
    return label.contentsRect().adjusted(m + indent, m, -m, -m);
}
}  // namespace

// Uses the same room as shownText and paintEvent, so all three agree on when the text is cut.
bool ElidedLabel::elided() const { return fontMetrics().horizontalAdvance(text()) > textRoom(*this).width(); }

QString ElidedLabel::shownText() const
{
    return elided() ? fontMetrics().elidedText(text(), Qt::ElideMiddle, textRoom(*this).width()) : text();
}

void ElidedLabel::paintEvent(QPaintEvent *e)
{
    if (!elided()) {
        QLabel::paintEvent(e);
        return;
    }
    // The frame as a label draws it, then the text cut in the middle.
    QPainter painter(this);
    // The frame is drawn first, so a framed label looks the same cut or whole; the text keeps the
    // label's alignment and is greyed when disabled.
    drawFrame(&painter);
    style()->drawItemText(&painter, textRoom(*this), int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          shownText(), foregroundRole());
}

bool ElidedLabel::event(QEvent *e)
{
    // A label with a tooltip of its own keeps it.
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty() && elided()) {
        // Returning true ends handling here, so QLabel's own tooltip handling is skipped.
        QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(e);
}

ElidedComboBox::ElidedComboBox(QWidget *parent) : QComboBox(parent)
{
    // The closed box names its whole entry: the entry's own tooltip (an
    // adapter's details) where it has one, else its text.
    const auto nameEntry = [this] {
        // With no current entry (index -1) the tip is empty, and currentText, which is then empty
        // too, is used.
        const QString tip = currentIndex() < 0 ? QString() : itemData(currentIndex(), Qt::ToolTipRole).toString();
        setToolTip(tip.isEmpty() ? currentText() : tip);
    };
    connect(this, &QComboBox::currentIndexChanged, this, nameEntry);
    // Runs again when item data changes, so renaming the current entry or changing its tip updates
    // the tooltip without any change of index.
    connect(model(), &QAbstractItemModel::dataChanged, this, nameEntry);
}

int ElidedComboBox::popupWidth() const
{
    QAbstractItemView *list = view();
    const int scrollBar = list->verticalScrollBar()->sizeHint().width();
    // The longest entry plus a vertical scroll bar, both frame edges and 8 px spare; for example,
    // 300 + 16 + 2×1 + 8 = 326. The result is never narrower than the box and never wider than the
    // screen's available width.
    const int wanted = list->sizeHintForColumn(0) + scrollBar + 2 * list->frameWidth() + 8;
    int width = std::max(this->width(), wanted);
    if (const QScreen *s = screen())
        width = std::min(width, s->availableGeometry().width());
    return width;
}

void ElidedComboBox::showPopup()
{
    // Until this runs once, popupOpen reports false without asking the view.
    popupMade_ = true;
    view()->setMinimumWidth(popupWidth());
    QComboBox::showPopup();
}

bool ElidedComboBox::popupOpen() const { return popupMade_ && view()->isVisible(); }

QString ElidedComboBox::shownText() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Leaves 2 px spare, plus the icon's width and 4 px when the entry has an icon; for example, a
    // 120 px field with a 16 px icon leaves 98 px.
    int room = field.width() - 2;
    if (!option.currentIcon.isNull())
        room -= option.iconSize.width() + 4;
    return fontMetrics().elidedText(option.currentText, Qt::ElideMiddle, room);
}

void ElidedComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The box, frame and arrow are drawn with the option unchanged; only the label gets the cut
    // text.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace kx51
