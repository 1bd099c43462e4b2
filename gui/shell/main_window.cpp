#include "shell/main_window.h"

#include "link/frame_link.h"
#include "service/debug_page.h"
#include "service/factory_page.h"
#include "service/service_functions.h"
#include "sheet/sheet_page.h"
#include "protocol/response_handlers.h"
#include "sheet/query_sequence.h"
#include "sheet/sheet.h"
#include "shell/controls.h"
#include "shell/message_box.h"
#include "shell/product_picture.h"
#include "shell/product_site.h"
#include "shell/wait_window.h"
#include "write/phone_book.h"
#include "write/phone_page.h"
#include "write/write_sequence.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QShortcut>
#include <QStatusBar>

namespace kx51 {

using ui::make;
using ui::place;

namespace {

struct Product {
    const char *caption;
    const char *page;
};
const Product Products[4] = {
    {"短信模块", "/duanxinmokuai.html"},
    {"GPRS模块", "/gprsmokuai.html"},
    {"无线数传模块", "/products-diantai.html"},
    {"测控模块", "/cekongmokuai.html"},
};

// A status-bar panel: a click anywhere on it opens the maker's home page.
class Panel : public QLabel {
public:
    Panel(const QString &name, int widthTwips, QWidget *parent) : QLabel(parent)
    {
        setObjectName(name);
        setFixedWidth(ui::px(widthTwips));
        setFrameShape(QFrame::StyledPanel);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *) override { QDesktopServices::openUrl(productPage(QStringLiteral("/"))); }
};

}  // namespace

MainWindow::MainWindow(WaitWindow *wait)
    : QMainWindow(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      link_(new FrameLink(this)),
      wait_(wait)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(AppTitle + QStringLiteral(" 短信报警模块设置软件"));
    link_->InitFrameHead();
    link_->ConnFlag = 0;

    auto *central = new QWidget(this);
    setCentralWidget(central);

    SSTab1 = make<QTabWidget>(central, QStringLiteral("SSTab1"));
    place(SSTab1, 120, 90, 12255, 6375);
    factoryPage = new FactoryPage;
    sheetPage = new SheetPage;
    debugPage = new DebugPage;
    phonePage = new PhonePage;
    SSTab1->addTab(factoryPage, QStringLiteral("出厂设置及密码"));
    SSTab1->addTab(sheetPage, QStringLiteral("报警通道设置"));
    SSTab1->addTab(debugPage, QStringLiteral("调试功能"));
    SSTab1->addTab(phonePage, QStringLiteral("号码设置"));
    SSTab1->setCurrentIndex(1);

    for (int k = 0; k < 4; ++k) {
        const QString caption = QString::fromUtf8(Products[k].caption);
        auto *picture = new ProductPicture(caption, k, central);
        place(picture, 360 + k * 1560, 6520, 1200, 885);
        const QString page = QString::fromLatin1(Products[k].page);
        connect(picture, &ProductPicture::clicked, this, [page] { QDesktopServices::openUrl(productPage(page)); });
        auto *name = ui::label(central, QStringLiteral("Label%1").arg(80 + k), caption, 360 + k * 1560 - 200, 7420,
                               1600, 255);
        name->setAlignment(Qt::AlignCenter);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
    }

    Command2 = make<QPushButton>(central, QStringLiteral("Command2"), QStringLiteral("设置串口"));
    place(Command2, 8700, 6800, 1500, 450);
    Command1 = make<QPushButton>(central, QStringLiteral("Command1"), QStringLiteral("退 出"));
    place(Command1, 10500, 6800, 1500, 450);
    connect(Command1, &QPushButton::clicked, this, &MainWindow::exitRequested);
    connect(Command2, &QPushButton::clicked, this, &MainWindow::reselectRequested);
    // Escape presses "设置串口", the window's cancel button.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, Command2, [this] {
        if (Command2->isEnabled())
            Command2->click();
    });

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(false);
    Panel1 = new Panel(QStringLiteral("Panel1"), 3200, statusBar());
    Panel2 = new Panel(QStringLiteral("Panel2"), 6100, statusBar());
    Panel3 = new Panel(QStringLiteral("Panel3"), 3000, statusBar());
    Panel2->setText(QStringLiteral("短信报警模块 产品资料及技术支持：%1").arg(QUrl(ProductSite).host()));
    for (QLabel *p : {Panel1, Panel2, Panel3})
        statusBar()->addWidget(p);

    Timer5 = new QTimer(this);
    Timer5->setObjectName(QStringLiteral("Timer5"));
    Timer5->setInterval(1000);
    connect(Timer5, &QTimer::timeout, this, &MainWindow::showClock);
    Timer5->start();

    sheet_ = new Sheet(*sheetPage);
    installResponseHandlers(*link_, *this, *sheet_);
    query_ = new QuerySequence(*this, *sheet_);
    connect(sheetPage->Command16, &QPushButton::clicked, query_, &QuerySequence::start);
    write_ = new WriteSequence(*this, *sheet_);
    connect(sheetPage->Command17, &QPushButton::clicked, write_, &WriteSequence::start);
    new ServiceFunctions(*this);
    new PhoneBook(*this);

    setFixedSize(ui::px(12495) - 8, ui::px(8325) - 20);
    ui::centreOnScreen(this);
}

void MainWindow::showClock()
{
    Panel3->setText(QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
}

void MainWindow::lockAll()
{
    lockTabs();
    Command1->setEnabled(false);
    Command2->setEnabled(false);
}

void MainWindow::lockTabs() { SSTab1->setEnabled(false); }

void MainWindow::unlockAll()
{
    SSTab1->setEnabled(true);
    Command1->setEnabled(true);
    Command2->setEnabled(true);
}

void MainWindow::openWait() { wait_->showOver(this); }

void MainWindow::stopEverything()
{
    // The window's own timers and its link's; widgets, and the progress
    // window's animation when it is shown over this window, keep theirs.
    static const QRegularExpression ours(QStringLiteral("^Timer\\d+$"));
    for (QObject *owner : {static_cast<QObject *>(this), static_cast<QObject *>(link_)}) {
        for (QTimer *t : owner->findChildren<QTimer *>(ours, Qt::FindDirectChildrenOnly)) {
            if (t != Timer5)
                t->stop();
        }
    }
    link_->StepNo = 0;
    link_->RxPos = 0;
}

void MainWindow::closeEvent(QCloseEvent *e)
{
    e->ignore();
    emit exitRequested();
}

}  // namespace kx51
