// The window "通信记录": the record of the line (traffic_record.h), one line
// per frame: the time to the millisecond, the direction, the frame in the
// sheet's words (junk as junk), what ended a received frame, and the bytes
// in hex. A password never shows, whole or in pieces (frame_text.h,
// secret_mask.h). Once the record has dropped its oldest frames, a line
// above the frames says how many.
//
// The record runs whether or not the window is open; the window makes the
// lines only while it shows, and on opening it catches up with what came
// meanwhile. "清除" empties the record itself.
#pragma once

#include "gui/traffic/traffic_record.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace kx51 {

class TrafficWindow : public QWidget {
    Q_OBJECT
public:
    // Smaller than this beside the main window, a line shows its time and
    // direction and little of the frame: the window then opens where it
    // covers least of the sheet instead.
    static constexpr QSize MinimumBeside{400, 160};

    // A window of its own, owned by parent when one is given.
    explicit TrafficWindow(TrafficRecord &record, QWidget *parent = nullptr);

    QLabel *droppedLabel;      // how many of the oldest frames were dropped; hidden while none
    QPlainTextEdit *record;
    QPushButton *saveButton;   // "保存…"
    QPushButton *clearButton;  // "清除"

protected:
    void showEvent(QShowEvent *e) override;

private:
    // Adds the lines of the frames recorded since the last shown.
    void catchUp();
    void cleared();
    void save();

    TrafficRecord &record_;
    qint64 shown_ = 0;  // the number of the next frame to show
};

}  // namespace kx51
