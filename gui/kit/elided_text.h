// Texts that name a port or an address are shown whole where there is room
// and cut in the middle where there is not, so that both the scheme and the
// port stay in sight ("rfc2217://192.…:4001"); the whole text is then the
// tooltip. The text a program sets and reads (text(), currentText()) is
// always whole: only the painting is cut.
#pragma once

#include <QComboBox>
#include <QLabel>

namespace kx51 {

// A label on one line, as wide as its text asks (sizeHint) and no narrower
// than `minimumWidth`, cut in the middle when the layout gives it less.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget *parent = nullptr, int minimumWidth = 0);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Whether the text shown is cut, and the text as shown.
    bool elided() const;
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    bool event(QEvent *e) override;

private:
    int minimumWidth_;
};

// A drop-down list whose closed box cuts its text in the middle and names
// the whole entry in its tooltip, and whose open list is as wide as its
// longest entry (within the screen).
class ElidedComboBox : public QComboBox {
public:
    explicit ElidedComboBox(QWidget *parent = nullptr);

    void showPopup() override;
    // The width the open list takes for its longest entry.
    int popupWidth() const;
    // The current entry as the closed box shows it.
    QString shownText() const;
    // Whether the list is open; asked without making the list's popup,
    // which is made when it first opens.
    bool popupOpen() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    bool popupMade_ = false;
};

}  // namespace kx51
