#include "sheet_compare.h"

#include "protocol/codes.h"
#include "sheet/sheet_page.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace kx51::test {

namespace {

void expect(QStringList &diffs, const QString &field, const QString &shown, const QString &wanted)
{
    if (shown != wanted)
        diffs << QStringLiteral("%1: shows \"%2\", module has \"%3\"").arg(field, shown, wanted);
}

QString checked(bool on) { return on ? QStringLiteral("checked") : QStringLiteral("unchecked"); }

}  // namespace

QStringList sheetDifferences(const SheetPage &page, const QJsonObject &state)
{
    QStringList diffs;
    expect(diffs, "Text27", page.Text27->text(), QString::number(state["alarmCount"].toInt()));
    expect(diffs, "Text28", page.Text28->text(), QString::number(state["alarmInterval"].toInt()));
    expect(diffs, "Text30", page.Text30->text(), analogText(quint8(state["windowCoefficient"].toInt())));
    expect(diffs, "Text31", page.Text31->text(), QString::number(state["debounceDelay"].toInt()));
    const int levels = state["levelMask"].toInt();
    for (int k = 0; k < 4; ++k)
        expect(diffs, page.Combo1[k]->objectName(), page.Combo1[k]->currentText(),
               levels >> k & 1 ? QStringLiteral("高") : QStringLiteral("低"));
    const QJsonArray thresholds = state["thresholds"].toArray();
    for (int k = 0; k < 8; ++k)
        expect(diffs, page.thresholds[k]->objectName(), page.thresholds[k]->text(),
               analogText(quint8(thresholds[k].toInt())));
    const QJsonArray channels = state["channels"].toArray();
    for (int i = 0; i < ChannelCount; ++i) {
        const QJsonObject ch = channels[i].toObject();
        expect(diffs, page.Check6[i]->objectName(), checked(page.Check6[i]->isChecked()),
               checked(ch["enabled"].toBool()));
        expect(diffs, page.Combo2[i]->objectName(), page.Combo2[i]->currentText(),
               relayTexts().value(ch["relay"].toInt()));
        // The module may pad a shorter text with spaces; the sheet keeps them.
        expect(diffs, page.alarmTexts[i]->objectName(), page.alarmTexts[i]->text().trimmed(),
               ch["text"].toString().trimmed());
        QList<int> numbers;
        for (const QJsonValue &n : ch["numbers"].toArray())
            numbers << n.toInt();
        for (int n = 0; n < PhoneCount; ++n)
            expect(diffs, page.numbers[n][i]->objectName(), checked(page.numbers[n][i]->isChecked()),
                   checked(numbers.contains(n + 1)));
    }
    return diffs;
}

QStringList settingDifferences(const QJsonObject &from, const QJsonObject &to)
{
    QStringList diffs;
    for (const char *key : {"alarmCount", "alarmInterval", "windowCoefficient", "debounceDelay", "levelMask",
                            "thresholds", "channels", "phones"}) {
        if (from[key] != to[key])
            diffs << QStringLiteral("%1 differs").arg(QLatin1String(key));
    }
    const QJsonArray a = from["channels"].toArray(), b = to["channels"].toArray();
    for (int i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i])
            diffs << QStringLiteral("channel %1: %2 became %3")
                         .arg(i)
                         .arg(QString::fromUtf8(QJsonDocument(a[i].toObject()).toJson(QJsonDocument::Compact)))
                         .arg(QString::fromUtf8(QJsonDocument(b[i].toObject()).toJson(QJsonDocument::Compact)));
    }
    return diffs;
}

}  // namespace kx51::test
