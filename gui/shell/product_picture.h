// A product picture below the tabs: drawn, clickable, with its caption.
#pragma once

#include <QLabel>

namespace kx51 {

class ProductPicture : public QLabel {
    Q_OBJECT
public:
    ProductPicture(const QString &caption, int kind, QWidget *parent);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *e) override;
};

}  // namespace kx51
