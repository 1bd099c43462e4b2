// Configuration files, the "待写入" panel, backups and office mode, driven
// through the windows against the module simulator.
#include "core/config/config_json.h"
#include "core/store/backups.h"
#include "core/store/data_folder.h"
#include "gui/files/backup_dialog.h"
#include "core/link/frame_link.h"
#include "core/link/line_opener.h"
#include "gui/files/config_files.h"
#include "gui/files/module_memory.h"
#include "gui/files/pending_panel.h"
#include "gui/files/shown_config.h"
#include "gui/kit/file_choice.h"
#include "gui/kit/marks.h"
#include "gui/kit/ui_kit.h"
#include "gui/kit/write_notice.h"
#include "gui/model/sheet_model.h"
#include "gui/phones/phone_page.h"
#include "gui/service/factory_page.h"
#include "gui/sheet/sheet.h"
#include "gui/sheet/sheet_page.h"
#include "gui/shell/main_window.h"
#include "gui/shell/port_window.h"
#include "support/pty_pair.h"
#include "support/random_config.h"
#include "support/sim_process.h"
#include "support/tool_session.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <sys/stat.h>

using namespace kx51;
using namespace kx51::test;

namespace {

// The module the tests start from: its factory settings with a few of its own.
ModuleConfig moduleAtStart()
{
    // Starting from factory settings keeps the differences small. The backup test needs
    // diff(factoryConfig(), moduleAtStart()) to hold at least one settings field, and it checks
    // that this set is not empty.
    ModuleConfig c = factoryConfig();
    c.channels[0].enabled = true;
    c.channels[0].text = QStringLiteral("前门");
    c.channels[5].threshold = 12;
    c.alarmInterval = 10;
    // This is the only phone the module holds away from its factory value. Phones that were never
    // read come back at factory values in a backup, which is why the backup test swaps phones back
    // before it compares.
    c.phones[0] = QStringLiteral("13900000001");
    return c;
}

// A file that changes five fields of it and repeats one as it is.
ModuleConfig fileConfig()
{
    // Every field not set below equals the module's value, so after a full read only the five
    // fields in FileChanges differ and are marked.
    ModuleConfig c = moduleAtStart();
    // Bits 0 and 2 set stand for alarm numbers 1 and 3. The pending line shows this as "无 → 1、3".
    c.channels[0].numbers = 0b101;                // DI1 报警号码 1、3
    c.channels[2].text = QStringLiteral("后门");  // DI3 报警信息
    // Thresholds are shown in tenths of a volt. The module's 12 appears as 1.2V and this 25 as
    // 2.5V in the pending line.
    c.channels[5].threshold = 25;                 // AI2高 报警电平
    c.alarmCount = 7;
    c.phones[4] = QStringLiteral("13812345678");
    return c;
}

// This must list exactly the fields where fileConfig() departs from moduleAtStart(). Phone index 4
// is displayed one-based, as 号码5.
const FieldSet FileChanges{{FieldKind::Numbers, 0},
                           {FieldKind::Text, 2},
                           {FieldKind::Threshold, 5},
                           {FieldKind::AlarmCount},
                           {FieldKind::Phone, 4}};

// A failed open or a short write only logs a warning. The path is still returned, so a later load
// or assertion reports the failure.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

// The file name is fixed, so a second call in the same folder overwrites the first. A narrower
// `fields` writes only those fields, which a later load treats as the only ones present.
QString writeConfigFile(const QTemporaryDir &dir, const ModuleConfig &config, const FieldSet &fields = FieldSet::all())
{
    QString error;
    const QString path = dir.filePath(QStringLiteral("site.kx51.json"));
    if (!writeJsonFile(path, configToJson(config, fields), error))
        qWarning("%s", qPrintable(error));
    return path;
}

// The simulator holding moduleAtStart(), and the tool connected to it.
struct ConnectedTool {
    // Members initialize in declaration order, and each one uses the one above it. The sequence
    // is: folder, state path, state file, simulator on that file, tool on the simulator's path,
    // connection.
    QTemporaryDir dir;
    QString state = dir.filePath("state.json");
    bool written = SimProcess::writeStateFile(state, configToJson(moduleAtStart(), QStringLiteral("00")));
    SimProcess sim{{}, state};
    ToolSession tool{sim.path()};
    // If the state file could not be written, connecting is skipped and `connected` stays false.
    // The tests check this first.
    bool connected = written && tool.connectToModule();
};

// Chooses the backup at `path` in the "恢复备份" dialog once it is up.
void chooseBackupWhenAsked(const QString &path)
{
    // Triggering the restore action blocks inside the modal dialog's event loop. A 10 ms timer
    // runs inside that loop and finds the dialog once it is the active modal widget.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path] {
        auto *dialog = qobject_cast<BackupDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The timer deletes itself only after it has found the dialog, so it fires once per
        // dialog.
        poll->deleteLater();
        QListWidget *list = dialog->list();
        for (int row = 0; row < list->count(); ++row) {
            // Rows carry the backup path in Qt::UserRole. If no row matches, the current row stays
            // unchanged and the dialog is still accepted.
            if (list->item(row)->data(Qt::UserRole).toString() == path)
                list->setCurrentRow(row);
        }
        dialog->accept();
    });
    poll->start(10);
}

}  // namespace

class ConfigFilesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void openedFileMarksWhatDiffersAndIsWrittenWhole();
    void badFileChangesNothing_data();
    void badFileChangesNothing();
    void savedFileOpensAsSaved();
    void valuelessTextIsNotSaved();
    void backupsBeforeWriteAndResetRestoreWithMarks();
    void backupsKeepTheNewest_data();
    void backupsKeepTheNewest();
    void officeModeSendsNothing();
    void officeSheetSavesOnlyWhatWasChosen_data();
    void officeSheetSavesOnlyWhatWasChosen();
    void factoryResetLeavesEveryFieldUnread();
    void openedLevelsSavedAndWrittenAsShown();

private:
    // Holds one temporary folder per test. Replacing it in init() destroys the previous test's
    // folder along with every backup in it.
    std::unique_ptr<QTemporaryDir> data_;
};

void ConfigFilesTest::init()
{
    // Each test its own data folder: its backups and nobody else's.
    data_ = std::make_unique<QTemporaryDir>();
    // XDG_DATA_HOME is pointed at the fresh folder before any window or backup code runs in the
    // test.
    qputenv("XDG_DATA_HOME", data_->path().toUtf8());
}

void ConfigFilesTest::openedFileMarksWhatDiffersAndIsWrittenWhole()
{
    ConnectedTool module;
    QVERIFY(module.connected);
    ToolSession &tool = module.tool;
    const QTemporaryDir &dir = module.dir;
    MainWindow &main = tool.main();
    // Command16 reads the sheet's settings and Command8 the phone numbers. Both are needed so the
    // module's record knows every field before the file is opened.
    QVERIFY(tool.runSequence("Command16", 10000));
    QVERIFY(tool.runSequence("Command8", 10000));
    // The record fills asynchronously, hence the wait. Without it the opened file would be
    // compared against unread fields and more than five would be marked.
    QVERIFY(waitFor([&] { return main.memory()->record().known() == FieldSet::all(); }, 3000));
    QVERIFY(main.pending()->lines().isEmpty());

    QVERIFY(main.files()->load(writeConfigFile(dir, fileConfig())));
    QCOMPARE(markedFields(*main.sheet(), *main.phonePage), FileChanges);
    // The pending panel updates after the load returns, so its size is polled rather than read at
    // once.
    QVERIFY(waitFor([&] { return main.pending()->lines().size() == 5; }, 1000));
    QCOMPARE(main.pending()->lines(), (QStringList{
                                          "DI1 报警号码：无 → 1、3",
                                          "DI3 报警信息：“” → “后门”",
                                          "AI2高 报警电平：1.2V → 2.5V",
                                          "报警次数：3 → 7",
                                          "号码5：13500000000 → 13812345678",
                                      }));

    // Command17 writes the sheet and Command7 the phones. Only after both does the simulator's
    // whole state equal the file, with no marks and no pending lines left.
    QVERIFY(tool.runSequence("Command17", 20000));
    QVERIFY(tool.runSequence("Command7", 20000));
    QCOMPARE(configDifferences(configOfState(module.sim.state()), fileConfig()), QStringList{});
    QCOMPARE(markedFields(*main.sheet(), *main.phonePage), FieldSet{});
    QVERIFY(waitFor([&] { return main.pending()->lines().isEmpty(); }, 1000));
}

void ConfigFilesTest::badFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content");  // empty: the path names no regular file, but `special`
    QTest::addColumn<QString>("special");     // missing, fifo or a device's path
    QTest::addColumn<QString>("fault");
    // "missing" does not start with '/', so the path is bad.kx51.json in the empty temporary
    // folder, and that file is never created.
    QTest::newRow("missing") << QByteArray() << "missing" << "文件不存在";
    // The content stops after the comma. The expected fault names the JSON parser's line and
    // column.
    QTest::newRow("not JSON") << QByteArray("{\"format\": 2,") << "" << "不是有效的 JSON：第 1 行第 13 列";
    QTest::newRow("out of range") << QByteArray(R"({"format": 2, "alarmCount": 99})") << "" << "alarmCount";
    QTest::newRow("unknown key") << QByteArray(R"({"format": 2, "alarmCuont": 5})") << "" << "alarmCuont";
    // Twelve channel objects are given; only the first has a text. Its JSON "\n" becomes a real
    // newline once parsed, which the text rule rejects.
    QTest::newRow("control character in a text")
        << QByteArray(R"({"format": 2, "channels": [{"text": "前门\n后门"},{},{},{},{},{},{},{},{},{},{},{}]})") << ""
        << "channels[0].text：报警信息不能含控制字符";
    // Neither freezes the windows: a FIFO is not opened, a device not read.
    QTest::newRow("FIFO") << QByteArray() << "fifo" << "是一个管道（FIFO），不是普通文件";
    // A `special` starting with '/' is used as the path itself, with nothing created.
    QTest::newRow("/dev/zero") << QByteArray() << "/dev/zero" << "是一个设备，不是普通文件";
}

void ConfigFilesTest::badFileChangesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, special);
    QFETCH(QString, fault);
    QTemporaryDir dir;
    QString path = special.startsWith('/') ? special : dir.filePath("bad.kx51.json");
    // Only one of three things happens here: written content, a new FIFO at the path, or nothing
    // for the missing file and the device.
    if (!content.isEmpty())
        writeFile(dir, "bad.kx51.json", content);
    else if (special == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // The pseudo-terminal gives the tool a line that nothing answers. The session then switches to
    // offline editing.
    PtyPair line;
    ToolSession tool(line.slavePath());
    tool.app.form1()->CommandOffline->click();
    MainWindow &main = tool.main();
    // An alarm-count edit is marked before the load, so a failed load must leave both the value
    // and its mark exactly as they were.
    main.sheetPage->Text27->setText("5");
    mark(main.sheetPage->Text27);
    const ModuleConfig before = shownConfig(*main.sheet(), *main.phonePage);

    // Exactly one Ok is queued for the error box. The count check below confirms that no second
    // box appeared.
    tool.boxes.answer({Answer::Ok});
    QVERIFY(!main.files()->load(path));
    QCOMPARE(tool.boxes.shown.size(), 1);
    const QString text = tool.boxes.shown[0].text;
    QVERIFY2(text.contains(path) && text.contains(fault), qPrintable(text));
    QCOMPARE(shownConfig(*main.sheet(), *main.phonePage), before);
    // Text27 is the alarm-count control, so its mark is the only one that may remain.
    QCOMPARE(markedFields(*main.sheet(), *main.phonePage), FieldSet({{FieldKind::AlarmCount}}));
}

void ConfigFilesTest::savedFileOpensAsSaved()
{
    QTemporaryDir dir;
    const ModuleConfig config = randomConfig(7);
    PtyPair line;
    ToolSession tool(line.slavePath());
    tool.app.form1()->CommandOffline->click();
    MainWindow &main = tool.main();
    QVERIFY(main.files()->load(writeConfigFile(dir, config)));
    const QString saved = dir.filePath("saved.kx51.json");
    QVERIFY(main.files()->saveTo(saved));

    // A second session on the same line opens the saved file. Any field lost or altered in the
    // save-and-load round trip shows up as a difference.
    ToolSession other(line.slavePath());
    other.app.form1()->CommandOffline->click();
    QVERIFY(other.main().files()->load(saved));
    QCOMPARE(configDifferences(shownConfig(*other.main().sheet(), *other.main().phonePage), config), QStringList{});
}

void ConfigFilesTest::valuelessTextIsNotSaved()
{
    QTemporaryDir dir;
    PtyPair line;
    ToolSession tool(line.slavePath());
    tool.app.form1()->CommandOffline->click();
    MainWindow &main = tool.main();
    // "." is not a number, so AI1高 (threshold index 4) cannot be turned into a value. saveTo
    // refuses and creates no file.
    main.sheetPage->threshold(4)->setText(".");
    mark(main.sheetPage->threshold(4));
    const QString path = dir.filePath("x.kx51.json");
    tool.boxes.answer({Answer::Ok});
    QVERIFY(!main.files()->saveTo(path));
    QVERIFY2(tool.boxes.shown.value(0).text.contains("AI1高 报警电平：不是有效的数值"),
             qPrintable(tool.boxes.shown.value(0).text));
    QVERIFY(!QFile::exists(path));
}

void ConfigFilesTest::backupsBeforeWriteAndResetRestoreWithMarks()
{
    ConnectedTool module;
    QVERIFY(module.connected);
    ToolSession &tool = module.tool;
    const QTemporaryDir &dir = module.dir;
    MainWindow &main = tool.main();
    QVERIFY(tool.runSequence("Command16", 10000));
    // Reading the module alone makes no backup; one appears only before a write.
    QVERIFY(listBackups(backupFolder()).isEmpty());

    // Before the write: the module as it was read.
    QVERIFY(main.files()->load(writeConfigFile(dir, fileConfig(), FieldSet::settings())));
    QVERIFY(tool.runSequence("Command17", 20000));
    QList<BackupFile> backups = listBackups(backupFolder());
    QCOMPARE(backups.size(), 1);
    QString error;
    auto read = readJsonFile(backups[0].path, error);
    QVERIFY2(read, qPrintable(error));
    auto doc = configFromJson(*read, {}, error);
    QVERIFY2(doc, qPrintable(error));
    // The backup stores only what had been read from the module, so its present fields are the
    // settings alone.
    QCOMPARE(doc->present, FieldSet::settings());  // the phone numbers were never read
    // The absent phones come back from the backup at factory values. The expected config is
    // therefore moduleAtStart() with its phones replaced by factory ones.
    QCOMPARE(configDifferences(doc->config, [] {
                 ModuleConfig c = moduleAtStart();
                 c.phones = factoryConfig().phones;
                 return c;
             }()),
             QStringList{});
    const QString beforeWrite = backups[0].path;

    // Before the factory reset: the module as written.
    tool.boxes.expect("是否将短信报警模块恢复出厂参数设置？", Answer::Yes);
    tool.boxes.expect("请重新给短信报警模块上电！");
    main.factoryPage->Command6->click();
    QVERIFY(waitFor([&] { return listBackups(backupFolder()).size() == 2; }, 3000));
    // The tool stays locked while the reset runs. Reading the backups before it unlocks could race
    // with it.
    QVERIFY(waitFor([&] { return !tool.locked(); }, 3000));
    // listBackups puts the newest first. backups[0] is now the one made before the reset, which
    // holds the values written from the file, such as alarm count 7.
    backups = listBackups(backupFolder());
    read = readJsonFile(backups[0].path, error);
    doc = configFromJson(*read, {}, error);
    QVERIFY2(doc, qPrintable(error));
    QCOMPARE(doc->config.alarmCount, 7);
    QCOMPARE(doc->config.channels[2].text, QString("后门"));

    // The module is at its factory settings now; restoring the first backup
    // marks what differs from them.
    const auto names = [](const FieldSet &fs) {
        QStringList n;
        for (FieldId f : fs.list())
            n << fieldName(f);
        return n;
    };
    // Reading again lets the tool know the module holds factory values, which the restored backup
    // is then compared against.
    QVERIFY(tool.runSequence("Command16", 10000));
    chooseBackupWhenAsked(beforeWrite);
    main.findChild<QAction *>("ActionRestoreBackup")->trigger();
    // Phones are left out because the backup restored here holds none.
    const FieldSet expected = diff(factoryConfig(), moduleAtStart()) & FieldSet::settings();
    QVERIFY(!expected.isEmpty());
    QCOMPARE(names(markedFields(*main.sheet(), *main.phonePage)), names(expected));
    QCOMPARE(main.sheetPage->alarmTexts[0]->text(), QString("前门"));
}

// Of each module the newest 50 are kept, and never one made by this run:
// a path the tool has named is there at its end, also beside backups a
// wrong clock dated in the future. Other modules' backups and files the
// tool did not name are not touched.
void ConfigFilesTest::backupsKeepTheNewest_data()
{
    // KeptBackups is the per-module limit. Each row counts the module's backups that must remain
    // once the backups made by this run are saved.
    QTest::addColumn<int>("past");    // of earlier runs, dated before now
    QTest::addColumn<int>("future");  // of earlier runs, dated after now
    QTest::addColumn<int>("made");    // by this run
    QTest::addColumn<int>("kept");
    // Row one: KeptBackups+4 exist. The newest KeptBackups remain, the one made now among them,
    // and the three oldest past ones go.
    QTest::newRow("earlier runs beyond the limit") << KeptBackups + 3 << 0 << 1 << KeptBackups;
    // Row two: the future-dated ones are the newest, yet the backup made now is kept too, giving
    // KeptBackups+1.
    QTest::newRow("earlier runs dated in the future") << 0 << KeptBackups << 1 << KeptBackups + 1;
    // Row three: the ten past ones are deleted. The KeptBackups future ones and both new ones
    // stay.
    QTest::newRow("past and future") << 10 << KeptBackups << 2 << KeptBackups + 2;
    // Row four: nothing is deleted, because every backup was made by this run.
    QTest::newRow("this run beyond the limit") << 0 << 0 << KeptBackups + 3 << KeptBackups + 3;
}

void ConfigFilesTest::backupsKeepTheNewest()
{
    QFETCH(int, past);
    QFETCH(int, future);
    QFETCH(int, made);
    QFETCH(int, kept);
    const QString port = "/dev/ttyUSB0";
    const QDateTime now = QDateTime::currentDateTime();
    QVERIFY(ensureFolder(backupFolder()));
    const auto earlier = [](const QString &name) {
        QFile file(QDir(backupFolder()).filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write("{\"format\": 2}") > 0;
    };
    const auto stamped = [](const QString &module, const QDateTime &at) {
        // Millisecond precision in the stamp gives backups made now+0, now+1, … ms distinct names.
        return portFileName(module) + at.toString("-yyyyMMdd-HHmmss-zzz") + BackupSuffix;
    };
    for (int k = 1; k <= past; ++k)
        QVERIFY(earlier(stamped(port, now.addDays(-k))));
    for (int k = 1; k <= future; ++k)
        QVERIFY(earlier(stamped(port, now.addYears(1).addDays(k))));
    // These sit in the same folder and must survive. The two 400-day-old stamps would be the first
    // deleted if they counted as `port`'s.
    const QStringList untouched{stamped("/dev/ttyUSB1", now.addDays(-400)), stamped("ttyUSB0", now.addDays(-400)),
                                "notes.json", "ttyUSB0-old.kx51.json"};
    for (const QString &name : untouched)
        QVERIFY(earlier(name));

    QStringList named;
    QString error;
    for (int k = 0; k < made; ++k) {
        // Each backup gets a time k ms later, so those made here are ordered and never collide.
        const auto path = saveBackup(factoryConfig(), FieldSet::settings(), port, error, now.addMSecs(k));
        QVERIFY2(path, qPrintable(error));
        named << *path;
    }

    for (const QString &path : named)
        QVERIFY2(QFile::exists(path), qPrintable(path));
    int ofPort = 0;
    for (const BackupFile &b : listBackups(backupFolder()))
        ofPort += b.port == portFileName(port);
    QCOMPARE(ofPort, kept);
    for (const QString &name : untouched)
        QVERIFY2(QFile::exists(QDir(backupFolder()).filePath(name)), qPrintable(name));
}

void ConfigFilesTest::officeModeSendsNothing()
{
    QTemporaryDir dir;
    PtyPair line;
    ToolSession tool(line.slavePath());
    tool.app.form1()->CommandOffline->click();
    MainWindow &main = tool.main();
    QVERIFY(main.isVisible());
    QVERIFY(!tool.app.form1()->isVisible());
    QCOMPARE(main.Panel1->text(), QString("离线编辑：未连接模块"));
    // Every control that would talk to the module is disabled in offline mode.
    for (QWidget *w : QList<QWidget *>{main.sheetPage->Command16, main.sheetPage->Command17, main.phonePage->Command7,
                                        main.phonePage->Command8, main.phonePage->Command3, main.factoryPage->Command6})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));

    // Nothing is known of a module: every field of the file is marked.
    const ModuleConfig config = fileConfig();
    QVERIFY(main.files()->load(writeConfigFile(dir, config)));
    // With nothing known of a module, every field in the file counts as changed, so all FieldCount
    // fields are marked and listed.
    QCOMPARE(markedFields(*main.sheet(), *main.phonePage), FieldSet::all());
    QVERIFY(waitFor([&] { return main.pending()->lines().size() == FieldCount; }, 1000));
    // The last line is phone 16. Its old value is shown as unread, not as the sheet's value.
    QCOMPARE(main.pending()->lines()[FieldCount - 1], QString("号码16：（未读取） → 13500000000"));
    // Clicking disabled buttons must not reach the line either.
    for (QPushButton *b : {main.sheetPage->Command16, main.sheetPage->Command17, main.phonePage->Command7})
        QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(main.files()->saveTo(dir.filePath("office.kx51.json")));

    // The port was never opened, and the other end of the line receives no bytes within 300 ms.
    QVERIFY(!main.opener()->isOpen());
    QCOMPARE(line.read(300), QByteArray());
}

namespace {

// The DI levels a saved file gives, "高" for high.
QStringList savedLevels(const QString &path)
{
    // On any read or parse failure the error text itself is returned, so the comparison in the
    // test prints it.
    QString error;
    const auto json = readJsonFile(path, error);
    const auto doc = json ? configFromJson(*json, {}, error) : std::nullopt;
    if (!doc)
        return {error};
    QStringList levels;
    for (int k = 0; k < DigitalChannelCount; ++k) {
        // Only level fields present in the file count; levelTexts()[0] is "高".
        if (doc->present.contains({FieldKind::Level, k}))
            levels << levelTexts()[doc->config.channels[k].highLevel ? 0 : 1];
    }
    return levels;
}

// This is compared with savedLevels(), so it passes only when four level fields are saved, all
// high.
const QStringList AllHigh{"高", "高", "高", "高"};

}  // namespace

namespace {

using Edits = std::function<void(MainWindow &)>;

// The controls of the fields given whose unread sign is not as expected.
QStringList unreadSignsOtherThan(MainWindow &main, const FieldSet &fields, bool unread)
{
    QStringList wrong;
    for (const FieldId f : fields.list()) {
        // A phone field maps to its single number box. Any other field may have several controls
        // on the sheet, and each one is checked.
        const QList<QWidget *> controls = f.kind == FieldKind::Phone ? QList<QWidget *>{main.phonePage->numbers[f.index]}
                                                                     : main.sheet()->controlsOf(f);
        for (QWidget *w : controls) {
            // A control is wrong if either its unread styling or its unread tooltip disagrees with
            // `unread`.
            if (ui::showsUnread(w) != unread || w->toolTip().contains(ui::unreadTip()) != unread)
                wrong << w->objectName();
        }
    }
    return wrong;
}

const QString NothingToSave = QStringLiteral("没有可保存的参数：还没有从模块读取、从文件打开或修改过任何参数。");

}  // namespace

// Both types are used as QTest data columns, which need them registered as metatypes.
Q_DECLARE_METATYPE(Edits)
Q_DECLARE_METATYPE(kx51::ModuleConfig)

// A new office sheet holds no value anybody chose: it shows every field as
// unread, and a file saved from it holds exactly the fields edited since.
void ConfigFilesTest::officeSheetSavesOnlyWhatWasChosen_data()
{
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<ModuleConfig>("expected");  // the values of the fields saved
    QTest::addColumn<FieldSet>("saved");

    // With nothing chosen nothing is saved, so the expected config is never compared.
    QTest::newRow("untouched") << Edits([](MainWindow &) {}) << factoryConfig() << FieldSet{};
    ModuleConfig twoEdits = factoryConfig();
    twoEdits.channels[1].enabled = false;
    twoEdits.phones[2] = QStringLiteral("13912345678");
    QTest::newRow("an enable box clicked, a phone number typed")
        << Edits([](MainWindow &main) {
               QCheckBox *di2 = main.sheetPage->Check6[1];
               // The click lands near the left edge and halfway down, rather than at the widget's
               // centre.
               QTest::mouseClick(di2, Qt::LeftButton, {}, QPoint(5, di2->height() / 2));
               // number(3) is the third phone box, which is phones[2] in the expected config.
               QTest::keyClicks(main.phonePage->number(3), "13912345678");
           })
        << twoEdits << FieldSet{{FieldKind::Enabled, 1}, {FieldKind::Phone, 2}};
    ModuleConfig levelAndCount = factoryConfig();
    levelAndCount.channels[0].highLevel = false;
    levelAndCount.alarmCount = 7;
    QTest::newRow("a level chosen, a count typed")
        << Edits([](MainWindow &main) {
               // One step down in the first DI level list changes it from high to low.
               QTest::keyClick(main.sheetPage->Combo1[0], Qt::Key_Down);
               QTest::keyClicks(main.sheetPage->Text27, "7");
           })
        << levelAndCount << FieldSet{{FieldKind::Level, 0}, {FieldKind::AlarmCount}};
}

void ConfigFilesTest::officeSheetSavesOnlyWhatWasChosen()
{
    QFETCH(Edits, edits);
    QFETCH(ModuleConfig, expected);
    QFETCH(FieldSet, saved);
    QTemporaryDir dir;
    PtyPair line;
    ToolSession tool(line.slavePath());
    tool.app.form1()->CommandOffline->click();
    MainWindow &main = tool.main();
    // A fresh offline sheet must show every field unread before any edit.
    QCOMPARE(unreadSignsOtherThan(main, FieldSet::all(), true), QStringList{});

    edits(main);
    QCOMPARE(unreadSignsOtherThan(main, saved, false), QStringList{});
    // The remaining fields must still read as unread, so an edit marks only its own field.
    QCOMPARE(unreadSignsOtherThan(main, FieldSet::all() - saved, true), QStringList{});
    const QString path = dir.filePath("office.kx51.json");
    bool asked = false;
    // The chooser records that it was asked and returns the path. It is reset right after, so
    // later tests get no canned answer.
    setFileChooser([&](const FileRequest &) {
        asked = true;
        return std::optional<QString>(path);
    });
    if (saved.isEmpty())
        tool.boxes.expect(NothingToSave);
    main.findChild<QAction *>("ActionSaveConfig")->trigger();
    setFileChooser({});
    // Every expected box was shown, and the "nothing to save" box appeared only when nothing was
    // edited.
    QCOMPARE(tool.boxes.pending(), 0);
    auto *notice = main.findChild<WriteNotice *>("WriteNotice");
    if (saved.isEmpty()) {
        // Told before a file is asked for.
        QVERIFY(!asked);
        QVERIFY(!QFile::exists(path));
        QVERIFY(notice->isHidden());
        return;
    }
    QString error;
    const auto json = readJsonFile(path, error);
    const auto doc = json ? configFromJson(*json, {}, error) : std::nullopt;
    QVERIFY2(doc, qPrintable(error));
    QCOMPARE(doc->present, saved);
    // Only the saved fields are copied onto factory values. Fields absent from the file then
    // cannot cause a difference.
    ModuleConfig inFile = factoryConfig();
    copyFields(inFile, doc->config, saved);
    QCOMPARE(configDifferences(inFile, expected), QStringList{});
    QVERIFY(notice->isVisible());
    // The notice names only the file, while its tooltip carries the full path.
    QCOMPARE(notice->text(), QString("已保存到 office.kx51.json"));
    QCOMPARE(notice->toolTip(), path);
}

// "是" to the factory reset: nothing shown is the module's any more, nor is
// anything known of it, until it is read again.
void ConfigFilesTest::factoryResetLeavesEveryFieldUnread()
{
    ConnectedTool module;
    QVERIFY(module.connected);
    ToolSession &tool = module.tool;
    MainWindow &main = tool.main();
    QVERIFY(tool.runSequence("Command16", 10000));
    QVERIFY(tool.runSequence("Command8", 10000));
    QVERIFY(waitFor([&] { return main.memory()->record().known() == FieldSet::all(); }, 3000));
    QCOMPARE(unreadSignsOtherThan(main, FieldSet::all(), false), QStringList{});

    tool.boxes.expect("是否将短信报警模块恢复出厂参数设置？", Answer::Yes);
    tool.boxes.expect("请重新给短信报警模块上电！");
    main.factoryPage->Command6->click();
    // The reset ends when both boxes have been answered and the tool unlocks. The unread signs are
    // checked only after that.
    QVERIFY(waitFor([&] { return tool.boxes.pending() == 0 && !tool.locked(); }, 3000));
    QCOMPARE(unreadSignsOtherThan(main, FieldSet::all(), true), QStringList{});
    QCOMPARE(main.memory()->record().known(), FieldSet{});
    QCOMPARE(main.sheetPage->Text28->text(), QString::number(moduleAtStart().alarmInterval));  // values stay, unread
    // Marking an unread field gives a pending line whose old value is "（未读取）" rather than the
    // value still shown.
    mark(main.sheetPage->Text28);
    QVERIFY(waitFor([&] { return main.pending()->lines().size() == 1; }, 1000));
    QCOMPARE(main.pending()->lines().first(), QString("报警时间间隔：（未读取） → 10min"));

    // A query reads the sheet again; the phone numbers wait for theirs.
    QVERIFY(tool.runSequence("Command16", 10000));
    QCOMPARE(unreadSignsOtherThan(main, FieldSet::settings(), false), QStringList{});
    QCOMPARE(unreadSignsOtherThan(main, FieldSet::phones(), true), QStringList{});
}

// A file whose levels the lists already show: what will be written, the
// file saved and the frame sent all say what the lists show.
void ConfigFilesTest::openedLevelsSavedAndWrittenAsShown()
{
    ConnectedTool module;
    QVERIFY(module.connected);
    MainWindow &main = module.tool.main();
    ModuleConfig levels = moduleAtStart();
    FieldSet levelFields;
    for (int k = 0; k < DigitalChannelCount; ++k) {
        levels.channels[k].highLevel = true;
        levelFields.insert({FieldKind::Level, k});
    }
    // The file holds only the level fields, all high, and nothing has been read from the module
    // yet.
    QVERIFY(main.files()->load(writeConfigFile(module.dir, levels, levelFields)));
    // Each DI channel gives one pending line with an unread old value.
    QVERIFY(waitFor([&] { return main.pending()->lines().size() == DigitalChannelCount; }, 1000));
    QCOMPARE(main.pending()->lines().first(), QString("DI1 报警电平：（未读取） → 高"));

    const QString path = module.dir.filePath("saved.kx51.json");
    QVERIFY(main.files()->saveTo(path));
    QCOMPARE(savedLevels(path), AllHigh);

    // After the write, the simulator's state must hold high for each DI channel. The channel name
    // labels any failure.
    QVERIFY(module.tool.runSequence("Command17", 20000));
    const ModuleConfig written = configOfState(module.sim.state());
    for (int k = 0; k < DigitalChannelCount; ++k)
        QVERIFY2(written.channels[k].highLevel, qPrintable(channelName(k)));
}

// The moc include is needed because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(ConfigFilesTest)
#include "test_config_files.moc"
