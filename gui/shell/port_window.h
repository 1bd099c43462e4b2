// The first window: the list of serial ports and the buttons to connect or
// leave, and below them an entry for the address of a module behind a
// serial device server (tcp://, rfc2217://) with the choice of the fast
// pace beside it. The connection itself is driven by Connection, its probe
// and give-up by the exchange engine's handshake.
#pragma once

#include "gui/kit/elided_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace kx51 {

struct PortEntry;

class PortWindow : public QWidget {
    Q_OBJECT
public:
    PortWindow();

    ElidedComboBox *Combo1;
    QPushButton *Command1;  // "连 接"
    QPushButton *Command2;  // "退 出"
    QPushButton *CommandOffline;  // "离线编辑": the main window without a module
    QLineEdit *AddressEdit;       // a network address (or a device path) typed by hand
    QCheckBox *FastPaceCheck;     // "快速": the next connection at the fast pace
    QLabel *ConnectingLabel;      // in the entry's place while a network line opens
    QPushButton *CommandCancel;   // "取消": stops opening it

    // Fills the list; entry 0 always exists ("" when nothing was found).
    // Filled again after a new scan, the list keeps the port chosen when it
    // is still there, else selects `selected`.
    void fillPorts(const QList<PortEntry> &ports, int selected);
    // The device the chosen entry opens.
    QString selectedPath() const;
    // Whether the chosen entry came from the port scan (not the command line).
    bool selectedWasScanned() const;
    // Whether the list is open under the user's hand.
    bool listOpen() const;

    // Network addresses used before, listed after the ports (the list keeps
    // them across scans), the most recent first.
    void setRecentAddresses(const QStringList &addresses);
    // Puts the address (or device path) typed in the entry into the list,
    // selects it and empties the entry; false, with the reason, when it is
    // neither. True and nothing changed when the entry is empty.
    bool takeTypedAddress(QString &error);

    // The lines (addresses or device paths) last connected at the fast
    // pace: the box shows whether the chosen one was, whenever the user
    // picks an entry from the list.
    void setFastPaceLines(const QStringList &lines);
    bool fastPaceChosen() const { return FastPaceCheck->isChecked(); }

    // While a network line opens: what is being opened, and a way to stop.
    void showConnecting(const QString &address);
    void hideConnecting();
    static constexpr int KeyRole = Qt::UserRole + 1;
    static constexpr int GivenRole = Qt::UserRole + 2;

signals:
    void exitRequested();
    void offlineRequested();
    void cancelConnectingRequested();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void listAddress(const QString &address);
    void showRememberedPace();

    QStringList addresses_;
    QStringList fastLines_;
};

}  // namespace kx51
