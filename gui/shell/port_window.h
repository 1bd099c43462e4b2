// The first window: the list of serial ports and the buttons to connect or
// leave. The connection itself is driven by Connection, its probe and
// give-up by the exchange engine's handshake.
#pragma once

#include <QComboBox>
#include <QPushButton>
#include <QWidget>

namespace kx51 {

struct PortEntry;

class PortWindow : public QWidget {
    Q_OBJECT
public:
    PortWindow();

    QComboBox *Combo1;
    QPushButton *Command1;  // "连 接"
    QPushButton *Command2;  // "退 出"
    QPushButton *CommandOffline;  // "离线编辑": the main window without a module

    // Fills the list; entry 0 always exists ("" when nothing was found).
    // Filled again after a new scan, the list keeps the port chosen when it
    // is still there, else selects `selected`.
    void fillPorts(const QList<PortEntry> &ports, int selected);
    // The device the chosen entry opens.
    QString selectedPath() const;
    // Whether the chosen entry came from the port scan (not the command line).
    bool selectedWasScanned() const;
    static constexpr int KeyRole = Qt::UserRole + 1;
    static constexpr int GivenRole = Qt::UserRole + 2;

signals:
    void exitRequested();
    void offlineRequested();

protected:
    void closeEvent(QCloseEvent *e) override;
};

}  // namespace kx51
