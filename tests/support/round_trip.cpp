#include "round_trip.h"

#include "message_script.h"
#include "sheet_compare.h"
#include "sim_process.h"
#include "tool_session.h"

#include "protocol/codes.h"
#include "sheet/sheet.h"
#include "sheet/sheet_page.h"
#include "shell/main_window.h"
#include "shell/port_window.h"
#include "write/encoding.h"
#include "write/phone_page.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace kx51::test {

namespace {

const QString TextPool = QString::fromUtf8("报警门窗温度压力水位高低故障电池电源火烟感1号2号ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                           "abcdefghijklmnopqrstuvwxyz0123456789 -_#%:/.,()");

QString randomText(QRandomGenerator &rng)
{
    const int length = rng.bounded(21);
    QString text;
    for (int k = 0; k < length; ++k)
        text += TextPool.at(rng.bounded(int(TextPool.size())));
    // The module fills a text with spaces; trailing ones cannot be told apart.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

QString randomMobile(QRandomGenerator &rng)
{
    QString number = QStringLiteral("1") + QString("358").at(rng.bounded(3));
    for (int k = 0; k < 9; ++k)
        number += QChar('0' + rng.bounded(10));
    return number;
}

// Sends one typed character as the keyboard would, whatever its script.
void typeCharacter(QWidget *box, QChar c)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &release);
}

// Deletes the last character and types it again; an empty box gets a
// character typed and deleted.
void retypeLast(QLineEdit *box)
{
    box->setFocus();
    box->end(false);
    const QString text = box->text();
    if (text.isEmpty()) {
        typeCharacter(box, QLatin1Char('1'));
        QTest::keyClick(box, Qt::Key_Backspace);
        return;
    }
    QTest::keyClick(box, Qt::Key_Backspace);
    typeCharacter(box, text.back());
}

void pressWithoutToggling(QWidget *box)
{
    QTest::mousePress(box, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(box, Qt::RightButton, {}, QPoint(5, 5));
}

void chooseShownEntry(QComboBox *combo)
{
    combo->showPopup();
    QTest::keyClick(combo->view(), Qt::Key_Return);
}
}  // namespace

QJsonObject randomModuleState(quint32 seed)
{
    QRandomGenerator rng(seed);
    QJsonObject state;
    state["alarmCount"] = rng.bounded(1, 16);
    state["alarmInterval"] = rng.bounded(1, 256);
    state["debounceDelay"] = rng.bounded(256);
    state["levelMask"] = rng.bounded(16);
    // Values as the module stores what the tool writes: thresholds of
    // t tenths of a volt, coefficients of 0.0 to 2.0 V.
    QJsonArray thresholds;
    for (int k = 0; k < 8; ++k)
        thresholds.append(qRound(rng.bounded(100) * 2.56));
    state["thresholds"] = thresholds;
    state["windowCoefficient"] = int(*enc::WndCftByte(QString::number(rng.bounded(21) / 10.0, 'f', 1)));
    QJsonArray channels;
    for (int i = 0; i < ChannelCount; ++i) {
        QJsonObject ch;
        ch["enabled"] = rng.bounded(2) == 1;
        ch["relay"] = rng.bounded(4);
        QJsonArray numbers;
        const int shape = rng.bounded(4);  // none, all, one, any
        for (int n = 1; n <= PhoneCount; ++n) {
            const bool on = shape == 1 || (shape == 2 && n == 1 + int(seed + i) % 16) ||
                            (shape == 3 && rng.bounded(2) == 1);
            if (on)
                numbers.append(n);
        }
        ch["numbers"] = numbers;
        ch["text"] = randomText(rng);
        channels.append(ch);
    }
    state["channels"] = channels;
    QJsonArray phones;
    for (int n = 0; n < PhoneCount; ++n)
        phones.append(randomMobile(rng));
    state["phones"] = phones;
    return state;
}

void markEverythingAsAUser(MainWindow &main)
{
    SheetPage &p = *main.sheetPage;
    main.SSTab1->setCurrentIndex(1);
    for (QCheckBox *box : p.Check6)
        pressWithoutToggling(box);
    for (const auto &column : p.numbers)
        for (QCheckBox *box : column)
            pressWithoutToggling(box);
    for (QComboBox *combo : p.Combo1)
        chooseShownEntry(combo);
    for (QComboBox *combo : p.Combo2)
        chooseShownEntry(combo);
    for (QLineEdit *box : p.thresholds)
        retypeLast(box);
    for (QLineEdit *box : p.alarmTexts)
        retypeLast(box);
    for (QLineEdit *box : {p.Text27, p.Text28, p.Text30, p.Text31})
        retypeLast(box);
    main.SSTab1->setCurrentIndex(3);
    for (QLineEdit *box : main.phonePage->numbers)
        retypeLast(box);
    main.SSTab1->setCurrentIndex(1);
}

RoundTrip copyModule(const QJsonObject &state, const QStringList &targetArgs, bool pacing)
{
    RoundTrip result;
    QElapsedTimer clock;
    clock.start();
    QTemporaryDir dir;
    const QString file = dir.filePath("source.json");
    SimProcess::writeStateFile(file, state);
    const QStringList speed = pacing ? QStringList{} : QStringList{"--no-pacing"};
    SimProcess source(speed, file);
    SimProcess target(QStringList{"--blank"} + speed + targetArgs);

    ToolSession tool(source.path());
    if (!tool.connectToModule())
        return {{}, "no connection to the first module"};
    if (!tool.runSequence("Command16", 20000) || tool.boxes.shown.size() != 1)
        return {{}, "the query did not read the sheet: " + tool.boxes.texts().join(" | ")};
    if (!tool.runSequence("Command8", 10000))
        return {{}, "the phone book was not read"};
    const QStringList shown = sheetDifferences(tool.sheet(), source.state());
    if (!shown.isEmpty())
        return {shown, "the sheet does not show the first module"};

    markEverythingAsAUser(tool.main());
    tool.main().Command2->click();  // "设置串口", answered Yes
    PortWindow *form1 = tool.app.form1();
    form1->Combo1->addItem(target.path());
    form1->Combo1->setCurrentIndex(form1->Combo1->count() - 1);
    form1->Command1->click();
    if (!QTest::qWaitFor([&] { return tool.main().isVisible(); }, 5000))
        return {{}, "no connection to the second module"};
    const qsizetype boxesBefore = tool.boxes.shown.size();
    if (!tool.runSequence("Command17", 15000) || !tool.runSequence("Command7", 10000))
        return {{}, "the writes did not end"};
    if (tool.boxes.shown.size() != boxesBefore)
        return {{}, "unexpected messages: " + tool.boxes.texts().mid(boxesBefore).join(" | ")};
    // Let the last phone number reach the module.
    QTest::qWait(300);
    result.differences = settingDifferences(source.state(), target.state());
    result.elapsedMs = clock.elapsed();
    return result;
}

}  // namespace kx51::test
