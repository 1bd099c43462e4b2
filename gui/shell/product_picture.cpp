/*
 * Draws a small picture of a module with QPainter and shows it in a framed label whose tooltip is
 * the caption. A left press on the label emits clicked.
 */
#include "gui/shell/product_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace kx51 {

namespace {

// A small drawing of a module: a board in the product's colour with an
// antenna for the wireless ones.
QPixmap drawModule(int kind, QSize size)
{
    // Indexed below by kind % 4.
    static const QColor board[] = {QColor(40, 110, 180), QColor(30, 140, 90), QColor(200, 120, 30),
                                   QColor(120, 70, 160)};
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(size.width() * 0.12, size.height() * 0.35, size.width() * 0.76, size.height() * 0.55);
    p.setBrush(board[kind % 4]);
    p.setPen(QPen(Qt::black, 1));
    p.drawRoundedRect(body, 4, 4);
    p.setBrush(QColor(230, 230, 230));
    for (int k = 0; k < 4; ++k)
        p.drawRect(QRectF(body.left() + 6 + k * body.width() / 4.5, body.bottom() - 8, 6, 6));
    p.setBrush(Qt::black);
    p.drawRect(QRectF(body.center().x() - 8, body.top() + 8, 16, 10));
    // Kinds below 3 get an antenna: a grey line from the board's top right corner up to 6% of the
    // picture's height.
    if (kind < 3) {
        p.setPen(QPen(Qt::darkGray, 3));
        const double x = body.right() - 8;
        p.drawLine(QPointF(x, body.top()), QPointF(x, size.height() * 0.06));
    }
    return pm;
}

}  // namespace

ProductPicture::ProductPicture(const QString &caption, int kind, QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("Picture%1").arg(kind + 1));
    setFrameShape(QFrame::Box);
    setToolTip(caption);
    setCursor(Qt::PointingHandCursor);
    setScaledContents(true);
    // Drawn at 80×59 and stretched by setScaledContents to whatever size the label is placed at.
    setPixmap(drawModule(kind, QSize(80, 59)));
}

void ProductPicture::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
    // Passed on, so QLabel's own press handling still runs after clicked.
    QLabel::mousePressEvent(e);
}

}  // namespace kx51
