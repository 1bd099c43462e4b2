/*
 * Turns configuration JSON into a ModuleConfig and back. Reading starts from the caller's base
 * configuration. Reader walks the top-level keys, the channel list and the phone list. Each value
 * given is written into that copy through readValue, marked present and checked against its
 * field's rule. The first fault anywhere is thrown as JsonFault and turned into the error text by
 * configFromJson. Writing goes the other way through jsonValue, and the partial configToJson
 * strips the full object down to the chosen fields. jsonObjectFromBytes comes before all of this:
 * it turns raw bytes into an object and gives a line and column for syntax errors.
 */
#include "core/config/config_json.h"

#include "core/config/json_keys.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>

namespace kx51 {

namespace {

// The translators' context of the file's faults.
struct ConfigFile {
    // Gives tr() one context, so every message in this file shares one translation context.
    Q_DECLARE_TR_FUNCTIONS(ConfigFile)
};

// Thrown inside the reader only; configFromJson turns it into its message.
struct JsonFault {
    QString text;
};

// Every reader helper fails through here, so no check returns after failing; the message is the
// path, a colon, then the rule broken.
[[noreturn]] void fault(const QString &where, const QString &what) { throw JsonFault{ConfigFile::tr("%1：%2").arg(where, what)}; }

void onlyKnownKeys(const QJsonObject &object, const QString &where, const QStringList &known)
{
    // The first key not in `known` is reported with its path; at the top level the path is the
    // bare key, with no leading dot.
    for (const QString &key : object.keys()) {
        if (!known.contains(key))
            fault(where.isEmpty() ? key : where + QLatin1Char('.') + key, ConfigFile::tr("未知的键"));
    }
}

int wholeNumber(const QJsonValue &v, const QString &where)
{
    const double d = v.toDouble();
    // Refuses non-numbers, fractions and anything beyond a million, which keeps the int conversion
    // in range: 3 and 3.0 give 3, while 2.5 and 2e7 are refused.
    if (!v.isDouble() || d != std::trunc(d) || std::fabs(d) > 1e6)
        fault(where, ConfigFile::tr("应为整数"));
    return int(d);
}

int tenthsOf(const QJsonValue &v, const QString &where)
{
    // Volts are kept as tenths, and the product is compared with its rounding within 1e-6 so that
    // binary noise passes: 8.1 gives 81.00000000000001 and becomes 81, while 8.05 gives 80.5 and
    // is refused.
    const double tenths = v.toDouble() * 10.0;
    if (!v.isDouble() || std::fabs(tenths) > 1e6 || std::fabs(tenths - std::round(tenths)) > 1e-6)
        fault(where, ConfigFile::tr("应为最多一位小数的数值（伏）"));
    return int(std::lround(tenths));
}

bool boolValue(const QJsonValue &v, const QString &where)
{
    if (!v.isBool())
        fault(where, ConfigFile::tr("应为 true 或 false"));
    return v.toBool();
}

QString textValue(const QJsonValue &v, const QString &where)
{
    if (!v.isString())
        fault(where, ConfigFile::tr("应为文本"));
    return v.toString();
}

QJsonArray listOf(const QJsonValue &v, const QString &where, qsizetype size)
{
    if (!v.isArray() || v.toArray().size() != size)
        fault(where, ConfigFile::tr("应为%1项的列表").arg(size));
    return v.toArray();
}

quint16 numbersOf(const QJsonValue &v, const QString &where)
{
    if (!v.isArray())
        fault(where, ConfigFile::tr("应为号码1到16的列表"));
    // Each number n sets bit n-1, so [1, 3] gives 5 and [1, 16] gives 0x8001; a repeated number
    // sets the same bit again, and an empty list gives 0.
    quint16 mask = 0;
    const QJsonArray list = v.toArray();
    for (qsizetype k = 0; k < list.size(); ++k) {
        // The element's own path, such as channels[0].numbers[2], so a bad element is named
        // exactly.
        const QString at = QStringLiteral("%1[%2]").arg(where).arg(k);
        const int n = wholeNumber(list[k], at);
        if (n < 1 || n > PhoneCount)
            fault(at, ConfigFile::tr("应为号码1到16"));
        mask |= quint16(1u << (n - 1));
    }
    return mask;
}

// A value of a form as a file holds it; the field's rule is checked apart.
void readValue(ModuleConfig &c, FieldId f, const QJsonValue &v, const QString &where)
{
    // Parsing is chosen by the kind's form, not by the kind, so kinds of one form share a parser;
    // every numeric form is stored as a number and both text forms as text.
    switch (kindInfo(f.kind).form) {
    case ValueForm::YesNo: setNumber(c, f, boolValue(v, where)); break;
    case ValueForm::HighLow:
        // Only the exact texts "high" and "low" pass; high is stored as 1 and low as 0.
        if (v != QJsonValue("high") && v != QJsonValue("low"))
            fault(where, ConfigFile::tr("应为 \"high\"（高）或 \"low\"（低）"));
        setNumber(c, f, v == QJsonValue("high"));
        break;
    case ValueForm::Volts: setNumber(c, f, tenthsOf(v, where)); break;
    case ValueForm::Relay:
    case ValueForm::Whole: setNumber(c, f, wholeNumber(v, where)); break;
    case ValueForm::PhoneSet: setNumber(c, f, numbersOf(v, where)); break;
    // A module fills a text with spaces: trailing ones are not part of it.
    case ValueForm::Text: setText(c, f, configText(textValue(v, where))); break;
    // Digits are kept exactly as given, with no trimming.
    case ValueForm::Digits: setText(c, f, textValue(v, where)); break;
    }
}

QJsonValue jsonValue(const ModuleConfig &c, FieldId f)
{
    // numberOf is read for every form, the text forms included, but only the numeric forms use it.
    const int v = numberOf(c, f);
    switch (kindInfo(f.kind).form) {
    case ValueForm::YesNo: return v != 0;
    case ValueForm::HighLow: return v ? "high" : "low";
    // Tenths back to volts: 80 becomes 8.0.
    case ValueForm::Volts: return v / 10.0;
    case ValueForm::Relay:
    case ValueForm::Whole: return v;
    case ValueForm::PhoneSet: {
        QJsonArray numbers;
        // Bit n-1 gives number n, so mask 5 becomes [1, 3], which is the inverse of numbersOf.
        for (int n = 1; n <= PhoneCount; ++n) {
            if (v >> (n - 1) & 1)
                numbers.append(n);
        }
        return numbers;
    }
    case ValueForm::Text:
    case ValueForm::Digits: return textOf(c, f);
    }
    return {};
}

QList<FieldKind> kindsIn(FieldScope scope)
{
    QList<FieldKind> kinds;
    // Kinds of one scope come in the order of the fieldKinds() table, and that order fixes the
    // order in which setting keys are read.
    for (const FieldKindInfo &k : fieldKinds()) {
        if (k.scope == scope)
            kinds << k.kind;
    }
    return kinds;
}

QString phonesKey() { return QLatin1String(kindInfo(FieldKind::Phone).jsonKey); }

class Reader {
public:
    // The document starts as the base, so every field the JSON leaves out keeps the base's value;
    // options_ is a reference, so the options must outlive the Reader, as they do inside
    // configFromJson.
    Reader(const ConfigReadOptions &options) : options_(options) { doc_.config = options.base; }

    ConfigDocument read(const QJsonObject &json)
    {
        QStringList known{"format", "channels", phonesKey(), "password"};
        for (FieldKind kind : kindsIn(FieldScope::Setting))
            known << kindInfo(kind).jsonKey;
        known += options_.extraKeys;
        // Unknown keys are refused before the format is looked at, so a file with both faults
        // reports the key.
        onlyKnownKeys(json, {}, known);
        if (!json.contains("format"))
            fault("format", ConfigFile::tr("缺少格式版本（应为%1）").arg(ConfigFormat));
        // The format must equal ConfigFormat; a missing format and a different one get separate
        // messages.
        if (json["format"] != QJsonValue(ConfigFormat))
            fault("format", ConfigFile::tr("不支持的格式版本（应为%1）").arg(ConfigFormat));
        if (json.contains("channels")) {
            // A channel list must hold exactly ChannelCount entries, and each entry is read into
            // the channel of its position.
            const QJsonArray list = listOf(json["channels"], "channels", ChannelCount);
            for (int i = 0; i < ChannelCount; ++i)
                readChannel(i, list[i], QStringLiteral("channels[%1]").arg(i));
        }
        for (FieldKind kind : kindsIn(FieldScope::Setting)) {
            const QString key = kindInfo(kind).jsonKey;
            if (json.contains(key))
                read({kind}, json[key], key);
        }
        if (json.contains(phonesKey())) {
            // A number left out stands as null: the list keeps its places.
            const QJsonArray list = listOf(json[phonesKey()], phonesKey(), PhoneCount);
            for (int n = 0; n < PhoneCount; ++n) {
                // A null place is skipped and stays out of present, so the base's number at that
                // place is kept.
                if (!list[n].isNull())
                    read({FieldKind::Phone, n}, list[n], jsonPath({FieldKind::Phone, n}));
            }
        }
        if (json.contains("password")) {
            // The password is refused unless the caller allows it, even when its value would be
            // valid; the length is checked only after that.
            if (!options_.passwordAllowed)
                fault("password", ConfigFile::tr("配置文件中不读取密码；要写入密码，请明确要求"));
            const QString password = textValue(json["password"], "password");
            if (password.size() != PasswordChars)
                fault("password", ConfigFile::tr("应为两个汉字或字符"));
            doc_.password = password;
        }
        return doc_;
    }

private:
    void read(FieldId field, const QJsonValue &v, const QString &where)
    {
        // The value is stored and marked present before the check, so checkFields sees it in
        // place; a failed check throws, and the half-built document is dropped with the exception.
        readValue(doc_.config, field, v, where);
        doc_.present.insert(field);
        const QList<Problem> problems = checkFields(doc_.config, {field}, options_.range);
        if (!problems.isEmpty())
            fault(where, problems.first().text);
    }

    void readChannel(int i, const QJsonValue &v, const QString &where)
    {
        if (!v.isObject())
            fault(where, ConfigFile::tr("应为对象"));
        const QJsonObject o = v.toObject();
        // The known keys follow the channel: FieldSet::channel gives a digital channel a level and
        // an analog one a threshold, so a threshold key on DI1 is refused as unknown.
        const QList<FieldId> fields = FieldSet::channel(i).list();
        QStringList known{"channel"};
        for (FieldId f : fields)
            known << kindInfo(f.kind).jsonKey;
        onlyKnownKeys(o, where, known);
        // The channel key may be left out, but when it is given it must name the channel of this
        // position.
        if (o.contains("channel") && o["channel"] != QJsonValue(channelId(i)))
            fault(where + ".channel", ConfigFile::tr("第%1个通道应为 %2").arg(i + 1).arg(channelId(i)));
        for (FieldId f : fields) {
            const QString key = kindInfo(f.kind).jsonKey;
            if (o.contains(key))
                read(f, o[key], where + QLatin1Char('.') + key);
        }
    }

    const ConfigReadOptions &options_;
    ConfigDocument doc_;
};

}  // namespace

std::optional<ConfigDocument> configFromJson(const QJsonObject &json, const ConfigReadOptions &options,
                                             QString &error)
{
    // Every JsonFault thrown while reading ends here; other exceptions pass on.
    try {
        return Reader(options).read(json);
    } catch (const JsonFault &f) {
        error = f.text;
        return std::nullopt;
    }
}

QJsonObject configToJson(const ModuleConfig &c, const std::optional<QString> &password)
{
    QJsonArray channels;
    for (int i = 0; i < ChannelCount; ++i) {
        // Every channel object opens with its id, so a file written here passes the channel check
        // when read back.
        QJsonObject o{{"channel", channelId(i)}};
        for (FieldId f : FieldSet::channel(i).list())
            o[kindInfo(f.kind).jsonKey] = jsonValue(c, f);
        channels.append(o);
    }
    QJsonObject json{{"format", ConfigFormat}, {"channels", channels},
                     {phonesKey(), QJsonArray::fromStringList(QStringList(c.phones.begin(), c.phones.end()))}};
    for (FieldKind kind : kindsIn(FieldScope::Setting))
        json[kindInfo(kind).jsonKey] = jsonValue(c, {kind});
    // The password is written only when the caller passes one.
    if (password)
        json["password"] = *password;
    return json;
}

QString jsonPath(FieldId f)
{
    const FieldKindInfo &k = kindInfo(f.kind);
    switch (k.scope) {
    // Indexes are zero-based: a threshold field of channel index 4 gives channels[4].threshold.
    case FieldScope::Channel: return QStringLiteral("channels[%1].%2").arg(f.index).arg(QLatin1String(k.jsonKey));
    case FieldScope::Setting: return QLatin1String(k.jsonKey);
    case FieldScope::Phone: return QStringLiteral("%1[%2]").arg(QLatin1String(k.jsonKey)).arg(f.index);
    }
    return {};
}

namespace {

QString syntaxFault(QJsonParseError::ParseError error)
{
    // NoError and any error not listed here fall through to the general message.
    switch (error) {
    case QJsonParseError::UnterminatedObject: return ConfigFile::tr("对象没有正确结束（缺少逗号或 }）");
    case QJsonParseError::MissingNameSeparator: return ConfigFile::tr("键后缺少冒号");
    case QJsonParseError::UnterminatedArray: return ConfigFile::tr("列表没有正确结束（缺少逗号或 ]）");
    case QJsonParseError::MissingValueSeparator: return ConfigFile::tr("值之间缺少逗号");
    case QJsonParseError::IllegalValue: return ConfigFile::tr("无效的值");
    case QJsonParseError::TerminationByNumber: return ConfigFile::tr("文件在数字处意外结束");
    case QJsonParseError::IllegalNumber: return ConfigFile::tr("无效的数字");
    case QJsonParseError::IllegalEscapeSequence: return ConfigFile::tr("无效的转义序列");
    case QJsonParseError::IllegalUTF8String: return ConfigFile::tr("文本不是有效的 UTF-8");
    case QJsonParseError::UnterminatedString: return ConfigFile::tr("文本缺少结尾的引号");
    case QJsonParseError::MissingObject: return ConfigFile::tr("应以 { 开始");
    case QJsonParseError::DeepNesting: return ConfigFile::tr("嵌套太深");
    case QJsonParseError::DocumentTooLarge: return ConfigFile::tr("文件太大");
    case QJsonParseError::GarbageAtEnd: return ConfigFile::tr("结尾后还有多余的内容");
    case QJsonParseError::NoError: break;
    }
    return ConfigFile::tr("无法解析");
}

}  // namespace

std::optional<QJsonObject> jsonObjectFromBytes(const QByteArray &bytes, QString &error)
{
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError) {
        // The offset counts bytes up to and including the one at fault; a
        // person counts lines and characters.
        const QByteArray before = bytes.left(std::clamp<qsizetype>(parse.offset, 0, bytes.size()));
        const qsizetype lineStart = before.lastIndexOf('\n') + 1;
        const int line = int(before.count('\n')) + 1;
        // Columns count decoded characters, not bytes, so a multibyte UTF-8 character counts as
        // one; max keeps the column at 1 or more.
        const int column = std::max(1, int(QString::fromUtf8(before.mid(lineStart)).size()));
        error = ConfigFile::tr("不是有效的 JSON：第 %1 行第 %2 列，%3").arg(line).arg(column).arg(syntaxFault(parse.error));
        return std::nullopt;
    }
    if (!doc.isObject()) {
        error = ConfigFile::tr("应为一个 JSON 对象");
        return std::nullopt;
    }
    // Duplicate keys are looked for in the raw bytes once the syntax is known good, because the
    // parsed object holds each key only once.
    if (const auto twice = firstDuplicateKey(bytes)) {
        error = ConfigFile::tr("%1：重复的键（第 %2 行再次出现）").arg(twice->path).arg(twice->line);
        return std::nullopt;
    }
    return doc.object();
}

std::optional<QJsonObject> readJsonFile(const QString &path, QString &error)
{
    const auto bytes = readFileBytes(path, error);
    if (!bytes)
        return std::nullopt;
    return jsonObjectFromBytes(*bytes, error);
}

bool writeJsonFile(const QString &path, const QJsonObject &json, QString &error, FileAccess access)
{
    // toJson writes the object indented; the access mode and the error are passed on to
    // writeFileWhole.
    return writeFileWhole(path, QJsonDocument(json).toJson(), access, error);
}

QJsonObject configToJson(const ModuleConfig &c, const FieldSet &fields)
{
    // The full object is built first and then stripped, so every key kept holds exactly what the
    // full form writes.
    QJsonObject json = configToJson(c);
    // Every channel keeps its place (and its name) in the list; only the
    // keys of the fields given stay in it.
    QJsonArray channels = json["channels"].toArray();
    bool anyChannelField = false;
    for (int i = 0; i < ChannelCount; ++i) {
        const QJsonObject full = channels[i].toObject();
        QJsonObject o{{"channel", full["channel"]}};
        for (FieldId f : (FieldSet::channel(i) & fields).list()) {
            const QString key = QLatin1String(kindInfo(f.kind).jsonKey);
            o[key] = full[key];
            anyChannelField = true;
        }
        channels[i] = o;
    }
    // With no channel field chosen, the channel list is dropped altogether rather than left as
    // ChannelCount bare ids.
    if (anyChannelField)
        json["channels"] = channels;
    else
        json.remove(QStringLiteral("channels"));
    for (FieldKind kind : kindsIn(FieldScope::Setting)) {
        // For a setting, jsonPath is just its key, so this removes each setting that was not
        // chosen.
        if (!fields.contains({kind}))
            json.remove(jsonPath({kind}));
    }
    // The numbers keep their places in the list; one not given is null.
    const FieldSet phones = fields & FieldSet::phones();
    // With no number chosen the list is dropped, and with all chosen it stays whole; with only
    // phone 2 chosen, for example, the list becomes null, null, that number, then nulls.
    if (phones.isEmpty()) {
        json.remove(phonesKey());
    } else if (phones != FieldSet::phones()) {
        QJsonArray list = json[phonesKey()].toArray();
        for (int n = 0; n < PhoneCount; ++n) {
            if (!phones.contains({FieldKind::Phone, n}))
                list[n] = QJsonValue::Null;
        }
        json[phonesKey()] = list;
    }
    return json;
}

}  // namespace kx51
