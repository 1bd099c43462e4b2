// The window "通信记录": every frame the tool sends and receives on its
// line, one line each: the time to the millisecond, the direction, the
// frame in the sheet's words (junk as junk), what ended a received frame,
// and the bytes in hex. A password never shows, whole or in pieces
// (frame_text.h, secret_mask.h).
//
// Closed, it costs nothing: it listens to the frame link only while it is
// shown, and forgets its record when it is closed.
#pragma once

#include "core/link/frame_link.h"
#include "core/protocol/secret_mask.h"

#include <QList>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace kx51 {

class TrafficWindow : public QWidget {
    Q_OBJECT
public:
    // Lines kept; the oldest go first, so a long session stays bounded.
    static constexpr int MaxLines = 10000;
    // Narrower than that, a line shows its time and direction and little
    // of the frame: the window then opens over the main window instead.
    static constexpr int MinimumBesideWidth = 400;

    // A window of its own, owned by parent when one is given.
    explicit TrafficWindow(FrameLink &link, QWidget *parent = nullptr);

    QPlainTextEdit *record;
    QPushButton *saveButton;   // "保存…"
    QPushButton *clearButton;  // "清除"

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void listen();
    void stopListening();
    void sent(const QByteArray &frame);
    void received(const QByteArray &frame, FrameLink::FrameEnd end);
    void addLine(const QString &direction, const QString &words, const QString &hex);
    void save();

    FrameLink &link_;
    SecretMask mask_;
    QList<QMetaObject::Connection> connections_;
};

}  // namespace kx51
