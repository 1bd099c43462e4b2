// Which received bytes may carry the password, judged by what was asked as
// well as by what arrived. A frame's head names a password answer only in
// the piece that holds the head: an answer cut in two by a pause comes as a
// frame with the head and a headless rest, which on its own looks like
// noise. So from the moment a password frame leaves (a query, or a set
// request a module may echo), and from every password answer's head, the
// next bytes up to the length of a password answer are hidden, in as many
// pieces as they come.
//
// What a password request arms is an expectation, and the next request of
// any other kind drops it: the module does not answer a password set, and
// the answer to the next request must not lose its bytes to it. An answer whose
// head has come is hidden to its end whatever leaves meanwhile.
//
// A received frame that filled the receive buffer (RxLastIndex + 1 bytes)
// ends in the last byte of a longer burst whose middle was never seen: a
// password may have been there, so that byte is hidden, and so are the
// bytes that could still belong to it in the next frame.
//
// Told every frame sent and every received chunk, in order, it gives the
// hex to show: maskedHex() with every such byte as "**". One per line; the
// traffic record and kx51ctl's log each keep one.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace kx51 {

class SecretMask {
public:
    // A frame the tool sent: a password request arms the mask for its
    // answer, any other request disarms what an earlier one armed.
    void sent(QByteArrayView frame);
    // The same, and the frame's own hex (maskedHex hides a password in it).
    QString sentHex(QByteArrayView frame);
    // A chunk the tool received, as hex with the hidden bytes as "**".
    QString receivedHex(QByteArrayView chunk);
    // Which bytes of the chunk are hidden; moves the mask on like receivedHex.
    QList<bool> received(QByteArrayView chunk);
    // The chunk's hex with those bytes as "**" (and every password frame
    // the bytes hold, as maskedHex does).
    static QString hex(QByteArrayView chunk, const QList<bool> &hidden);

private:
    qsizetype expectLeft_ = 0;  // bytes of an answer a password request may still bring
    qsizetype secretLeft_ = 0;  // bytes of a password answer begun (or lost in a burst) still to come
    QByteArray carry_;        // the last bytes received, for a head cut between chunks
};

}  // namespace kx51
