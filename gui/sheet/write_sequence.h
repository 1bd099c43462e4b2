// "设  置": writes back to the module every field of the sheet the user has
// marked, and nothing else. The count and interval go first, from the button;
// then 28 steps on Timer9 send one row each when one of its fields is marked
// (alarm texts, relay-and-number rows, levels and thresholds, enables, window
// coefficient, debounce delay), paced by time alone. A row that was sent
// loses its marks.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <array>

namespace kx51 {

class FrameLink;
class MainWindow;
class Sheet;

class WriteSequence : public QObject {
    Q_OBJECT
public:
    WriteSequence(MainWindow &main, Sheet &sheet);

    QTimer *Timer9;  // the step timer; each step sets the interval to the next
    // Per channel, the two bytes of its number mask, recomputed at the start.
    std::array<quint8, 13> NumberMaskHi{};
    std::array<quint8, 13> NumberMaskLo{};

    // The click on "设  置".
    void start();
    // Recomputes NumberMaskHi and NumberMaskLo from the number boxes.
    void CalcNumberMask();

    // Marked fields whose text has no value to send (a lone point, an empty
    // window coefficient), by their captions; empty when all can be sent.
    QStringList unsendableFields() const;

private:
    void stepTick();
    // Sends the row of this step if one of its fields is marked; returns the
    // interval to the next step.
    int runStep(quint8 step);
    bool anyMarked(const QList<QWidget *> &fields) const;
    void unmark(const QList<QWidget *> &fields);
    void writeCountAndInterval();

    MainWindow &main_;
    Sheet &sheet_;
    FrameLink &link_;
};

}  // namespace kx51
