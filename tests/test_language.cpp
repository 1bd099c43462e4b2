// The windows' language: Chinese whatever the system's locale (this test
// runs under en_US), English only when the user asks for it: --lang for
// one run, the language menu for the runs that follow. kx51 --help and the
// dates the windows show follow it.
#include "gui/kit/date_time_text.h"
#include "gui/kit/messages.h"
#include "gui/kit/settings.h"
#include "gui/kit/wait_window.h"
#include "gui/sheet/sheet_page.h"
#include "gui/shell/app.h"
#include "gui/shell/language.h"
#include "gui/shell/language_menu.h"
#include "gui/shell/main_window.h"
#include "gui/shell/port_window.h"
#include "gui/shell/start_options.h"
#include "kx51_version.h"
#include "support/message_script.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace kx51;
using kx51::test::MessageScript;

// QTest columns of these types need the types registered with the meta-type system.
Q_DECLARE_METATYPE(std::optional<kx51::Language>)
Q_DECLARE_METATYPE(kx51::Language)

namespace {

// The notice a menu change shows, in both languages at once, because the windows still show the
// old one until the next start.
const QString LanguageNotice = QStringLiteral("界面语言将在下次启动本程序时生效。\n"
                                              "The new language takes effect the next time the program starts.");

// True if any character falls in the CJK ideograph, CJK punctuation or fullwidth-form ranges; an
// empty text gives false.
bool hasChinese(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'\u4E00' && c <= u'\u9FFF') || (c >= u'\u3000' && c <= u'\u303F') || (c >= u'\uFF00' && c <= u'\uFFEF');
    });
}

// Every text a window shows (captions, list entries, tooltips, titles) that
// still has a Chinese character in it, named by its widget.
QStringList chineseTexts(QWidget *window)
{
    // Each finding is "objectName: text", so a failure names the widget still holding Chinese.
    QStringList found;
    const auto check = [&](const QWidget *w, const QString &text) {
        if (hasChinese(text))
            found << w->objectName() + QStringLiteral(": ") + text;
    };
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    // The window itself is checked too, for its own title and tooltip.
    widgets.prepend(window);
    for (QWidget *w : widgets) {
        check(w, w->windowTitle());
        check(w, w->toolTip());
        if (auto *l = qobject_cast<QLabel *>(w))
            check(w, l->text());
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            check(w, b->text());
        if (auto *g = qobject_cast<QGroupBox *>(w))
            check(w, g->title());
        if (auto *t = qobject_cast<QTabWidget *>(w)) {
            for (int k = 0; k < t->count(); ++k)
                check(w, t->tabText(k));
        }
        if (auto *c = qobject_cast<QComboBox *>(w)) {
            for (int k = 0; k < c->count(); ++k)
                check(w, c->itemText(k));
        }
    }
    return found;
}

// Qt's own translations supply this menu's texts, so they show which Qt catalog is installed. The
// caller owns the menu createStandardContextMenu returns, hence the unique_ptr.
QStringList lineEditMenu()
{
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction *a : menu->actions())
        texts << a->text();
    return texts;
}

QAction *entry(QMenu *menu, const QString &code)
{
    // Finds the menu entry by object name; it returns null when there is none, which the caller
    // checks.
    return menu->findChild<QAction *>(QStringLiteral("language_") + code);
}

}  // namespace

// initMain runs before the application object exists, so the system locale is already en_US when
// any slot runs.
class LanguageTest : public QObject {
    Q_OBJECT
public:
    // The system's locale is English: it must not decide the language.
    static void initMain() { qputenv("LC_ALL", "en_US.UTF-8"); }

private slots:
    void init();
    void cleanup();
    void languageOfRun_data();
    void languageOfRun();
    void chineseWhateverTheSystemLocale();
    void englishWhenAsked();
    void menuChoiceIsRememberedForTheNextRun();
    void commandLineHelpInTheUsersLanguage_data();
    void commandLineHelpInTheUsersLanguage();
    void wrongCommandLinesNameTheirFault_data();
    void wrongCommandLinesNameTheirFault();
    void datesInTheLanguagesLocale_data();
    void datesInTheLanguagesLocale();

private:
    std::unique_ptr<QTemporaryDir> noAdapters;
};

void LanguageTest::init()
{
    // Clears any stored choice so each test starts with nothing chosen, and gives each App a new
    // empty folder.
    appSettings().remove(setting::Language);
    noAdapters = std::make_unique<QTemporaryDir>();
}

void LanguageTest::cleanup()
{
    // Reinstalls Chinese so a test that switched to English does not leave it installed for the
    // next one.
    appSettings().remove(setting::Language);
    installLanguage(Language::Chinese);
}

void LanguageTest::languageOfRun_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("requested");
    QTest::addColumn<std::optional<Language>>("expected");
    // A null "remembered" writes no setting at all (the slot tests isNull), unlike an empty value.
    QTest::newRow("nothing chosen") << QString() << QString() << std::optional(Language::Chinese);
    QTest::newRow("menu chose English") << "en" << QString() << std::optional(Language::English);
    QTest::newRow("menu chose Chinese") << "zh" << QString() << std::optional(Language::Chinese);
    QTest::newRow("--lang en") << QString() << "en" << std::optional(Language::English);
    QTest::newRow("--lang zh over the menu's English") << "en" << "zh" << std::optional(Language::Chinese);
    QTest::newRow("--lang en over the menu's Chinese") << "zh" << "en" << std::optional(Language::English);
    // An unknown --lang gives no language, so the start can report it. An unreadable stored value
    // instead falls back to Chinese.
    QTest::newRow("unknown --lang") << QString() << "fr" << std::optional<Language>();
    QTest::newRow("unreadable setting") << "klingon" << QString() << std::optional(Language::Chinese);
}

void LanguageTest::languageOfRun()
{
    QFETCH(QString, remembered);
    QFETCH(QString, requested);
    QFETCH(std::optional<Language>, expected);
    if (!remembered.isNull())
        appSettings().setValue(setting::Language, remembered);
    QCOMPARE(kx51::languageOfRun(requested), expected);
}

void LanguageTest::chineseWhateverTheSystemLocale()
{
    // Proves initMain took effect, so the Chinese below cannot come from the system locale.
    QCOMPARE(QLocale::system().name(), QStringLiteral("en_US"));
    const std::optional<Language> language = kx51::languageOfRun(QString());
    QCOMPARE(language, std::optional(Language::Chinese));
    installLanguage(*language);

    App app({}, noAdapters->path());
    QCOMPARE(app.form1()->windowTitle(), QStringLiteral("KX51M0203 串口设置"));
    QCOMPARE(app.form1()->Command1->text(), QStringLiteral("连 接"));
    MainWindow *main = app.mainWindow();
    QCOMPARE(main->windowTitle(), QStringLiteral("KX51M0203 短信报警模块设置软件"));
    QCOMPARE(main->SSTab1->tabText(1), QStringLiteral("报警通道设置"));
    QCOMPARE(main->sheetPage->Command17->text(), QStringLiteral("设  置"));
    // Qt's own texts too: a box's standard buttons, a context menu.
    QVERIFY2(lineEditMenu().join(QLatin1Char('|')).contains(QStringLiteral("复制")),
             qPrintable(lineEditMenu().join(QLatin1Char('|'))));
    // Qt's own catalog, not the program's, must also answer in Chinese.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
}

void LanguageTest::englishWhenAsked()
{
    const std::optional<Language> language = kx51::languageOfRun(QStringLiteral("en"));
    QCOMPARE(language, std::optional(Language::English));
    installLanguage(*language);

    App app({}, noAdapters->path());
    MainWindow *main = app.mainWindow();
    QCOMPARE(main->windowTitle(), QStringLiteral("KX51M0203 SMS Alarm Module Settings"));
    QCOMPARE(main->SSTab1->tabText(1), QStringLiteral("Alarm Channels"));
    QCOMPARE(main->sheetPage->Command17->text(), QStringLiteral("Write"));
    QCOMPARE(app.form1()->Command1->text(), QStringLiteral("Connect"));
    // Nothing Chinese is left on any window, the sheet's lists included.
    for (QWidget *window : QList<QWidget *>{app.form1(), main, app.wait()}) {
        const QStringList left = chineseTexts(window);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
    }
    QVERIFY2(lineEditMenu().join(QLatin1Char('|')).contains(QStringLiteral("&Copy")),
             qPrintable(lineEditMenu().join(QLatin1Char('|'))));

    // A message as the user meets it, and a real box with its buttons.
    {
        MessageScript boxes;
        boxes.expect(QStringLiteral("Exit the program?"), Answer::Cancel);
        main->Command1->click();
        // Zero pending shows the exit button asked exactly the scripted question, which was
        // answered Cancel.
        QCOMPARE(boxes.pending(), 0);
    }
    QStringList buttons;
    // showBox blocks in the box's modal loop, so this timer, firing inside that loop, reads the
    // real box's buttons and clicks Cancel. Without it showBox would never return.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            for (QAbstractButton *b : box->buttons())
                buttons << b->text();
            box->button(QMessageBox::Cancel)->click();
        }
    });
    poll.start(10);
    QCOMPARE(showBox(nullptr, msg::confirmExit()), Answer::Cancel);
    // Sorted because button order depends on the platform's style.
    buttons.sort();
    QCOMPARE(buttons, QStringList({QStringLiteral("Cancel"), QStringLiteral("OK")}));
}

void LanguageTest::menuChoiceIsRememberedForTheNextRun()
{
    installLanguage(Language::Chinese);
    QWidget window;
    std::unique_ptr<QMenu> menu(languageMenu(&window));
    QAction *chinese = entry(menu.get(), QStringLiteral("zh"));
    QAction *english = entry(menu.get(), QStringLiteral("en"));
    // Both entries must exist before their texts and checks are read; entry returns null
    // otherwise.
    QVERIFY(chinese && english);
    QCOMPARE(chinese->text(), QStringLiteral("中文"));
    QCOMPARE(english->text(), QStringLiteral("English"));
    QVERIFY(chinese->isChecked() && !english->isChecked());

    MessageScript boxes;
    boxes.expect(LanguageNotice);
    english->trigger();
    QCOMPARE(boxes.pending(), 0);
    QVERIFY(english->isChecked() && !chinese->isChecked());
    QCOMPARE(appSettings().value(setting::Language).toString(), QStringLiteral("en"));
    QCOMPARE(kx51::languageOfRun(QString()), std::optional(Language::English));

    // Chosen again, nothing changes and nothing is said; back to the
    // language the windows show, the choice is stored without a word.
    english->trigger();
    chinese->trigger();
    // Only the first switch showed the notice; the repeat and the switch back said nothing.
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(kx51::languageOfRun(QString()), std::optional(Language::Chinese));
}

void LanguageTest::commandLineHelpInTheUsersLanguage_data()
{
    QTest::addColumn<QString>("remembered");  // the menu's choice, empty for none
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("begins");
    QTest::newRow("Chinese at first") << QString() << QStringList{"--help"} << "用法：kx51 [选项] [串口...]\n";
    QTest::newRow("--lang en") << QString() << QStringList{"--lang", "en", "-h"} << "Usage: kx51 [options] [port...]\n";
    QTest::newRow("the menu chose English") << "en" << QStringList{"--help"} << "Usage: kx51 [options] [port...]\n";
    QTest::newRow("--lang zh over the menu") << "en" << QStringList{"--help", "--lang", "zh"} << "用法：kx51 [选项] [串口...]\n";
    // --version prints the program name and Version and nothing more, so the option checks below
    // are skipped for it.
    QTest::newRow("version") << QString() << QStringList{"--version"} << QStringLiteral("kx51 %1\n").arg(Version);
}

// The real program, with no display to open: help needs none.
void LanguageTest::commandLineHelpInTheUsersLanguage()
{
    QFETCH(QString, remembered);
    QFETCH(QStringList, args);
    QFETCH(QString, begins);
    if (!remembered.isEmpty())
        appSettings().setValue(setting::Language, remembered);
    // sync writes the setting out so the child process below reads the choice made here.
    appSettings().sync();
    QProcess kx51;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With every display variable removed, the program can open no window, so help must be printed
    // before any display is needed.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    kx51.setProcessEnvironment(environment);
    kx51.start(QStringLiteral(KX51_EXECUTABLE), args);
    QVERIFY(kx51.waitForFinished(30000));
    const QString out = QString::fromUtf8(kx51.readAllStandardOutput());
    QCOMPARE(kx51.exitCode(), 0);
    QVERIFY2(out.startsWith(begins), qPrintable(out));
    // The options a user may give, and nothing of start-up measurements.
    if (args.contains(QStringLiteral("--version")))
        return;
    // The help must list these user options, "--lang zh|en" exactly as printed.
    for (const char *option : {"--help", "--version", "--lang zh|en"})
        QVERIFY2(out.contains(QLatin1String(option)), option);
    QVERIFY2(!out.contains(QStringLiteral("exit-when-shown")), qPrintable(out));
    // Chinese characters appear in the help exactly when it is the Chinese help, so an English
    // help with untranslated lines fails.
    QVERIFY2(hasChinese(out) == begins.startsWith(QStringLiteral("用法")), qPrintable(out));
}

void LanguageTest::wrongCommandLinesNameTheirFault_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("wrong");
    QTest::newRow("unknown option") << QStringList{"--fast"} << int(StartOptions::UnknownOption) << QStringList{"fast"};
    // A --lang with no value after it names nothing as wrong.
    QTest::newRow("--lang last") << QStringList{"/dev/pts/3", "--lang"} << int(StartOptions::MissingValue) << QStringList();
    QTest::newRow("help given a value") << QStringList{"--help=x"} << int(StartOptions::SwitchGivenValue)
                                        << QStringList{"--help"};
    QTest::newRow("unknown language") << QStringList{"--lang=fr"} << int(StartOptions::UnknownLanguage) << QStringList{"fr"};
    // The '=' inside a port address is not read as an option's value, so the command line runs.
    QTest::newRow("an address holding '='") << QStringList{"tcp://127.0.0.1:4001?pace=fast", "--lang=en"}
                                            << int(StartOptions::Run) << QStringList();
}

void LanguageTest::wrongCommandLinesNameTheirFault()
{
    QFETCH(QStringList, args);
    QFETCH(int, kind);
    QFETCH(QStringList, wrong);
    // "kx51" stands first as the program name, as it does on a real command line.
    const StartOptions options = readStartOptions(QStringList{"kx51"} + args);
    QCOMPARE(int(options.kind), kind);
    QCOMPARE(options.wrong, wrong);
}

void LanguageTest::datesInTheLanguagesLocale_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("text");   // of 2026-12-14 15:44:07
    QTest::addColumn<QString>("clock");  // the status bar's, as a pattern
    // China's short format, though the system is American.
    QTest::newRow("Chinese") << Language::Chinese << "2026/12/14 15:44:07"
                             << R"(^\d{4}/\d{1,2}/\d{1,2} \d{2}:\d{2}:\d{2}$)";
    // The English locale prints a two-digit year and a 12-hour clock: 15:44:07 becomes 3:44:07 PM.
    QTest::newRow("English: the system's English") << Language::English << "12/14/26 3:44:07 PM"
                                                   << R"(^\d{1,2}/\d{1,2}/\d{2} \d{1,2}:\d{2}:\d{2} [AP]M$)";
}

void LanguageTest::datesInTheLanguagesLocale()
{
    QFETCH(Language, language);
    QFETCH(QString, text);
    QFETCH(QString, clock);
    installLanguage(language);
    QCOMPARE(dateTimeText(QDateTime(QDate(2026, 12, 14), QTime(15, 44, 7))), text);

    App app({}, noAdapters->path());
    const QLabel *panel = app.mainWindow()->Panel3;
    // The status bar shows the current time, so only its shape is checked, retried until the panel
    // has been filled.
    QTRY_VERIFY2(QRegularExpression(clock).match(panel->text()).hasMatch(), qPrintable(panel->text()));
}

QTEST_MAIN(LanguageTest)
#include "test_language.moc"
