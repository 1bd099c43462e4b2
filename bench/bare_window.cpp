// The reference for start-up measurements: a bare Qt Widgets window with one
// label that quits after its first paint. It loads the libraries the tool
// loads, in the same order (Qt Network, Qt Serial Port and, through it,
// libudev, Qt Widgets, Qt Gui), and uses nothing of the first two.
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QSerialPortInfo>
#include <QTcpSocket>
#include <QTimer>

namespace {
class QuitAfterPaint : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }
};

// Addresses taken, never called: the linker keeps a library only when
// something of it is named.
[[maybe_unused]] volatile auto keepNetwork = &QTcpSocket::staticMetaObject;
[[maybe_unused]] volatile auto keepSerialPort = &QSerialPortInfo::standardBaudRates;
[[maybe_unused]] volatile auto keepGui = &QGuiApplication::staticMetaObject;
}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("KX51M0203 串口设置"));
    QuitAfterPaint quit;
    label.installEventFilter(&quit);
    label.show();
    return QApplication::exec();
}
