// The reference for start-up measurements: a bare Qt Widgets window with one
// label that quits after its first paint.
#include <QApplication>
#include <QEvent>
#include <QLabel>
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
