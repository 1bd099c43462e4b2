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
#include "gui/kit/ui_kit.h"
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
    ModuleConfig c = factoryConfig();
    c.channels[0].enabled = true;
    c.channels[0].text = QStringLiteral("前门");
    c.channels[5].threshold = 12;
    c.alarmInterval = 10;
    c.phones[0] = QStringLiteral("13900000001");
    return c;
}

// A file that changes five fields of it and repeats one as it is.
ModuleConfig fileConfig()
{
    ModuleConfig c = moduleAtStart();
    c.channels[0].numbers = 0b101;                // DI1 报警号码 1、3
    c.channels[2].text = QStringLiteral("后门");  // DI3 报警信息
    c.channels[5].threshold = 25;                 // AI2高 报警电平
    c.alarmCount = 7;
    c.phones[4] = QStringLiteral("13812345678");
    return c;
}

const FieldSet FileChanges{{FieldKind::Numbers, 0},
                           {FieldKind::Text, 2},
                           {FieldKind::Threshold, 5},
                           {FieldKind::AlarmCount},
                           {FieldKind::Phone, 4}};

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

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
    QTemporaryDir dir;
    QString state = dir.filePath("state.json");
    bool written = SimProcess::writeStateFile(state, configToJson(moduleAtStart(), QStringLiteral("00")));
    SimProcess sim{{}, state};
    ToolSession tool{sim.path()};
    bool connected = written && tool.connectToModule();
};

// Chooses the backup at `path` in the "恢复备份" dialog once it is up.
void chooseBackupWhenAsked(const QString &path)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path] {
        auto *dialog = qobject_cast<BackupDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->deleteLater();
        QListWidget *list = dialog->list();
        for (int row = 0; row < list->count(); ++row) {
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
    void backupsKeepTheNewest();
    void officeModeSendsNothing();
    void officeLevelsSavedAsShown();
    void openedLevelsSavedAndWrittenAsShown();

private:
    std::unique_ptr<QTemporaryDir> data_;
};

void ConfigFilesTest::init()
{
    // Each test its own data folder: its backups and nobody else's.
    data_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", data_->path().toUtf8());
}

void ConfigFilesTest::openedFileMarksWhatDiffersAndIsWrittenWhole()
{
    ConnectedTool module;
    QVERIFY(module.connected);
    ToolSession &tool = module.tool;
    const QTemporaryDir &dir = module.dir;
    MainWindow &main = tool.main();
    QVERIFY(tool.runSequence("Command16", 10000));
    QVERIFY(tool.runSequence("Command8", 10000));
    QVERIFY(waitFor([&] { return main.memory()->record().known() == FieldSet::all(); }, 3000));
    QVERIFY(main.pending()->lines().isEmpty());

    QVERIFY(main.files()->load(writeConfigFile(dir, fileConfig())));
    QCOMPARE(markedFields(*main.sheet(), *main.phonePage), FileChanges);
    QVERIFY(waitFor([&] { return main.pending()->lines().size() == 5; }, 1000));
    QCOMPARE(main.pending()->lines(), (QStringList{
                                          "DI1 报警号码：无 → 1、3",
                                          "DI3 报警信息：“” → “后门”",
                                          "AI2高 报警电平：1.2V → 2.5V",
                                          "报警次数：3 → 7",
                                          "号码5：13500000000 → 13812345678",
                                      }));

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
    QTest::newRow("missing") << QByteArray() << "missing" << "文件不存在";
    QTest::newRow("not JSON") << QByteArray("{\"format\": 2,") << "" << "不是有效的 JSON：第 1 行第 13 列";
    QTest::newRow("out of range") << QByteArray(R"({"format": 2, "alarmCount": 99})") << "" << "alarmCount";
    QTest::newRow("unknown key") << QByteArray(R"({"format": 2, "alarmCuont": 5})") << "" << "alarmCuont";
    QTest::newRow("control character in a text")
        << QByteArray(R"({"format": 2, "channels": [{"text": "前门\n后门"},{},{},{},{},{},{},{},{},{},{},{}]})") << ""
        << "channels[0].text：报警信息不能含控制字符";
    // Neither freezes the windows: a FIFO is not opened, a device not read.
    QTest::newRow("FIFO") << QByteArray() << "fifo" << "是一个管道（FIFO），不是普通文件";
    QTest::newRow("/dev/zero") << QByteArray() << "/dev/zero" << "是一个设备，不是普通文件";
}

void ConfigFilesTest::badFileChangesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, special);
    QFETCH(QString, fault);
    QTemporaryDir dir;
    QString path = special.startsWith('/') ? special : dir.filePath("bad.kx51.json");
    if (!content.isEmpty())
        writeFile(dir, "bad.kx51.json", content);
    else if (special == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    PtyPair line;
    ToolSession tool(line.slavePath());
    tool.app.form1()->CommandOffline->click();
    MainWindow &main = tool.main();
    main.sheetPage->Text27->setText("5");
    mark(main.sheetPage->Text27);
    const ModuleConfig before = shownConfig(*main.sheet(), *main.phonePage);

    tool.boxes.answer({Answer::Ok});
    QVERIFY(!main.files()->load(path));
    QCOMPARE(tool.boxes.shown.size(), 1);
    const QString text = tool.boxes.shown[0].text;
    QVERIFY2(text.contains(path) && text.contains(fault), qPrintable(text));
    QCOMPARE(shownConfig(*main.sheet(), *main.phonePage), before);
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
    main.sheetPage->threshold(4)->setText(".");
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
    QCOMPARE(doc->present, FieldSet::settings());  // the phone numbers were never read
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
    QVERIFY(waitFor([&] { return !tool.locked(); }, 3000));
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
    QVERIFY(tool.runSequence("Command16", 10000));
    chooseBackupWhenAsked(beforeWrite);
    main.findChild<QAction *>("ActionRestoreBackup")->trigger();
    const FieldSet expected = diff(factoryConfig(), moduleAtStart()) & FieldSet::settings();
    QVERIFY(!expected.isEmpty());
    QCOMPARE(names(markedFields(*main.sheet(), *main.phonePage)), names(expected));
    QCOMPARE(main.sheetPage->alarmTexts[0]->text(), QString("前门"));
}

void ConfigFilesTest::backupsKeepTheNewest()
{
    const QDateTime start = QDateTime::currentDateTime();
    QString error;
    for (int k = 0; k < KeptBackups + 3; ++k)
        QVERIFY(saveBackup(factoryConfig(), FieldSet::settings(), "/dev/ttyUSB0", error, start.addSecs(k)));
    const QList<BackupFile> backups = listBackups(backupFolder());
    QCOMPARE(backups.size(), KeptBackups);
    QCOMPARE(backups.first().taken, start.addSecs(KeptBackups + 2));
    QCOMPARE(backups.last().taken, start.addSecs(3));
    QCOMPARE(backups.first().port, QString("ttyUSB0"));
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
    for (QWidget *w : QList<QWidget *>{main.sheetPage->Command16, main.sheetPage->Command17, main.phonePage->Command7,
                                        main.phonePage->Command8, main.phonePage->Command3, main.factoryPage->Command6})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));

    // Nothing is known of a module: every field of the file is marked.
    const ModuleConfig config = fileConfig();
    QVERIFY(main.files()->load(writeConfigFile(dir, config)));
    QCOMPARE(markedFields(*main.sheet(), *main.phonePage), FieldSet::all());
    QVERIFY(waitFor([&] { return main.pending()->lines().size() == FieldCount; }, 1000));
    QCOMPARE(main.pending()->lines()[FieldCount - 1], QString("号码16：（未读取） → 13500000000"));
    for (QPushButton *b : {main.sheetPage->Command16, main.sheetPage->Command17, main.phonePage->Command7})
        QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(main.files()->saveTo(dir.filePath("office.kx51.json")));

    QVERIFY(!main.opener()->isOpen());
    QCOMPARE(line.read(300), QByteArray());
}

namespace {

// The DI levels a saved file gives, "高" for high.
QStringList savedLevels(const QString &path)
{
    QString error;
    const auto json = readJsonFile(path, error);
    const auto doc = json ? configFromJson(*json, {}, error) : std::nullopt;
    if (!doc)
        return {error};
    QStringList levels;
    for (int k = 0; k < DigitalChannelCount; ++k) {
        if (doc->present.contains({FieldKind::Level, k}))
            levels << levelTexts()[doc->config.channels[k].highLevel ? 0 : 1];
    }
    return levels;
}

const QStringList AllHigh{"高", "高", "高", "高"};

}  // namespace

// A fresh sheet's level lists show "高": a file saved from it says so.
void ConfigFilesTest::officeLevelsSavedAsShown()
{
    QTemporaryDir dir;
    PtyPair line;
    ToolSession tool(line.slavePath());
    tool.app.form1()->CommandOffline->click();
    MainWindow &main = tool.main();
    for (QComboBox *level : main.sheetPage->Combo1)
        QCOMPARE(level->currentText(), QString("高"));
    const QString path = dir.filePath("office.kx51.json");
    QVERIFY(main.files()->saveTo(path));
    QCOMPARE(savedLevels(path), AllHigh);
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
    QVERIFY(main.files()->load(writeConfigFile(module.dir, levels, levelFields)));
    QVERIFY(waitFor([&] { return main.pending()->lines().size() == DigitalChannelCount; }, 1000));
    QCOMPARE(main.pending()->lines().first(), QString("DI1 报警电平：（未读取） → 高"));

    const QString path = module.dir.filePath("saved.kx51.json");
    QVERIFY(main.files()->saveTo(path));
    QCOMPARE(savedLevels(path), AllHigh);

    QVERIFY(module.tool.runSequence("Command17", 20000));
    const ModuleConfig written = configOfState(module.sim.state());
    for (int k = 0; k < DigitalChannelCount; ++k)
        QVERIFY2(written.channels[k].highLevel, qPrintable(channelName(k)));
}

QTEST_MAIN(ConfigFilesTest)
#include "test_config_files.moc"
