/*
 * Drives the tool's windows through a whole copy between two simulator processes. copyModule
 * starts a loaded source and a blank target, then reads the sheet and phone book from the source
 * and checks the sheet against the source's state. It marks every field as edited with
 * markEverythingAsAUser, switches the port to the target, runs the write sequences and compares
 * the two simulators' states. Each step that fails ends the copy with a RoundTrip naming the step
 * and any unexpected boxes. The helpers send real key and mouse events, so the widgets' own
 * handlers see user input.
 */
#include "round_trip.h"

#include "message_script.h"
#include "random_config.h"
#include "sheet_compare.h"
#include "sim_process.h"
#include "tool_session.h"

#include "core/config/config_json.h"
#include "core/model/fields.h"
#include "gui/phones/phone_page.h"
#include "gui/sheet/sheet_page.h"
#include "gui/shell/main_window.h"
#include "gui/shell/port_window.h"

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

// Sends one typed character as the keyboard would, whatever its script.
void typeCharacter(QWidget *box, QChar c)
{
    // The character travels in the event's text with Key_unknown, so a character of any script can
    // be typed, Chinese included.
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
    // The cursor goes to the end, so Backspace removes the last character.
    box->end(false);
    const QString text = box->text();
    if (text.isEmpty()) {
        // Typing and then deleting still counts as an edit while the box ends up empty.
        typeCharacter(box, QLatin1Char('1'));
        QTest::keyClick(box, Qt::Key_Backspace);
        return;
    }
    QTest::keyClick(box, Qt::Key_Backspace);
    typeCharacter(box, text.back());
}

void pressWithoutToggling(QWidget *box)
{
    // A right-button press still reaches the box, but a Qt check box toggles only on the left
    // button, so its state stays as it was read.
    QTest::mousePress(box, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(box, Qt::RightButton, {}, QPoint(5, 5));
}

void chooseShownEntry(QComboBox *combo)
{
    // Return in the open popup picks its current entry, the one already shown, and closes the
    // list.
    combo->showPopup();
    QTest::keyClick(combo->view(), Qt::Key_Return);
}
}  // namespace

void markEverythingAsAUser(MainWindow &main)
{
    SheetPage &p = *main.sheetPage;
    // Each page is made current before its widgets are touched: index 1 before the sheet, index 3
    // before the phone numbers.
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

RoundTrip copyModule(const ModuleConfig &config, const QStringList &targetArgs, bool pacing)
{
    RoundTrip result;
    QElapsedTimer clock;
    clock.start();
    // The temporary directory holds the source's state file and is removed when copyModule
    // returns.
    QTemporaryDir dir;
    const QString file = dir.filePath("source.json");
    SimProcess::writeStateFile(file, configToJson(config));
    const QStringList speed = pacing ? QStringList{} : QStringList{"--no-pacing"};
    SimProcess source(speed, file);
    // The target starts blank, with targetArgs added last.
    SimProcess target(QStringList{"--blank"} + speed + targetArgs);

    ToolSession tool(source.path(), false);
    const auto failed = [&tool](const QString &step) {
        // The failure text is the step, followed by the texts of any unexpected boxes joined by "
        // | ".
        return RoundTrip{{}, step + (tool.boxes.unexpected.isEmpty() ? QString() : ": " + tool.boxes.unexpected.join(" | "))};
    };
    if (!tool.connectToModule())
        return failed("no connection to the first module");
    // An unexpected box during the query fails it, even if the sequence ended.
    if (!tool.runSequence("Command16", 20000) || !tool.boxes.unexpected.isEmpty())
        return failed("the query did not read the sheet");
    if (!tool.runSequence("Command8", 10000))
        return failed("the phone book was not read");
    // The sheet is checked against what the source simulator actually holds after loading the
    // file, not against `config` itself.
    const QStringList shown = sheetDifferences(tool.sheet(), configOfState(source.state()));
    if (!shown.isEmpty())
        return {shown, "the sheet does not show the first module"};

    markEverythingAsAUser(tool.main());
    // Command2 brings up a yes/no box about the port, and it is answered Yes before the click so
    // the port window can be used.
    tool.boxes.expect(QStringLiteral("是否需要重新设置通信串口？"), Answer::Yes);
    tool.main().Command2->click();
    PortWindow *form1 = tool.app.form1();
    // The target's path is added to the port list and selected, so the next connect goes to the
    // second simulator.
    form1->Combo1->addItem(target.path());
    form1->Combo1->setCurrentIndex(form1->Combo1->count() - 1);
    if (!tool.connectToModule())
        return failed("no connection to the second module");
    if (!tool.runSequence("Command17", 15000) || !tool.runSequence("Command7", 10000))
        return failed("the writes did not end");
    if (!tool.boxes.unexpected.isEmpty())
        return failed("unexpected messages");
    // Let the last phone number reach the module.
    pause(300);
    // Both states are read after the pause, and the source's state is the reference the target is
    // compared with.
    result.differences = configDifferences(configOfState(source.state()), configOfState(target.state()));
    // The time includes starting both simulators and the final pause.
    result.elapsedMs = clock.elapsed();
    return result;
}

}  // namespace kx51::test
