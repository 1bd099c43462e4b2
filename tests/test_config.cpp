// The configuration as a value: field ids and their words, differences,
// the file format with its refusals, the rules, and answers read into it.
#include "core/config/config_json.h"
#include "core/config/from_answers.h"
#include "core/config/read_back.h"
#include "support/random_config.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <sys/stat.h>

using namespace kx51;

namespace {

// The same eight-byte head as in the answer tests.
const QByteArray Head = QByteArray::fromHex("1F2F3F4F5F6F7F8F");

// Head, command, op 3, then the payload as given, with no padding, so payloads below are written
// out in full.
QByteArray answer(quint8 cmd, const QByteArray &payload) { return Head + char(cmd) + char(3) + payload; }
// The answer as the exchange engine reads it.
codec::Answer read(quint8 cmd, const QByteArray &payload) { return codec::readAnswer(answer(cmd, payload)).value(); }

// Invalid JSON yields an empty object with no error, so a typo in a row shows up as a refused or
// empty configuration rather than a parse error.
QJsonObject parse(const char *json) { return QJsonDocument::fromJson(json).object(); }

}  // namespace

using SetValue = std::function<void(kx51::ModuleConfig &)>;
// Lets data rows carry a function that changes one value of a configuration.
Q_DECLARE_METATYPE(SetValue)
Q_DECLARE_METATYPE(kx51::FieldId)

class ConfigTest : public QObject {
    Q_OBJECT
private slots:
    void fieldsAreNamedInTheSheetsWords();
    void eachKindNamesShowsAndStoresItsValue_data();
    void eachKindNamesShowsAndStoresItsValue();
    void diffAndCopyFollowTheFields();
    void fileRoundTripIsByteStable();
    void partialFileGivesOnlyItsFields();
    void writtenInPartGivesThoseFieldsBack_data();
    void writtenInPartGivesThoseFieldsBack();
    void refusedFilesNameTheValue_data();
    void refusedFilesNameTheValue();
    void onlySmallRegularFilesAreRead_data();
    void onlySmallRegularFilesAreRead();
    void syntaxErrorsNameLineAndColumn_data();
    void syntaxErrorsNameLineAndColumn();
    void keysGivenTwiceAreRefusedByName_data();
    void keysGivenTwiceAreRefusedByName();
    void privateFilesAreTheOwnersAlone();
    void unwritablePathsSayWhy_data();
    void unwritablePathsSayWhy();
    void moduleRangeAllowsWhatAModuleReports();
    void eachRangeHoldsTheOneBefore_data();
    void eachRangeHoldsTheOneBefore();
    void phoneRules_data();
    void phoneRules();
    void answersFillTheirFields();
    void readBackConfirmsOnlyWhatItCarriedAsWritten();
};

void ConfigTest::fieldsAreNamedInTheSheetsWords()
{
    // Each field's ordinal is its position in allFields, so ordinals run from 0 to FieldCount - 1
    // without gaps.
    QCOMPARE(allFields().size(), FieldCount);
    for (int k = 0; k < FieldCount; ++k)
        QCOMPARE(fieldOrdinal(allFields()[k]), k);
    QCOMPARE(fieldName({FieldKind::Level, 0}), QString("DI1 报警电平"));
    QCOMPARE(fieldName({FieldKind::Threshold, 11}), QString("AI4低 报警电平"));
    QCOMPARE(fieldName({FieldKind::Numbers, 5}), QString("AI2高 报警号码"));
    QCOMPARE(fieldName({FieldKind::AlarmInterval}), QString("报警时间间隔"));
    // Phone fields count from 1 in their names: index 15 is named 号码16.
    QCOMPARE(fieldName({FieldKind::Phone, 15}), QString("号码16"));

    // The changed values cover each way a value is shown; everything else stays factory.
    ModuleConfig c = factoryConfig();
    c.channels[4].threshold = 25;
    c.channels[2].relay = 2;
    c.channels[0].numbers = 0x8001;
    c.windowCoefficient = 10;
    // Tenths of a volt are shown with one decimal and a V: 25 is "2.5V" and 10 is "1.0V".
    QCOMPARE(valueText(c, {FieldKind::Threshold, 4}), QString("2.5V"));
    QCOMPARE(valueText(c, {FieldKind::Level, 1}), QString("低"));
    QCOMPARE(valueText(c, {FieldKind::Relay, 2}), QString("继电器2"));
    // The numbers mask is shown as its set bits, counted from 1. 0x8001 sets bits 0 and 15, giving
    // 1 and 16, and an empty mask has its own word.
    QCOMPARE(valueText(c, {FieldKind::Numbers, 0}), QString("1、16"));
    QCOMPARE(valueText(c, {FieldKind::Numbers, 1}), QString("无"));
    QCOMPARE(valueText(c, {FieldKind::WindowCoefficient}), QString("1.0V"));
    // alarmInterval is left at its factory value, which shows as "5min".
    QCOMPARE(valueText(c, {FieldKind::AlarmInterval}), QString("5min"));
}

// One row per kind of field: its name, where a file keeps it, how the sheet
// writes its value and how the file holds it. A value set alone differs
// from the factory's in that field only, and comes back from its file.
void ConfigTest::eachKindNamesShowsAndStoresItsValue_data()
{
    QTest::addColumn<FieldId>("field");
    QTest::addColumn<SetValue>("set");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("json");
    // One call per kind keeps the field, the change and the four expected texts together in one
    // row.
    const auto row = [](const char *kind, FieldId f, SetValue set, const char *name, const char *path,
                        const char *text, const char *json) {
        QTest::newRow(kind) << f << set << QString(name) << QString(path) << QString(text) << QByteArray(json);
    };
    row("enabled", {FieldKind::Enabled, 2}, [](ModuleConfig &c) { c.channels[2].enabled = true; }, "DI3 通道有效",
        "channels[2].enabled", "是", "true");
    row("level", {FieldKind::Level, 0}, [](ModuleConfig &c) { c.channels[0].highLevel = true; }, "DI1 报警电平",
        "channels[0].level", "高", R"("high")");
    // Stored in tenths, so 25 shows as "2.5V" and is written to the file as 2.5.
    row("threshold", {FieldKind::Threshold, 4}, [](ModuleConfig &c) { c.channels[4].threshold = 25; },
        "AI1高 报警电平", "channels[4].threshold", "2.5V", "2.5");
    row("relay", {FieldKind::Relay, 11}, [](ModuleConfig &c) { c.channels[11].relay = 3; }, "AI4低 报警继电器",
        "channels[11].relay", "继电器3", "3");
    // 0x8003 sets bits 0, 1 and 15, so numbers 1, 2 and 16, written as a JSON array.
    row("numbers", {FieldKind::Numbers, 5}, [](ModuleConfig &c) { c.channels[5].numbers = 0x8003; },
        "AI2高 报警号码", "channels[5].numbers", "1、2、16", "[1,2,16]");
    row("text", {FieldKind::Text, 1}, [](ModuleConfig &c) { c.channels[1].text = "1号门被打开"; }, "DI2 报警信息",
        "channels[1].text", "1号门被打开", R"("1号门被打开")");
    row("count", {FieldKind::AlarmCount}, [](ModuleConfig &c) { c.alarmCount = 7; }, "报警次数", "alarmCount", "7",
        "7");
    // The file holds the interval as a bare number, and the sheet adds "min".
    row("interval", {FieldKind::AlarmInterval}, [](ModuleConfig &c) { c.alarmInterval = 10; }, "报警时间间隔",
        "alarmInterval", "10min", "10");
    row("coefficient", {FieldKind::WindowCoefficient}, [](ModuleConfig &c) { c.windowCoefficient = 15; }, "窗口系数",
        "windowCoefficient", "1.5V", "1.5");
    row("delay", {FieldKind::DebounceDelay}, [](ModuleConfig &c) { c.debounceDelay = 2; }, "抖动延时",
        "debounceDelay", "2s", "2");
    row("phone", {FieldKind::Phone, 8}, [](ModuleConfig &c) { c.phones[8] = "13912345678"; }, "号码9", "phones[8]",
        "13912345678", R"("13912345678")");
}

void ConfigTest::eachKindNamesShowsAndStoresItsValue()
{
    QFETCH(FieldId, field);
    QFETCH(SetValue, set);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(QByteArray, json);
    ModuleConfig c = factoryConfig();
    set(c);
    QCOMPARE(fieldName(field), name);
    QCOMPARE(jsonPath(field), path);
    QCOMPARE(valueText(c, field), text);
    // Setting one value must change exactly that one field, so a change leaking into another field
    // fails here.
    QCOMPARE(diff(factoryConfig(), c), FieldSet({field}));

    // The value where the path says, in the file's own words.
    QJsonValue at = configToJson(c);
    // Walks the path from the file's root: "channels[2]" steps into key "channels" and then
    // element 2.
    for (const QString &step : path.split('.')) {
        // The key is whatever stands before any "["; a step without brackets is a plain key.
        const QString key = step.section('[', 0, 0);
        at = at.toObject()[key];
        // The index lies between "[" and the closing "]", which chopped(1) drops.
        if (step.contains('['))
            at = at.toArray()[step.section('[', 1).chopped(1).toInt()];
    }
    // Wrapped in a one-element array because a JSON document holds only an array or object;
    // compact output lets any value type be compared as text, e.g. 2.5 as "[2.5]".
    QCOMPARE(QJsonDocument(QJsonArray{at}).toJson(QJsonDocument::Compact), "[" + json + "]");
    QString error;
    // Empty options mean the default reading rules.
    const auto doc = configFromJson(configToJson(c), {}, error);
    QVERIFY2(doc, qPrintable(error));
    QCOMPARE(doc->config, c);
}

void ConfigTest::diffAndCopyFollowTheFields()
{
    const ModuleConfig a = test::randomConfig(1);
    ModuleConfig b = a;
    QVERIFY(diff(a, b).isEmpty());
    b.channels[3].highLevel = !b.channels[3].highLevel;
    b.channels[9].text += "x";
    b.phones[7] = "13900000000";
    // Modulo 256 keeps the delay in a byte while still changing it; 255 wraps to 0.
    b.debounceDelay = (b.debounceDelay + 1) % 256;
    const FieldSet changed = diff(a, b);
    // list() gives fields in field order, not in the order they were changed: channel fields, then
    // the delay, then phones.
    QCOMPARE(changed.list(), (QList<FieldId>{{FieldKind::Level, 3}, {FieldKind::Text, 9}, {FieldKind::DebounceDelay},
                                             {FieldKind::Phone, 7}}));
    ModuleConfig c = a;
    // Copying just the changed fields makes c equal to b. Copying the phones back from a then
    // leaves only phone 7 different.
    copyFields(c, b, changed);
    QCOMPARE(c, b);
    copyFields(c, a, FieldSet::phones());
    QCOMPARE(diff(c, b), FieldSet({{FieldKind::Phone, 7}}));
}

void ConfigTest::fileRoundTripIsByteStable()
{
    // Fixed seeds give the same random configurations on every run.
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u}) {
        const ModuleConfig c = test::randomConfig(seed);
        const QJsonObject json = configToJson(c);
        QString error;
        const auto doc = configFromJson(json, {}, error);
        QVERIFY2(doc, qPrintable(error));
        QCOMPARE(doc->config, c);
        // A full file marks every field present and carries no password.
        QCOMPARE(doc->present, FieldSet::all());
        QVERIFY(!doc->password);
        // Writing the read configuration again gives the same bytes as the first write.
        QCOMPARE(QJsonDocument(configToJson(doc->config)).toJson(), QJsonDocument(json).toJson());
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("module.json");
    QString error;
    // Seed 9 is used both to write and to check, so the same configuration is compared.
    QVERIFY(writeJsonFile(path, configToJson(test::randomConfig(9)), error));
    const auto read = readJsonFile(path, error);
    QVERIFY(read);
    QCOMPARE(configFromJson(*read, {}, error)->config, test::randomConfig(9));
}

void ConfigTest::partialFileGivesOnlyItsFields()
{
    QString error;
    // The channels list still has all 12 entries, but an empty object gives none of that channel's
    // fields.
    const auto doc = configFromJson(
        parse(R"({"format": 2, "alarmInterval": 30,
                  "channels": [{}, {"level": "high"}, {}, {}, {"threshold": 2.5, "text": "水位  "}, {}, {}, {}, {}, {}, {}, {}]})"),
        {}, error);
    QVERIFY2(doc, qPrintable(error));
    // Only the four values given are present; everything else comes from the factory
    // configuration.
    QCOMPARE(doc->present, FieldSet({{FieldKind::Level, 1}, {FieldKind::Threshold, 4}, {FieldKind::Text, 4},
                                     {FieldKind::AlarmInterval}}));
    QCOMPARE(doc->config.alarmInterval, 30);
    // 2.5 in the file is 25 tenths in the configuration.
    QCOMPARE(doc->config.channels[4].threshold, 25);
    QCOMPARE(doc->config.channels[4].text, QString("水位"));  // padding spaces are not part of a text
    QCOMPARE(doc->config.alarmCount, factoryConfig().alarmCount);
}

void ConfigTest::writtenInPartGivesThoseFieldsBack_data()
{
    QTest::addColumn<FieldSet>("fields");
    QTest::addColumn<FieldSet>("back");  // what a reader finds in the file
    // A text, a threshold and a global field, to mix kinds.
    const FieldSet some{{FieldKind::Text, 3}, {FieldKind::Threshold, 9}, {FieldKind::DebounceDelay}};
    QTest::newRow("everything") << FieldSet::all() << FieldSet::all();
    QTest::newRow("the settings") << FieldSet::settings() << FieldSet::settings();
    QTest::newRow("a few") << some << some;
    QTest::newRow("all numbers") << FieldSet::phones() << FieldSet::phones();
    // The others stand as null in their places.
    const FieldSet somePhones{{FieldKind::Phone, 2}, {FieldKind::Phone, 15}};
    QTest::newRow("some numbers") << (some | somePhones) << (some | somePhones);
    // Writing no fields gives a file in which nothing is read as present.
    QTest::newRow("nothing") << FieldSet{} << FieldSet{};
}

void ConfigTest::writtenInPartGivesThoseFieldsBack()
{
    QFETCH(FieldSet, fields);
    QFETCH(FieldSet, back);
    const ModuleConfig c = kx51::test::randomConfig(3);
    QString error;
    // With a field set, configToJson writes only those fields.
    const auto doc = configFromJson(configToJson(c, fields), {}, error);
    QVERIFY2(doc, qPrintable(error));
    QCOMPARE(doc->present, back);
    ModuleConfig expected = factoryConfig();
    // The expected configuration is factory plus exactly the fields the file carried.
    copyFields(expected, c, back);
    QCOMPARE(doc->config, expected);
}

void ConfigTest::refusedFilesNameTheValue_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");
    // Each expected error starts with the JSON path of the refused value, then the reason.
    QTest::newRow("no format") << QByteArray(R"({"alarmCount": 3})") << "format：缺少格式版本（应为2）";
    QTest::newRow("old format") << QByteArray(R"({"format": 1})") << "format：不支持的格式版本（应为2）";
    // Keys are matched case-sensitively: "alarmcount" is unknown.
    QTest::newRow("unknown key") << QByteArray(R"({"format": 2, "alarmcount": 3})") << "alarmcount：未知的键";
    QTest::newRow("unknown channel key")
        << QByteArray(R"({"format": 2, "channels": [{"colour": 1},{},{},{},{},{},{},{},{},{},{},{}]})")
        << "channels[0].colour：未知的键";
    // On channel 0, threshold is not a key at all, so the error is an unknown key, not a range.
    QTest::newRow("threshold on a DI channel")
        << QByteArray(R"({"format": 2, "channels": [{"threshold": 1},{},{},{},{},{},{},{},{},{},{},{}]})")
        << "channels[0].threshold：未知的键";
    // The list needs exactly 12 entries; 11 is refused.
    QTest::newRow("eleven channels") << QByteArray(R"({"format": 2, "channels": [{},{},{},{},{},{},{},{},{},{},{}]})")
                                     << "channels：应为12项的列表";
    QTest::newRow("count 16") << QByteArray(R"({"format": 2, "alarmCount": 16})")
                              << "alarmCount：报警次数应为1到15之间的整数";
    QTest::newRow("count as text") << QByteArray(R"({"format": 2, "alarmCount": "3"})") << "alarmCount：应为整数";
    // The file keeps volts with at most one decimal, so 1.25 is refused for its decimals, while
    // 2.1 has one decimal but lies above 2.0.
    QTest::newRow("two decimals")
        << QByteArray(R"({"format": 2, "windowCoefficient": 1.25})") << "windowCoefficient：应为最多一位小数的数值（伏）";
    QTest::newRow("coefficient 2.1")
        << QByteArray(R"({"format": 2, "windowCoefficient": 2.1})")
        << "windowCoefficient：窗口系数应为0.0V到2.0V之间、最多一位小数的数值";
    QTest::newRow("threshold 10")
        << QByteArray(R"({"format": 2, "channels": [{},{},{},{},{"threshold": 10},{},{},{},{},{},{},{}]})")
        << "channels[4].threshold：报警电平应为0.0V到9.9V之间、最多一位小数的数值";
    QTest::newRow("relay 4")
        << QByteArray(R"({"format": 2, "channels": [{"relay": 4},{},{},{},{},{},{},{},{},{},{},{}]})")
        << "channels[0].relay：报警继电器应为0（无）到3";
    QTest::newRow("number 17")
        << QByteArray(R"({"format": 2, "channels": [{"numbers": [1, 17]},{},{},{},{},{},{},{},{},{},{},{}]})")
        << "channels[0].numbers[1]：应为号码1到16";
    QTest::newRow("wrong channel name")
        << QByteArray(R"({"format": 2, "channels": [{"channel": "DI2"},{},{},{},{},{},{},{},{},{},{},{}]})")
        << "channels[0].channel：第1个通道应为 DI1";
    QTest::newRow("text of 21")
        << QByteArray(R"({"format": 2, "channels": [{"text": "123456789012345678901"},{},{},{},{},{},{},{},{},{},{},{}]})")
        << "channels[0].text：报警信息最多20个字符（现有21个）";
    // Each emoji is two UTF-16 units, so eleven of them take 22 of the 20 places, and the message
    // gives both counts.
    QTest::newRow("eleven emoji")
        << QByteArray(R"({"format": 2, "channels": [{"text": "😀😀😀😀😀😀😀😀😀😀😀"},{},{},{},{},{},{},{},{},{},{},{}]})")
        << "channels[0].text：报警信息最多20个字符（现有11个；表情符号等字符每个占两个字符的位置，共占22个）";
    QTest::newRow("six flags")  // a flag is two characters of four units, shown as one
        << QByteArray(R"({"format": 2, "channels": [{},{"text": "🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳"},{},{},{},{},{},{},{},{},{},{}]})")
        << "channels[1].text：报警信息最多20个字符（现有6个；表情符号等字符每个占两个或更多字符的位置，共占24个）";
    // "12" is not an allowed prefix.
    QTest::newRow("phone not mobile")
        << QByteArray(R"({"format": 2, "phones": ["12345678901","","","","","","","","","","","","","","",""]})")
        << "phones[0]：号码1应为以13、15或18开头的11位数字";
    // A password key is refused unless the read options allow it, as in
    // moduleRangeAllowsWhatAModuleReports.
    QTest::newRow("password not asked for") << QByteArray(R"({"format": 2, "password": "ab"})")
                                            << "password：配置文件中不读取密码；要写入密码，请明确要求";
    // A trailing newline makes the phone invalid, though the eleven digits before it are good.
    QTest::newRow("phone and a final newline")
        << QByteArray(R"({"format": 2, "phones": ["13500000000","13500000000","18611119999\n","13500000000","13500000000","13500000000","13500000000","13500000000","13500000000","13500000000","13500000000","13500000000","13500000000","13500000000","13500000000","13500000000"]})")
        << "phones[2]：号码3应为以13、15或18开头的11位数字";
    // A code 0 and a DEL are both refused as control characters.
    QTest::newRow("text with a code 0")
        << QByteArray(R"({"format": 2, "channels": [{},{},{},{"text": "前门\u0000后门"},{},{},{},{},{},{},{},{}]})")
        << "channels[3].text：报警信息不能含控制字符（如换行、制表符）";
    QTest::newRow("text with a DEL")
        << QByteArray(R"({"format": 2, "channels": [{"text": "A\u007f"},{},{},{},{},{},{},{},{},{},{},{}]})")
        << "channels[0].text：报警信息不能含控制字符（如换行、制表符）";
}

void ConfigTest::refusedFilesNameTheValue()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    QString got;
    QVERIFY(!configFromJson(QJsonDocument::fromJson(json).object(), {}, got));
    QCOMPARE(got, error);
}

// Anything a path may name is refused at once, before it is opened when
// opening could block, with what it is; a regular file is read whole up to
// the limit.
void ConfigTest::onlySmallRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");  // empty: read
    QTest::newRow("regular") << "regular" << "";
    QTest::newRow("at the limit") << "limit" << "";
    QTest::newRow("one byte over") << "over" << "文件太大（超过 1 MiB 的上限）";
    QTest::newRow("missing") << "missing" << "文件不存在";
    QTest::newRow("folder") << "folder" << "是一个文件夹，不是文件";
    QTest::newRow("FIFO") << "fifo" << "是一个管道（FIFO），不是普通文件";
    QTest::newRow("/dev/zero") << "zero" << "是一个设备，不是普通文件";
    QTest::newRow("link to /dev/zero") << "link" << "是一个设备，不是普通文件";
}

void ConfigTest::onlySmallRegularFilesAreRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QString path = dir.filePath("file");
    QByteArray content = "{\"format\": 2}";
    // MaxFileBytes is the limit itself: "limit" writes exactly that many spaces and "over" writes
    // one more, the bool adding 1.
    if (kind == "limit" || kind == "over")
        content = QByteArray(MaxFileBytes + (kind == "over"), ' ');
    if (kind == "regular" || kind == "limit" || kind == "over") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(content) == content.size());
    } else if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("file"));
    } else if (kind == "fifo") {
        // mkfifo returns 0 on success; the FIFO is created with mode 0600.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "zero") {
        // /dev/zero never reaches end of file, so it has to be refused by its type.
        path = "/dev/zero";
    } else if (kind == "link") {
        // A link to it is refused as a device too, so the link is followed before its type is
        // judged.
        QVERIFY(QFile::link("/dev/zero", path));
    }
    QString got;
    const auto bytes = readFileBytes(path, got);
    QCOMPARE(got, error);
    // Bytes come back exactly when no error is given, and then they equal what was written.
    QCOMPARE(bytes.has_value(), error.isEmpty());
    if (bytes)
        QCOMPARE(*bytes, content);
}

void ConfigTest::syntaxErrorsNameLineAndColumn_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing comma") << QByteArray("{\n  \"format\": 2\n  \"alarmCount\": 3\n}")
                                   << "不是有效的 JSON：第 3 行第 3 列，对象没有正确结束（缺少逗号或 }）";
    // Columns count characters, not UTF-8 bytes. The "x" is character 29, while the two Chinese
    // characters take three bytes each and would put it at byte 33.
    QTest::newRow("columns count characters") << QByteArray("{\"channels\": [{\"text\": \"前门\" \"x\"}]}")
                                              << "不是有效的 JSON：第 1 行第 29 列，对象没有正确结束（缺少逗号或 }）";
    QTest::newRow("bad value") << QByteArray("{\"format\": 2,\n \"alarmCount\": three}")
                               << "不是有效的 JSON：第 2 行第 17 列，无效的值";
    // 2000 opening brackets are refused at column 1025, the first bracket past a depth of 1024.
    QTest::newRow("too deep") << QByteArray(2000, '[') << "不是有效的 JSON：第 1 行第 1025 列，嵌套太深";
    // Valid JSON that is not an object is refused with no line or column.
    QTest::newRow("not an object") << QByteArray("[1, 2]") << "应为一个 JSON 对象";
}

void ConfigTest::syntaxErrorsNameLineAndColumn()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    QString got;
    QVERIFY(!jsonObjectFromBytes(json, got));
    QCOMPARE(got, error);
}

// Backups and the simulator's state are the owner's alone, also when an
// older, looser file is written over.
// A key given twice in one object is refused with its place and the line it
// comes again on, however it is written; the same key in two objects is fine.
void ConfigTest::keysGivenTwiceAreRefusedByName_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");  // empty: read
    QTest::newRow("at the top") << QByteArray("{\"format\": 2,\n \"alarmCount\": 3,\n \"alarmCount\": 4}")
                                << "alarmCount：重复的键（第 3 行再次出现）";
    QTest::newRow("in a channel")
        << QByteArray(R"({"format": 2, "channels": [{},{},{},{"text": "前门", "relay": 1, "text": "后门"},{},{},{},{},{},{},{},{}]})")
        << "channels[3].text：重复的键（第 1 行再次出现）";
    // The escape reads as the same key "phones", so it counts as given twice.
    QTest::newRow("written with an escape") << QByteArray(R"({"format": 2, "phones": [], "\u0070hones": []})")
                                            << "phones：重复的键（第 1 行再次出现）";
    // A key-like sequence inside a string value is text, not a key.
    QTest::newRow("a key inside a text") << QByteArray(R"({"format": 2, "x": "\"format\": 3"})") << "";
    // The same key in sibling or nested objects is no duplicate. Two channels are enough because
    // jsonObjectFromBytes doesn't apply the 12-channel rule.
    QTest::newRow("one key in two channels")
        << QByteArray(R"({"format": 2, "channels": [{"text": "a"}, {"text": "a", "x": {"text": 1}}]})") << "";
}

void ConfigTest::keysGivenTwiceAreRefusedByName()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    QString got;
    QCOMPARE(jsonObjectFromBytes(json, got).has_value(), error.isEmpty());
    QCOMPARE(got, error);
}

void ConfigTest::privateFilesAreTheOwnersAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("private.json");
    // An existing file that group and others can read.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    QString error;
    // Writing with FileAccess::Private over it has to narrow the existing file's mode as well.
    QVERIFY2(writeJsonFile(path, configToJson(factoryConfig()), error, FileAccess::Private), qPrintable(error));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Only the owner's read and write bits remain: 0600 after masking with 0777.
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
    // The narrowed file still reads back.
    QVERIFY(readJsonFile(path, error));
}

void ConfigTest::unwritablePathsSayWhy_data()
{
    QTest::addColumn<QString>("name");  // under a temporary folder
    QTest::addColumn<QString>("error");
    QTest::newRow("no such folder") << "gone/module.json" << "文件夹不存在";
    // "." names the temporary folder itself.
    QTest::newRow("a folder") << "." << "是一个文件夹，不是文件";
}

void ConfigTest::unwritablePathsSayWhy()
{
    QFETCH(QString, name);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QString got;
    QVERIFY(!writeJsonFile(dir.filePath(name), configToJson(factoryConfig()), got));
    QCOMPARE(got, error);
}

void ConfigTest::moduleRangeAllowsWhatAModuleReports()
{
    // Values a module may report but a user may not enter: count 0, coefficient 2.3, threshold 10,
    // a password and an extra key.
    const QJsonObject odd = parse(R"({"format": 2, "alarmCount": 0, "windowCoefficient": 2.3, "password": "安全",
        "channels": [{},{},{},{},{"threshold": 10},{},{},{},{},{},{},{}], "hardware": {}})");
    QString error;
    // Default options refuse this file.
    QVERIFY(!configFromJson(odd, {}, error));
    ConfigReadOptions module;
    // The module range, the password and the extra key are all allowed together, as this file
    // needs.
    module.range = Range::Module;
    module.passwordAllowed = true;
    module.extraKeys = {"hardware"};
    const auto doc = configFromJson(odd, module, error);
    QVERIFY2(doc, qPrintable(error));
    QCOMPARE(doc->config.alarmCount, 0);
    QCOMPARE(doc->config.channels[4].threshold, 100);
    QCOMPARE(doc->password, std::optional<QString>("安全"));
    // Judged by the writable range, the three odd values are problems, listed in field order: the
    // channel threshold before the two global fields.
    const QList<Problem> problems = checkFields(doc->config, doc->present, Range::Writable);
    QCOMPARE(problems.size(), 3);
    QCOMPARE(problems[0].field, FieldId({FieldKind::Threshold, 4}));
    QCOMPARE(problems[1].field, FieldId({FieldKind::AlarmCount}));
    QCOMPARE(problems[2].field, FieldId({FieldKind::WindowCoefficient}));
}

void ConfigTest::eachRangeHoldsTheOneBefore_data()
{
    // A value set by `set` on a factory configuration, judged by the three
    // ranges: what a user may enter, what a set request carries, what a
    // module may report.
    QTest::addColumn<FieldId>("field");
    QTest::addColumn<SetValue>("set");
    QTest::addColumn<QList<bool>>("fits");  // Writable, Carried, Module
    const auto row = [](const char *name, FieldId f, SetValue set, QList<bool> fits) {
        QTest::newRow(name) << f << set << fits;
    };
    // In every row the trues come after the falses. A value a user may enter can also be carried,
    // and a carried one can also be reported.
    row("count 15", {FieldKind::AlarmCount}, [](ModuleConfig &c) { c.alarmCount = 15; }, {true, true, true});
    row("count 0", {FieldKind::AlarmCount}, [](ModuleConfig &c) { c.alarmCount = 0; }, {false, true, true});
    row("count 16", {FieldKind::AlarmCount}, [](ModuleConfig &c) { c.alarmCount = 16; }, {false, false, true});
    row("interval 0", {FieldKind::AlarmInterval}, [](ModuleConfig &c) { c.alarmInterval = 0; }, {false, true, true});
    row("threshold 10.0 V", {FieldKind::Threshold, 7}, [](ModuleConfig &c) { c.channels[7].threshold = 100; },
        {false, false, true});
    row("coefficient 2.0 V", {FieldKind::WindowCoefficient}, [](ModuleConfig &c) { c.windowCoefficient = 20; },
        {true, true, true});
    row("coefficient 2.1 V", {FieldKind::WindowCoefficient}, [](ModuleConfig &c) { c.windowCoefficient = 21; },
        {false, true, true});
    row("relay 4", {FieldKind::Relay, 0}, [](ModuleConfig &c) { c.channels[0].relay = 4; }, {false, false, true});
    row("text of 21", {FieldKind::Text, 0}, [](ModuleConfig &c) { c.channels[0].text = QString(21, 'x'); },
        {false, false, true});
    row("phone 12345678901", {FieldKind::Phone, 0}, [](ModuleConfig &c) { c.phones[0] = "12345678901"; },
        {false, true, true});
    row("phone with hex digits", {FieldKind::Phone, 0}, [](ModuleConfig &c) { c.phones[0] = "1350000000A"; },
        {false, false, true});
    // A trailing newline fits no range, not even what a module may report.
    row("phone and a newline", {FieldKind::Phone, 0}, [](ModuleConfig &c) { c.phones[0] = "13500000000\n"; },
        {false, false, false});
}

void ConfigTest::eachRangeHoldsTheOneBefore()
{
    QFETCH(FieldId, field);
    QFETCH(SetValue, set);
    QFETCH(QList<bool>, fits);
    ModuleConfig c = factoryConfig();
    set(c);
    QList<bool> judged;
    // Only this one field is judged, so the factory values of the others can't add problems.
    for (Range r : {Range::Writable, Range::Carried, Range::Module})
        judged << checkFields(c, {field}, r).isEmpty();
    QCOMPARE(judged, fits);
}

void ConfigTest::phoneRules_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("fault");
    QTest::newRow("mobile") << "13500000000" << int(PhoneFault::None);
    QTest::newRow("18") << "18912345678" << int(PhoneFault::None);
    QTest::newRow("starts with 2") << "23500000000" << int(PhoneFault::NotStartingWith1);
    QTest::newRow("12") << "12345678901" << int(PhoneFault::BadPrefix);
    // "1350000" has a good prefix but only 7 digits.
    QTest::newRow("seven digits") << "1350000" << int(PhoneFault::TooShort);
    QTest::newRow("a lone 1") << "1" << int(PhoneFault::TooShort);
    // An empty string counts as not starting with 1, not as too short.
    QTest::newRow("empty") << "" << int(PhoneFault::NotStartingWith1);
    QTest::newRow("a final newline") << "18611119999\n" << int(PhoneFault::TooShort);
}

void ConfigTest::phoneRules()
{
    QFETCH(QString, digits);
    QFETCH(int, fault);
    // PhoneFault is compared as int, so the data column needs no metatype.
    QCOMPARE(int(checkPhone(digits)), fault);
}

void ConfigTest::answersFillTheirFields()
{
    // Starts from a default configuration; each applyAnswer fills only its own fields and returns
    // which ones it filled.
    ModuleConfig c;
    // Count 3 and interval 0x3C, which is 60.
    QCOMPARE(applyAnswer(c, read(3, "\x03\x3C")), FieldSet({{FieldKind::AlarmCount}, {FieldKind::AlarmInterval}}));
    QCOMPARE(c.alarmInterval, 60);
    // Spaces a module fills a text with are not part of it.
    QByteArray text = "B";
    // "B" is ChannelCode(10). The text is padded with spaces to 20 characters, a code 0 is added,
    // and each character is written as two bytes, high first.
    for (QChar ch : QString("门  ").leftJustified(20, ' ') + QChar(0))
        text += char(ch.unicode() >> 8) + QByteArray(1, char(ch.unicode() & 0xFF));
    QCOMPARE(applyAnswer(c, read(4, text)), FieldSet({{FieldKind::Text, 10}}));
    QCOMPARE(c.channels[10].text, QString("门"));
    // Explicit lengths keep the zero bytes, which a plain literal would end at. "6" is
    // ChannelCode(5).
    QCOMPARE(applyAnswer(c, read(5, QByteArray("6\x80\x01\x02", 4))),
             FieldSet({{FieldKind::Relay, 5}, {FieldKind::Numbers, 5}}));
    QCOMPARE(c.channels[5].numbers, quint16(0x8001));
    QCOMPARE(c.channels[5].relay, 2);
    // Mask 0x0A sets channel 1's level and leaves channel 0 low. The thresholds of channels 4, 5
    // and 6 come from 0x40, 0x00 and 0xFF.
    applyAnswer(c, read(6, QByteArray("\x0A\x40\x00\xFF\x01\x02\x03\x04\x05", 9)));
    QVERIFY(!c.channels[0].highLevel);
    QVERIFY(c.channels[1].highLevel);
    QCOMPARE(c.channels[4].threshold, 25);
    QCOMPARE(c.channels[6].threshold, 100);
    // 0x33 is 2.0 V, 20 tenths.
    applyAnswer(c, read(10, "\x33"));
    QCOMPARE(c.windowCoefficient, 20);
    // 'F' is SlotCode(16), stored at phones[15].
    applyAnswer(c, read(2, QByteArray("F\x01\x35\x00\x00\x00\x00", 7)));
    QCOMPARE(c.phones[15], QString("13500000000"));
    // A selector that names nothing fills nothing; a cut answer is no answer.
    QVERIFY(applyAnswer(c, read(5, QByteArray("D\x00\x00\x00", 4))).isEmpty());
    // One byte after op 3 is no whole relays answer, so there is no answer to apply.
    QVERIFY(!codec::readAnswer(answer(5, "1")));

    ModuleFacts facts;
    // applyFact returns whether the answer carried facts; the alarm answer at the end carries
    // none.
    QVERIFY(applyFact(facts, read(11, "V2.1.3")));
    QCOMPARE(facts.firmware, QString("V2.1.3"));
    // 0x40 is 25 tenths, as for thresholds.
    QVERIFY(applyFact(facts, read(9, QByteArray("\x40\x00\xFF\x33", 4))));
    QCOMPARE(facts.analogInputs[0], 25);
    QVERIFY(applyFact(facts, read(12, QByteArray("\x00\x01\xFF\x00", 4))));
    QCOMPARE(facts.digitalInputs, (std::array<bool, 4>{false, true, true, false}));
    QVERIFY(!applyFact(facts, read(3, "\x03\x3C")));
}

void ConfigTest::readBackConfirmsOnlyWhatItCarriedAsWritten()
{
    const ModuleConfig written = test::randomConfig(5);
    ModuleConfig readBack = written;
    readBack.channels[3].text += "x";
    readBack.channels[9].threshold += 1;  // not written: none of the read-back's business
    // The fields written in this round.
    const FieldSet sent{{FieldKind::Text, 3}, {FieldKind::Text, 4}, {FieldKind::Relay, 7}, {FieldKind::Numbers, 7},
                        {FieldKind::AlarmCount}};
    // The read-back answered every setting except channel 7's relay and numbers.
    const FieldSet answered = FieldSet::settings() - FieldSet{{FieldKind::Relay, 7}, {FieldKind::Numbers, 7}};
    // A field is unconfirmed when it was sent and answered differently (text 3), or sent and not
    // answered (relay and numbers 7). Text 4 and the count came back equal, and channel 9's
    // threshold differs but was not sent.
    QCOMPARE(unconfirmed(written, readBack, answered, sent),
             FieldSet({{FieldKind::Text, 3}, {FieldKind::Relay, 7}, {FieldKind::Numbers, 7}}));
    QCOMPARE(unconfirmed(written, written, sent, sent), FieldSet());
}

QTEST_GUILESS_MAIN(ConfigTest)
#include "test_config.moc"
