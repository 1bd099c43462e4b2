// The references for start-up measurements, each quitting after its first
// paint. They load the libraries the tool loads, in the same order (Qt
// Network, Qt Serial Port and, through it, libudev, Qt Widgets, Qt Gui),
// and use nothing of the first two.
//   kx51-bare-window                 one label with the port window's title
//   kx51-bare-window --port-window   the port window's controls, texts and
//                                    geometry made by Qt alone: what showing
//                                    that window costs without the tool
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <memory>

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

const QString Title = QStringLiteral("KX51M0203 串口设置");

// The port window as the user first sees it, from the same numbers: its
// 9-point font, its size for its title, the frame and its two buttons
// and list, the offline button, the address entry with its placeholder
// and the pace box, and the two hidden controls of a connection under way.
// It may use nothing of the tool, so a change to the port window's
// controls or layout is made here by hand too.
std::unique_ptr<QWidget> portWindowControls()
{
    QFont font = QApplication::font();
    font.setPointSize(9);
    QApplication::setFont(font);

    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setWindowTitle(Title);
    window->setFixedSize(std::max(203, QFontMetrics(window->font()).horizontalAdvance(Title) * 4 / 3 + 120), 150);

    auto *frame = new QFrame(window.get());
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(8, 6, window->width() - 16, window->height() - 12);
    auto *label = new QLabel(QStringLiteral("串口号："), frame);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(4, 26, 60, 24);
    (new QComboBox(frame))->setGeometry(66, 26, frame->width() - 74, 24);
    auto *connect = new QPushButton(QStringLiteral("连 接"), frame);
    connect->setGeometry(12, 92, 76, 30);
    connect->setDefault(true);
    (new QPushButton(QStringLiteral("退 出"), frame))->setGeometry(frame->width() - 88, 92, 76, 30);

    auto *offline = new QPushButton(QStringLiteral("离线编辑"), window.get());
    offline->setGeometry(frame->x() + 12, frame->geometry().bottom() + 6, frame->width() - 24, 26);
    const QRect row(offline->x(), offline->geometry().bottom() + 6, offline->width(), 24);
    auto *address = new QLineEdit(window.get());
    address->setPlaceholderText(QStringLiteral("网络地址：tcp://主机:端口"));
    auto *fast = new QCheckBox(QStringLiteral("快速"), window.get());
    const int checkWidth = fast->sizeHint().width();
    fast->setGeometry(row.right() - checkWidth + 1, row.y(), checkWidth, row.height());
    address->setGeometry(row.adjusted(0, 0, -checkWidth - 4, 0));
    (new QLabel(window.get()))->hide();
    (new QPushButton(QStringLiteral("取消"), window.get()))->hide();
    window->setFixedSize(window->width(), row.bottom() + 8);
    return window;
}
}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> window;
    if (argc > 1 && std::strcmp(argv[1], "--port-window") == 0)
        window = portWindowControls();
    else
        window = std::make_unique<QLabel>(Title);
    QuitAfterPaint quit;
    window->installEventFilter(&quit);
    window->show();
    return QApplication::exec();
}
