/*
 * Converts between phone numbers and CSV text with a "slot,phone" heading. parsePhonesCsv starts
 * from the factory configuration, puts each valid row's number in its slot and marks that slot
 * present, collecting one problem per bad row rather than stopping at the first. phonesCsv writes
 * the heading and one row per requested phone slot.
 */
#include "cli/phones_csv.h"

#include "core/model/checks.h"

namespace kx51::cli {

namespace {

const QString Heading = QStringLiteral("slot,phone");

QString unquoted(QString cell)
{
    cell = cell.trimmed();
    // Only one pair of surrounding quotes is removed and the inside trimmed again: a cell of
    // "13812345678"  gives 13812345678.
    if (cell.size() >= 2 && cell.startsWith(QLatin1Char('"')) && cell.endsWith(QLatin1Char('"')))
        cell = cell.mid(1, cell.size() - 2).trimmed();
    return cell;
}

QString faultText(PhoneFault fault)
{
    switch (fault) {
    case PhoneFault::NotStartingWith1: return QStringLiteral("非1开头");
    case PhoneFault::BadPrefix: return QStringLiteral("非13、15、18开头");
    case PhoneFault::TooShort: return QStringLiteral("不是11位数字");
    case PhoneFault::None: break;
    }
    return {};
}

}  // namespace

PhonesCsv parsePhonesCsv(const QByteArray &bytes)
{
    PhonesCsv csv;
    csv.numbers.config = factoryConfig();
    QString text = QString::fromUtf8(bytes);
    // A leading byte-order mark is dropped so that the heading still matches.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Zero means the slot has not been given yet; line numbers start at 1, so they never collide
    // with it.
    int firstLine[PhoneCount] = {};
    bool seenRow = false;
    for (int k = 0; k < lines.size(); ++k) {
        const int lineNo = k + 1;
        QString line = lines[k];
        // Lines ended by CRLF are read the same as lines ended by LF.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // The heading is recognised, ignoring case, only before the first row; a heading line
        // later on is taken as a row and refused for its slot.
        if (!seenRow && line.trimmed().compare(Heading, Qt::CaseInsensitive) == 0) {
            seenRow = true;
            continue;
        }
        seenRow = true;
        // A plain comma split: any third comma-separated cell, even inside quotes, makes the row
        // bad.
        const QStringList cells = line.split(QLatin1Char(','));
        auto bad = [&](const QString &why) { csv.problems << QStringLiteral("第%1行：%2").arg(lineNo).arg(why); };
        if (cells.size() != 2) {
            bad(QStringLiteral("应为“序号,号码”两列，例如 1,13812345678"));
            continue;
        }
        bool ok = false;
        const int slot = unquoted(cells[0]).toInt(&ok);
        if (!ok || slot < 1 || slot > PhoneCount) {
            bad(QStringLiteral("序号“%1”应为1到16的整数").arg(unquoted(cells[0])));
            continue;
        }
        // A repeated slot is refused and names the line that gave it first; that line is marked
        // even when its number is bad, so the later row is still refused.
        if (firstLine[slot - 1]) {
            bad(QStringLiteral("号码%1 已在第%2行给出").arg(slot).arg(firstLine[slot - 1]));
            continue;
        }
        firstLine[slot - 1] = lineNo;
        const QString digits = unquoted(cells[1]);
        const FieldId field{FieldKind::Phone, slot - 1};
        if (const PhoneFault fault = checkPhone(digits); fault != PhoneFault::None) {
            bad(QStringLiteral("“%1”%2，%3").arg(digits, faultText(fault), ruleText(field, Range::Writable)));
            continue;
        }
        csv.numbers.config.phones[slot - 1] = digits;
        csv.numbers.present.insert(field);
    }
    // A file with no rows, or only the heading, is refused, so an import always has at least one
    // number to write.
    if (csv.problems.isEmpty() && csv.numbers.present.isEmpty())
        csv.problems << QStringLiteral("文件中没有号码");
    return csv;
}

QByteArray phonesCsv(const ModuleConfig &config, const FieldSet &fields)
{
    QString out = Heading + QLatin1Char('\n');
    for (int n = 0; n < PhoneCount; ++n) {
        // Slots outside fields are skipped; slot numbers are written from 1, so index 0 gives the
        // row starting with 1.
        if (fields.contains({FieldKind::Phone, n}))
            out += QStringLiteral("%1,%2\n").arg(n + 1).arg(config.phones[n]);
    }
    return out.toUtf8();
}

}  // namespace kx51::cli
