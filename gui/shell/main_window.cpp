#include "gui/shell/main_window.h"

#include "core/exchange/engine.h"
#include "core/exchange/step_text.h"
#include "core/link/frame_link.h"
#include "core/link/line_opener.h"
#include "core/protocol/codec.h"
#include "core/protocol/times.h"
#include "gui/files/config_files.h"
#include "gui/files/module_memory.h"
#include "gui/files/pending_panel.h"
#include "gui/kit/busy.h"
#include "gui/kit/messages.h"
#include "gui/kit/controls.h"
#include "gui/kit/elided_text.h"
#include "gui/kit/date_time_text.h"
#include "gui/kit/message_box.h"
#include "gui/kit/ui_kit.h"
#include "gui/kit/write_notice.h"
#include "gui/phones/phone_book.h"
#include "gui/phones/phone_page.h"
#include "gui/service/debug_page.h"
#include "gui/service/factory_page.h"
#include "gui/service/service_answers.h"
#include "gui/service/service_functions.h"
#include "gui/sheet/query_sequence.h"
#include "gui/model/sheet_model.h"
#include "gui/phones/phone_boxes.h"
#include "gui/sheet/sheet.h"
#include "gui/sheet/sheet_page.h"
#include "gui/sheet/write_sequence.h"
#include "gui/shell/language_menu.h"
#include "gui/shell/product_picture.h"
#include "gui/shell/product_site.h"
#include "gui/traffic/traffic_record.h"
#include "gui/traffic/traffic_window.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>

namespace kx51 {

using ui::make;
using ui::place;

namespace {

constexpr int PendingWidth = 250;

struct Product {
    const char *caption;
    const char *page;
};
const Product Products[4] = {
    {QT_TRANSLATE_NOOP("kx51::MainWindow", "短信模块"), "/duanxinmokuai.html"},
    {QT_TRANSLATE_NOOP("kx51::MainWindow", "GPRS模块"), "/gprsmokuai.html"},
    {QT_TRANSLATE_NOOP("kx51::MainWindow", "无线数传模块"), "/products-diantai.html"},
    {QT_TRANSLATE_NOOP("kx51::MainWindow", "测控模块"), "/cekongmokuai.html"},
};

// A status-bar panel: a click anywhere on it opens the maker's home page.
// A panel that names a port grows with its text, so that an address shows
// with its port, and is cut in the middle only where the bar has no room.
class Panel : public ElidedLabel {
public:
    enum Width { Fixed, GrowsWithText };
    Panel(const QString &name, int widthTwips, Width width, QWidget *parent)
        : ElidedLabel(parent, ui::px(widthTwips))
    {
        setObjectName(name);
        if (width == Fixed)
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
      opener_(new LineOpener(*link_, this)),
      engine_(new exchange::Engine(*link_, this)),
      wait_(wait),
      trafficRecord_(new TrafficRecord(*link_, this))
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(tr("%1 短信报警模块设置软件").arg(AppTitle));

    auto *central = new QWidget(this);
    setCentralWidget(central);

    SSTab1 = make<QTabWidget>(central, QStringLiteral("SSTab1"));
    place(SSTab1, 120, 90, 12255, 6375);
    factoryPage = new FactoryPage;
    sheetPage = new SheetPage;
    debugPage = new DebugPage;
    phonePage = new PhonePage;
    SSTab1->addTab(factoryPage, tr("出厂设置及密码"));
    SSTab1->addTab(sheetPage, tr("报警通道设置"));
    SSTab1->addTab(debugPage, tr("调试功能"));
    SSTab1->addTab(phonePage, tr("号码设置"));
    SSTab1->setCurrentIndex(1);

    for (int k = 0; k < 4; ++k) {
        const QString caption = tr(Products[k].caption);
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

    Command2 = make<QPushButton>(central, QStringLiteral("Command2"), tr("设置串口"));
    place(Command2, 8700, 6800, 1500, 450);
    Command1 = make<QPushButton>(central, QStringLiteral("Command1"), tr("退 出"));
    place(Command1, 10500, 6800, 1500, 450);
    connect(Command1, &QPushButton::clicked, this, &MainWindow::exitRequested);
    connect(Command2, &QPushButton::clicked, this, &MainWindow::reselectRequested);
    // Escape presses "设置串口", the window's cancel button; while a run
    // has locked it, the progress window's "停止".
    ui::pressOnEscape(this, Command2, wait_->CommandStop);

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(false);
    Panel1 = new Panel(QStringLiteral("Panel1"), 3200, Panel::GrowsWithText, statusBar());
    Panel2 = new Panel(QStringLiteral("Panel2"), 6100, Panel::Fixed, statusBar());
    Panel3 = new Panel(QStringLiteral("Panel3"), 3000, Panel::Fixed, statusBar());
    Panel2->setText(tr("短信报警模块 产品资料及技术支持：%1").arg(QUrl(ProductSite).host()));
    for (QLabel *p : {Panel1, Panel2, Panel3})
        statusBar()->addWidget(p);

    // The sequences' timers, by the names the window's contract gives them;
    // the engine runs each pace's plans by them.
    Clock &clock = link_->clock();
    const auto timer = [this, &clock](const char *name, int intervalMs) {
        return clock.makeTimer(this, QString::fromLatin1(name), intervalMs);
    };
    link_->useQuietTimer(timer("Timer1", times::QuietMs));
    using exchange::Pace;
    engine_->useTimers(Pace::PhoneBook, {.step = timer("Timer2", times::PhoneTimerMs)});
    engine_->useTimers(Pace::LongLock, {.step = timer("Timer3", times::ResetLockMs)});
    engine_->useTimers(Pace::ShortLock, {.step = timer("Timer4", times::LockMs)});
    engine_->useTimers(Pace::Query, {.step = timer("Timer8", times::QueryStepMs),
                                     .answer = timer("Timer7", times::AnswerTimeoutMs)});
    engine_->useTimers(Pace::Write, {.step = timer("Timer9", times::FirstWritePauseMs)});

    Timer5 = new QTimer(this);
    Timer5->setObjectName(QStringLiteral("Timer5"));
    Timer5->setInterval(1000);
    connect(Timer5, &QTimer::timeout, this, &MainWindow::showClock);
    Timer5->start();

    busy_ = std::make_unique<Busy>(this, SSTab1, Command1, Command2, wait_);
    connect(engine_, &exchange::Engine::stepStarted, wait_, [this](int index) {
        QString step = exchange::stepText(engine_->plan(), index);
        // A step sent again after a time-out says so: the user sees the line struggle.
        if (!step.isEmpty() && engine_->attempt() > 1)
            step = tr("%1（第 %2 次发送）").arg(step).arg(engine_->attempt());
        wait_->showStep(step);
    });
    // "停止": the run ends where it is; each sequence keeps what is known.
    // The handshake's wait is the connection's to stop.
    connect(wait_, &WaitWindow::stopRequested, this, [this] {
        if (engine_->busy() && engine_->plan().pace != exchange::Pace::Handshake)
            engine_->cancel();
    });
    model_ = new SheetModel(this);
    sheet_ = new Sheet(*sheetPage, *model_);
    new PhoneBoxes(*phonePage, *model_);
    connect(engine_, &exchange::Engine::answered, this, &MainWindow::answered);
    query_ = new QuerySequence(*model_, this, *engine_, *busy_, this);
    connect(sheetPage->Command16, &QPushButton::clicked, query_, &QuerySequence::start);
    write_ = new WriteSequence(*sheetPage, *model_, *engine_, *busy_, this);
    connect(sheetPage->Command17, &QPushButton::clicked, write_, &WriteSequence::start);
    new ServiceFunctions(*debugPage, *factoryPage, *phonePage, *engine_, *busy_, this);
    new PhoneBook(*phonePage, *model_, *engine_, *busy_, this);

    memory_ = new ModuleMemory(*engine_, *link_, *model_, this);
    connect(memory_, &ModuleMemory::backupFailed, this, [this](const QString &error) { ask(this, msg::backupFailed(error)); });
    files_ = new ConfigFiles(*model_, sheetPage, this);
    // Beside the tabs, right of everything the window had: nothing moves.
    const int sheetRight = ui::px(12495) - 8;
    pending_ = new PendingPanel(*model_, central);
    pending_->setGeometry(sheetRight, ui::px(90), PendingWidth, ui::px(6375));
    // Under "待写入", whose red lines it follows, level with the pictures.
    auto *notice = new WriteNotice(central);
    notice->setGeometry(sheetRight, ui::px(6520), PendingWidth, ui::px(885));
    buildMenus();

    setFixedSize(sheetRight + PendingWidth + 8, ui::px(8325) - 20 + menuBar()->sizeHint().height());
    ui::centreOnScreen(this);
}

void MainWindow::buildMenus()
{
    menuBar()->setObjectName(QStringLiteral("MenuBar"));
    QMenu *file = menuBar()->addMenu(tr("文件(&F)"));
    file->setObjectName(QStringLiteral("MenuFile"));
    const auto add = [file](const QString &name, const QString &text, const QKeySequence &keys) {
        QAction *action = file->addAction(text);
        action->setObjectName(name);
        action->setShortcut(keys);
        return action;
    };
    connect(add(QStringLiteral("ActionOpenConfig"), tr("打开配置…"), QKeySequence::Open), &QAction::triggered,
            files_, &ConfigFiles::open);
    connect(add(QStringLiteral("ActionSaveConfig"), tr("保存配置…"), QKeySequence::Save), &QAction::triggered,
            files_, &ConfigFiles::save);
    file->addSeparator();
    connect(add(QStringLiteral("ActionRestoreBackup"), tr("恢复备份…"), {}), &QAction::triggered, files_,
            &ConfigFiles::restoreBackup);
    // A file must not change the sheet under a run.
    busy_->lockWithTabs(file);

    // The record of the line is worth a look while a run is under way.
    QMenu *view = menuBar()->addMenu(tr("查看(&V)"));
    view->setObjectName(QStringLiteral("MenuView"));
    QAction *traffic = view->addAction(tr("通信记录"));
    traffic->setObjectName(QStringLiteral("ActionTraffic"));
    connect(traffic, &QAction::triggered, this, &MainWindow::showTraffic);

    menuBar()->addMenu(languageMenu(this));
}

QList<QWidget *> MainWindow::moduleControls() const
{
    return {sheetPage->Command16, sheetPage->Command17, phonePage->Command7, phonePage->Command8,
            phonePage->Command3, factoryPage, debugPage};
}

void MainWindow::answered(const codec::Answer &answer)
{
    // On the controls first: a box's check may hold the answer up with its
    // message; what else follows the answer follows what was shown.
    const FieldSet filled = model_->showAnswer(answer);
    applyServiceAnswer(*debugPage, *factoryPage, answer);
    if (answer.cmd == Cmd::SoftVer)
        phonePage->Text29->setText(answer.facts.firmware);
    model_->setUnread(model_->unread() - filled);
    model_->moduleAnswered(answer);
}

void MainWindow::setOffline(bool offline)
{
    for (QWidget *w : moduleControls())
        w->setEnabled(!offline);
    if (offline) {
        model_->forgetModule();
        Panel1->setText(tr("离线编辑：未连接模块"));
    }
}

void MainWindow::showClock()
{
    Panel3->setText(dateTimeText(QDateTime::currentDateTime()));
}

void MainWindow::showTraffic()
{
    if (!traffic_) {
        traffic_ = new TrafficWindow(*trafficRecord_, this);
        // Beside the window whose run it records, else where it hides least
        // of the sheet; the user may move it from there.
        ui::placeBeside(traffic_, this, SSTab1, TrafficWindow::MinimumBeside);
    }
    traffic_->show();
    traffic_->raise();
    traffic_->activateWindow();
}

MainWindow::~MainWindow() = default;

void MainWindow::closeEvent(QCloseEvent *e)
{
    e->ignore();
    emit exitRequested();
}

}  // namespace kx51
