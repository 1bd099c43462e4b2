// The parameter sheet without a module: marks, derived values, field checks,
// and the answer handlers fed with frames.
#include "core/exchange/engine.h"
#include "core/exchange/plans.h"
#include "core/link/frame_link.h"
#include "core/link/line_opener.h"
#include "core/protocol/answers.h"
#include "core/protocol/codec.h"
#include "core/model/text_values.h"
#include "gui/files/pending_panel.h"
#include "gui/kit/ui_kit.h"
#include "gui/model/sheet_model.h"
#include "gui/phones/phone_page.h"
#include "gui/kit/wait_window.h"
#include "gui/service/debug_page.h"
#include "gui/sheet/sheet.h"
#include "gui/sheet/sheet_page.h"
#include "gui/shell/main_window.h"
#include "support/message_script.h"
#include "support/pty_pair.h"
#include "support/random_config.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QInputMethodEvent>
#include <QTest>
#include <memory>

using namespace kx51;
using kx51::test::MessageScript;
using kx51::test::PtyPair;

namespace {
// Prefix of every answer frame the tests build and hand to the engine.
const QByteArray Head = QByteArray::fromHex("1F2F3F4F5F6F7F8F");

// A whole answer: the payload given, then zeros up to the command's length.
QByteArray answer(quint8 cmd, const QByteArray &payloadHex)
{
    // Builds Head, the command byte, the byte 3, then the payload with its spaces removed. For
    // example, answer(3, "05 3C") starts with 8 + 2 + 2 = 12 bytes and is then padded.
    QByteArray frame = Head + char(cmd) + char(3) + QByteArray::fromHex(QByteArray(payloadHex).replace(' ', ""));
    // Zeros are added only when the command has a known length and the frame falls short of it. An
    // unknown command, or a frame already long enough, is left as it is, so chopped(1) after
    // padding gives a frame exactly one byte short.
    if (const auto length = rsp::answerLength(cmd); length && frame.size() < *length)
        frame.append(QByteArray(*length - frame.size(), '\0'));
    return frame;
}

// Wide characters as an answer carries them, high byte first.
QByteArray wideHex(const QString &text)
{
    // Each UTF-16 unit becomes four hex digits, zero-padded: "一", U+4E00, gives "4e00". A
    // character outside the basic plane gives two groups, one for each surrogate.
    QByteArray hex;
    for (QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    return hex;
}

// Types text into a box: printable characters as they are, '\b'
// Backspace, '<' the Left arrow.
void type(QWidget *box, const QString &keys)
{
    // Focus is taken first, so the box behaves as when a user types into it.
    box->setFocus();
    for (QChar c : keys) {
        // Every other character is sent through toLatin1, so only Latin-1 keys suit this helper;
        // anything else would be sent as 0.
        if (c == QLatin1Char('<'))
            QTest::keyClick(box, Qt::Key_Left);
        else
            QTest::keyClick(box, c.toLatin1());
    }
}
// Presses keys as an X server delivers them: a letter held with Ctrl
// carries its control code as text (Ctrl+V "\x16"), Enter "\r", Tab "\t",
// Backspace "\b", a printable key its character; arrows, Home, End and
// Insert carry none.
void press(QWidget *w, const QKeySequence &keys)
{
    // A QKeySequence holds at most four combinations. "Ctrl+A, Ctrl+C" is two, and each is sent as
    // its own click.
    for (int k = 0; k < keys.count(); ++k) {
        const Qt::Key key = keys[k].key();
        const Qt::KeyboardModifiers held = keys[k].keyboardModifiers();
        QString text;
        // A letter's code minus Key_A plus 1 gives its control code: Ctrl+A gives 1 and Ctrl+V
        // gives 22, "\x16". Without Ctrl the lower-case letter is sent. Shift is not looked at, so
        // Shift+Ins falls through and carries no text.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            text = held & Qt::ControlModifier ? QString(QChar(key - Qt::Key_A + 1)) : QString(QChar(key)).toLower();
        else if (key == Qt::Key_Return || key == Qt::Key_Enter)
            text = "\r";
        else if (key == Qt::Key_Tab)
            text = "\t";
        else if (key == Qt::Key_Backspace)
            text = "\b";
        else if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
            text = QString(QChar(key));
        // The text computed here is sent as it stands, with a press and a release.
        QTest::sendKeyEvent(QTest::Click, w, key, text, held);
    }
}
}  // namespace

class SheetTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsAsAFreshSheet();
    void userActionsMark_data();
    void userActionsMark();
    void programChangesNeverMark();
    void chgColorClearsEveryMark();
    void derivedMasksFollowTheBoxes();
    void fieldChecks_data();
    void fieldChecks();
    void keysInNumberBoxes_data();
    void keysInNumberBoxes();
    void handlersWriteWhereTheFrameSays_data();
    void handlersWriteWhereTheFrameSays();
    void refusedModuleValuesAreClearedWithTheirMessage_data();
    void refusedModuleValuesAreClearedWithTheirMessage();
    void enableBytesBeyondABoxStateEndTheHandler();
    void digitalLevelsShowOnColours();
    void pastedRunOfDigitsNeverShowsAWrongValue_data();
    void pastedRunOfDigitsNeverShowsAWrongValue();
    void alarmTextTyping_data();
    void alarmTextTyping();
    void alarmTextNeverSplitsACharacter_data();
    void alarmTextNeverSplitsACharacter();
    void alarmTextRefusesControlCharacters_data();
    void alarmTextRefusesControlCharacters();
    void answersAndAConfigurationShowTheSame_data();
    void answersAndAConfigurationShowTheSame();

private:
    // Hands a frame straight to the engine's dispatch, as if the line had received it; no port is
    // involved.
    void deliver(const QByteArray &frame);
    // Starts the query on a line nobody answers, so its first step waits
    // for an answer; the spy counts the steps the answers complete.
    QSignalSpy *startQuery();
    // A missing control ends the whole run with its name, rather than passing null into a
    // comparison.
    template <typename T> T *find(const QString &name)
    {
        T *w = main->findChild<T *>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }

    MessageScript *boxes = nullptr;
    WaitWindow *wait = nullptr;
    MainWindow *main = nullptr;
    Sheet *sheet = nullptr;
    // Only tests that call startQuery open a pty; the others leave this empty.
    std::unique_ptr<PtyPair> line;
    std::unique_ptr<QSignalSpy> stepsDone;
};

// A new script, wait window and main window for each test. The window is shown so that clicks,
// focus and key events reach its controls.
void SheetTest::init()
{
    boxes = new MessageScript;
    wait = new WaitWindow([] { return true; });
    main = new MainWindow(wait);
    main->show();
    sheet = main->sheet();
    main->engine()->assumeAnswered();
}

// Tears down in reverse order of creation: the spy, the window, the pty, the wait window, then the
// script.
void SheetTest::cleanup()
{
    stepsDone.reset();
    delete main;
    line.reset();
    delete wait;
    delete boxes;
}

void SheetTest::deliver(const QByteArray &frame) { main->engine()->dispatch(frame); }

// Nothing listens on the pty's other end, so after start the query must sit waiting for its first
// answer; otherwise the run stops. The spy is made after start, so it counts only steps completed
// by frames that deliver() hands in.
QSignalSpy *SheetTest::startQuery()
{
    line = std::make_unique<PtyPair>();
    main->opener()->open(*parseLineAddress(line->slavePath()));
    if (!main->opener()->isOpen())
        qFatal("cannot open %s", qPrintable(line->slavePath()));
    exchange::Engine *engine = main->engine();
    if (!engine->start(exchange::queryPlan()) || engine->state() != exchange::Engine::State::Waiting)
        qFatal("the query does not wait for its first answer");
    stepsDone = std::make_unique<QSignalSpy>(engine, &exchange::Engine::stepDone);
    return stepsDone.get();
}

// The sheet's starting state: only enable box 1 (DI2) ticked, every relay "无" among four entries,
// and every level "高". No control is marked. Names and indexes agree: Text14 is threshold 11, and
// Check37(11) is number 15 of channel 11.
void SheetTest::startsAsAFreshSheet()
{
    SheetPage &p = sheet->page;
    for (int i = 0; i < ChannelCount; ++i) {
        QCOMPARE(p.Check6[i]->isChecked(), i == 1);
        QCOMPARE(p.Combo2[i]->currentText(), QString("无"));
        QCOMPARE(p.Combo2[i]->count(), 4);
    }
    for (QComboBox *level : p.Combo1)
        QCOMPARE(level->currentText(), QString("高"));
    for (QWidget *w : sheet->markedControls())
        QVERIFY(!ui::isMarked(w));
    QCOMPARE(p.Check6[4]->text(), QString("AI1高"));
    QCOMPARE(p.Check6[11]->text(), QString("AI4低"));
    QCOMPARE(find<QLineEdit>("Text14"), p.threshold(11));
    QCOMPARE(find<QCheckBox>("Check37(11)"), p.numbers[15][11]);
    QCOMPARE(find<QPushButton>("Command17")->toolTip(), QString("重新设置所有参数！"));
}

// Each action is "verb control". The marked list is in the order markedControls gives. A number
// box also marks Label53.
void SheetTest::userActionsMark_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("marked");
    QTest::newRow("right press on a number box") << "right Check25(3)" << QStringList{"Check25(3)", "Label53"};
    QTest::newRow("click on an enable box") << "click Check6(0)" << QStringList{"Check6(0)"};
    QTest::newRow("Space on an enable box") << "space Check6(0)" << QStringList{"Check6(0)"};
    QTest::newRow("Space on a number box") << "space Check25(0)" << QStringList{"Check25(0)", "Label53"};
    QTest::newRow("arrow key choice in a level box") << "down Combo1(2)" << QStringList{"Combo1(2)"};
    QTest::newRow("choosing the entry already shown") << "same Combo2(5)" << QStringList{"Combo2(5)"};
    QTest::newRow("a character in an alarm text") << "type Text20" << QStringList{"Text20"};
    QTest::newRow("a refused character in a threshold") << "letter Text9" << QStringList{"Text9"};
}

void SheetTest::userActionsMark()
{
    QFETCH(QString, action);
    QFETCH(QStringList, marked);
    // Splits "right Check25(3)" into the verb "right" and the control name "Check25(3)".
    const QString verb = action.section(' ', 0, 0), name = action.section(' ', 1);
    QWidget *target = find<QWidget>(name);
    // Enable box 0 is bit 0 of the mask. From the starting mask 2, a click or Space must give 3.
    const quint16 maskBefore = sheet->EnableMask();
    if (verb == "right") {
        auto *box = static_cast<QCheckBox *>(target);
        QTest::mousePress(box, Qt::RightButton, {}, QPoint(5, 5));
        QTest::mouseRelease(box, Qt::RightButton, {}, QPoint(5, 5));
        // A right press leaves the box unticked, yet it still marks the box and Label53.
        QVERIFY(!box->isChecked());
    } else if (verb == "click") {
        // Clicks near the left edge at half height, where the check indicator sits.
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, target->height() / 2));
        QCOMPARE(sheet->EnableMask(), quint16(maskBefore | 1));
    } else if (verb == "space") {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Space);
        QVERIFY(static_cast<QCheckBox *>(target)->isChecked());
        if (name.startsWith("Check6"))
            QCOMPARE(sheet->EnableMask(), quint16(maskBefore | 1));
    } else if (verb == "down") {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Down);
        QCOMPARE(static_cast<QComboBox *>(target)->currentText(), QString("低"));
    } else if (verb == "same") {
        auto *combo = static_cast<QComboBox *>(target);
        // The popup is opened and Return is pressed on the entry already current. The text stays
        // "无", but the choice still marks the box.
        combo->showPopup();
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QCOMPARE(combo->currentText(), QString("无"));
    } else if (verb == "type") {
        type(target, "ab");
    } else if (verb == "letter") {
        // A letter in a threshold is refused with this message; the box is marked all the same.
        boxes->expect("请输入数字或“.”！");
        type(target, "x");
        QCOMPARE(boxes->texts(), QStringList{"请输入数字或“.”！"});
    }
    // Collects, in order, the names of every control now marked.
    QStringList red;
    for (QWidget *w : sheet->markedControls()) {
        if (ui::isMarked(w))
            red << w->objectName();
    }
    QCOMPARE(red, marked);
    for (const QString &n : marked)
        QCOMPARE(find<QWidget>(n)->palette().color(QPalette::Text), QColor(255, 0, 0));
}

// Changes made by the program, and frames dispatched without a query, mark nothing. The derived
// values still follow them: relay index 2 on channel 2, and level mask 0x0A from the level answer.
void SheetTest::programChangesNeverMark()
{
    SheetPage &p = sheet->page;
    p.Text27->setText("5");
    p.Check6[3]->setChecked(true);
    p.numbers[0][0]->setChecked(true);
    p.Combo2[2]->setCurrentIndex(2);
    deliver(answer(4, "31 0041 0042 0000"));
    deliver(answer(6, "0A 33 40 00 10 01 02 03 04"));
    for (QWidget *w : sheet->markedControls())
        QVERIFY2(!ui::isMarked(w), qPrintable(w->objectName()));
    QCOMPARE(sheet->RelayNo()[2], quint8(2));
    QCOMPARE(sheet->LevelMask(), quint8(0x0A));
}

// Marks every control by hand, then ChgColor with the normal colour must clear them all. Their
// foreground must read exactly (15, 0, 0).
void SheetTest::chgColorClearsEveryMark()
{
    for (QWidget *w : sheet->markedControls())
        mark(w);
    sheet->ChgColor(ui::NormalColour);
    for (QWidget *w : sheet->markedControls()) {
        QCOMPARE(ui::textColour(w), ui::NormalColour);
        QCOMPARE(w->palette().color(w->foregroundRole()), QColor(15, 0, 0));
    }
}

// Ticking channels 0, 3 and 11 gives bits 1 + 8 + 2048 = 2057. Levels 高, 低, 高, 低 set bits 0 and 2,
// giving 5, so a high level is a set bit. Relay index 3 on channel 7 reads back as 3.
void SheetTest::derivedMasksFollowTheBoxes()
{
    SheetPage &p = sheet->page;
    QCOMPARE(sheet->EnableMask(), quint16(2));  // DI2 starts checked
    for (int i = 0; i < ChannelCount; ++i)
        p.Check6[i]->setChecked(i == 0 || i == 3 || i == 11);
    QCOMPARE(sheet->EnableMask(), quint16(2057));
    const QStringList levels{"高", "低", "高", "低"};
    for (int k = 0; k < 4; ++k)
        p.Combo1[k]->setCurrentText(levels[k]);
    QCOMPARE(sheet->LevelMask(), quint8(5));
    p.Combo2[7]->setCurrentIndex(3);
    QCOMPARE(sheet->RelayNo()[7], quint8(3));
}

void SheetTest::fieldChecks_data()
{
    // The box is named by its object name; keys go through type(), so '<' is the Left arrow and
    // '\b' is Backspace.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    const QString range = "输入数据超出范围！";
    QTest::newRow("threshold 12") << "Text7" << "12" << "" << QStringList{"输入数据格式错误！"};
    QTest::newRow("threshold 0.55") << "Text8" << "0.55" << "" << QStringList{range};
    QTest::newRow("threshold 9.9") << "Text14" << "9.9" << "9.9" << QStringList{};
    QTest::newRow("threshold letter") << "Text7" << "a" << "" << QStringList{"请输入数字或“.”！"};
    // Left steps back over the 5 and Backspace deletes the point, leaving "15". That is refused as
    // a format error and the box is emptied.
    QTest::newRow("threshold point deleted") << "Text7" << "1.5<\b" << "" << QStringList{"输入数据格式错误！"};
    QTest::newRow("count 16") << "Text27" << "16" << "" << QStringList{range};
    QTest::newRow("count 15") << "Text27" << "15" << "15" << QStringList{};
    QTest::newRow("count 0") << "Text27" << "0" << "" << QStringList{range};
    QTest::newRow("interval 0") << "Text28" << "0" << "" << QStringList{range};
    QTest::newRow("interval 256") << "Text28" << "256" << "" << QStringList{range};
    QTest::newRow("interval 255") << "Text28" << "255" << "255" << QStringList{};
    QTest::newRow("interval letter") << "Text28" << "k" << "" << QStringList{"请输入1~255数据”！"};
    QTest::newRow("delay 300") << "Text31" << "300" << "" << QStringList{"请输入0~255之间的数值！"};
    QTest::newRow("delay 1000") << "Text31" << "1000" << "" << QStringList{"请输入0~255之间的数值！"};
    QTest::newRow("delay 2.5") << "Text31" << "2.5" << "2.5" << QStringList{};
    QTest::newRow("delay letter") << "Text31" << "x" << "" << QStringList{"请输入数字符！"};
    QTest::newRow("delay two points") << "Text31" << ".." << "" << QStringList{"请输入0~255之间的数值！"};
    // 1.26 keeps only one decimal place: the box shows 1.3, with the decimal message.
    QTest::newRow("coefficient 1.26") << "Text30" << "1.26" << "1.3" << QStringList{"小数位数最大为1！"};
    QTest::newRow("coefficient 2.5") << "Text30" << "2.5" << "" << QStringList{"请输入0到2.0V之间的数值！"};
    QTest::newRow("coefficient 2.0") << "Text30" << "2.0" << "2.0" << QStringList{};
    QTest::newRow("coefficient 2") << "Text30" << "2" << "2" << QStringList{};
    // 2.06 fails both checks in turn: first the range message, then the decimal message, and the
    // box ends empty.
    QTest::newRow("coefficient 2.06, two messages")
        << "Text30" << "2.06" << "" << QStringList{"请输入0到2.0V之间的数值！", "小数位数最大为1！"};
    // A lone point is kept without a message, since digits may still follow.
    QTest::newRow("coefficient lone point waits for digits") << "Text30" << "." << "." << QStringList{};
    QTest::newRow("coefficient letter") << "Text30" << "v" << "" << QStringList{"请输入数字符！"};
}

// Every row must leave the box marked, even when its text was refused and cleared. Every message
// must have title KX51M0203 and a single OK button.
void SheetTest::fieldChecks()
{
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    // Looks the box up by object name; an unknown name stops the run.
    auto *edit = find<QLineEdit>(box);
    for (const QString &m : messages)
        boxes->expect(m);
    type(edit, keys);
    QCOMPARE(edit->text(), text);
    QCOMPARE(boxes->texts(), messages);
    for (const Message &m : boxes->shown) {
        QCOMPARE(m.title, QString("KX51M0203"));
        QCOMPARE(m.buttons, Buttons::Ok);
    }
    QVERIFY(ui::isMarked(edit));
}

void SheetTest::keysInNumberBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("before");     // set by the program
    QTest::addColumn<QString>("keys");       // a key sequence
    QTest::addColumn<QString>("clipboard");  // put there first
    QTest::addColumn<QString>("message");    // empty: none
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QString>("after");

    // Keys that type no character: the box does what it does, no message, no mark.
    QTest::newRow("Enter in the count") << "Text27" << "5" << "Return" << "" << "" << false << "5";
    QTest::newRow("keypad Enter in a threshold") << "Text7" << "1.5" << "Enter" << "" << "" << false << "1.5";
    QTest::newRow("Tab in the interval") << "Text28" << "60" << "Tab" << "" << "" << false << "60";
    QTest::newRow("arrows, Home, End in the coefficient")
        << "Text30" << "1.5" << "Left, Right, Home, End" << "" << "" << false << "1.5";
    QTest::newRow("Ctrl+A, Ctrl+C in the delay") << "Text31" << "30" << "Ctrl+A, Ctrl+C" << "" << "" << false << "30";
    QTest::newRow("Ctrl+X with nothing selected") << "Text9" << "2.5" << "Ctrl+X" << "" << "" << false << "2.5";
    QTest::newRow("Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z with nothing to undo")
        << "Text27" << "5" << "Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z" << "" << "" << false << "5";
    QTest::newRow("Enter in 号码16") << "Text42" << "139" << "Return" << "" << "" << false << "139";
    QTest::newRow("Ctrl+A, Ctrl+C in 号码5") << "Text6" << "139" << "Ctrl+A, Ctrl+C" << "" << "" << false << "139";

    // Shortcuts that change the text: an edit like any other, through the
    // field's own check, marked.
    QTest::newRow("Ctrl+X of a selection") << "Text9" << "2.5" << "Ctrl+A, Ctrl+X" << "" << "" << true << "";
    QTest::newRow("Ctrl+V into a threshold") << "Text10" << "1" << "Ctrl+V" << ".5" << "" << true << "1.5";
    QTest::newRow("Ctrl+V of letters into a threshold")
        << "Text10" << "" << "Ctrl+V" << "ab" << "输入数据格式错误！" << true << "";
    QTest::newRow("Shift+Insert into the count") << "Text27" << "" << "Shift+Ins" << "12" << "" << true << "12";
    QTest::newRow("Shift+Insert out of the count's range")
        << "Text27" << "" << "Shift+Ins" << "16" << "输入数据超出范围！" << true << "";
    QTest::newRow("Ctrl+V into 号码3") << "Text4" << "" << "Ctrl+V" << "13800138000" << "" << true << "13800138000";
    QTest::newRow("Shift+Insert of letters into 号码5")
        << "Text6" << "139" << "Shift+Ins" << "ab" << "请输入数字！" << true << "139";

    // Typed characters, as always: refused ones with their message, all marked.
    QTest::newRow("a digit") << "Text7" << "" << "1" << "" << "" << true << "1";
    QTest::newRow("a letter in a threshold") << "Text7" << "" << "X" << "" << "请输入数字或“.”！" << true << "";
    QTest::newRow("a space in 号码6") << "Text32" << "139" << "Space" << "" << "请输入数字符！" << true << "139";
    QTest::newRow("Backspace") << "Text27" << "5" << "Backspace" << "" << "" << true << "";
    QTest::newRow("Backspace in an empty box") << "Text28" << "" << "Backspace" << "" << "" << true << "";
}

void SheetTest::keysInNumberBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(QString, clipboard);
    QFETCH(QString, message);
    QFETCH(bool, marked);
    QFETCH(QString, after);
    // Looks the row's box up by object name.
    auto *edit = find<QLineEdit>(box);
    // Text set by the program does not mark the box, so any mark below comes from the keys.
    edit->setText(before);
    QGuiApplication::clipboard()->setText(clipboard);
    if (!message.isEmpty())
        boxes->expect(message);

    edit->setFocus();
    // The keys go through press, so each carries the text an X server would give it.
    press(edit, QKeySequence(keys));
    QCOMPARE(edit->text(), after);
    QCOMPARE(boxes->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(ui::isMarked(edit), marked);
    // "待写入" lists what is marked, and nothing else.
    QApplication::processEvents();
    // The pending panel has one line exactly when the box is marked.
    QCOMPARE(main->pending()->lines().size(), marked ? 1 : 0);
}

void SheetTest::handlersWriteWhereTheFrameSays_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shows");
    QTest::addColumn<bool>("advances");
    // Twenty UTF-16 spaces, four hex digits each.
    const QByteArray spaces = QByteArray("0020").repeated(20);
    QTest::newRow("alarm text of C: twenty spaces, then code 0")
        << answer(4, "43" + spaces + "0000") << "Text26" << QString(20, ' ') << true;
    // The text stops at the first code 0, so the 0041 after it never shows.
    QTest::newRow("alarm text ends at the first code 0")
        << answer(4, "33 62A5 8B66 0020 0000 0041") << "Text17" << "报警 " << true;
    // The byte 0x3C is 60, and it shows as the interval.
    QTest::newRow("count and interval") << answer(3, "05 3C") << "Text28" << "60" << true;
    // One byte short of the padded length: nothing is written and no step completes.
    QTest::newRow("count and interval one byte short: no answer")
        << answer(3, "05 3C").chopped(1) << "Text28" << "" << false;
    QTest::newRow("numbers 16 and 1 of DI1") << answer(5, "31 80 01 02") << "Check37(0)" << "checked" << true;
    QTest::newRow("relay of DI1") << answer(5, "31 80 01 02") << "Combo2(0)" << "继电器2" << true;
    // Level mask 0x0A is binary 1010. Bit 1 set makes DI2 高, and bit 0 clear makes DI1 低, as the
    // next row checks.
    QTest::newRow("levels 0x0A: DI2 high") << answer(6, "0A 33 40 00 10 01 02 03 04") << "Combo1(1)" << "高" << true;
    QTest::newRow("levels 0x0A: DI1 low") << answer(6, "0A 33 40 00 10 01 02 03 04") << "Combo1(0)" << "低" << true;
    // The byte 0x40 is 64, and the threshold shows 2.5.
    QTest::newRow("threshold byte 64") << answer(6, "0A 33 40 00 10 01 02 03 04") << "Text8" << "2.5" << true;
    // The byte 0x34 is 52, and it shows as 2.0; the refused-values test has 53 refused.
    QTest::newRow("coefficient byte 52") << answer(10, "34") << "Text30" << "2.0" << true;
    // The byte 0x1E is 30.
    QTest::newRow("delay") << answer(13, "1E") << "Text31" << "30" << true;
    QTest::newRow("enables") << answer(7, "01 00 00 01 00 00 00 00 00 00 00 01") << "Check6(11)" << "checked" << true;
    // The slot byte 0x46, 'F', fills Text42. This answer, like the ones below, completes no query
    // step.
    QTest::newRow("phone number F") << answer(2, "46 01 35 00 00 00 00") << "Text42" << "13500000000" << false;
    // The lower-case 'a', 0x61, names no slot, so Text38 stays empty.
    QTest::newRow("phone slot a (lower case) writes nothing")
        << answer(2, "61 01 35 00 00 00 00") << "Text38" << "" << false;
    QTest::newRow("password in ASCII") << answer(1, "0061 0062") << "Text1" << "ab" << false;
    QTest::newRow("version") << answer(11, "56 32 2E 31 2E 33") << "Text29" << "V2.1.3" << false;
    QTest::newRow("analog 255") << answer(9, "FF 33 40 00") << "Label10" << "10.0" << false;
}

// Starts a query first, so a completed step can be counted, then delivers the row's single frame.
void SheetTest::handlersWriteWhereTheFrameSays()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, control);
    QFETCH(QString, shows);
    QFETCH(bool, advances);
    QSignalSpy *done = startQuery();
    deliver(frame);
    QWidget *w = find<QWidget>(control);
    QString text;
    // Reads the control's state by its type: a check box as "checked" or "unchecked", any other
    // type by its text.
    if (auto *box = qobject_cast<QCheckBox *>(w))
        text = box->isChecked() ? "checked" : "unchecked";
    else if (auto *combo = qobject_cast<QComboBox *>(w))
        text = combo->currentText();
    else if (auto *edit = qobject_cast<QLineEdit *>(w))
        text = edit->text();
    else if (auto *label = qobject_cast<QLabel *>(w))
        text = label->text();
    QCOMPARE(text, shows);
    // A step is counted only for the rows that advance.
    QCOMPARE(done->count(), advances ? 1 : 0);
    QVERIFY(boxes->shown.isEmpty());
}

void SheetTest::refusedModuleValuesAreClearedWithTheirMessage_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("messages");
    const QString range = "输入数据超出范围！";
    QTest::newRow("count 0") << answer(3, "00 05") << "Text27" << QStringList{range};
    QTest::newRow("count 16") << answer(3, "10 05") << "Text27" << QStringList{range};
    QTest::newRow("threshold byte 255 shows 10.0") << answer(6, "00 FF 00 00 00 00 00 00 00") << "Text7"
                                                   << QStringList{range};
    QTest::newRow("coefficient byte 53") << answer(10, "35") << "Text30" << QStringList{"请输入0到2.0V之间的数值！"};
}

// A value the module sends out of range leaves the box empty and shows its message. The box is not
// marked, and the query still counts the step as done.
void SheetTest::refusedModuleValuesAreClearedWithTheirMessage()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, box);
    QFETCH(QStringList, messages);
    QSignalSpy *done = startQuery();
    for (const QString &m : messages)
        boxes->expect(m);
    deliver(frame);
    // The box ends empty rather than holding the refused value.
    QCOMPARE(find<QLineEdit>(box)->text(), QString());
    QCOMPARE(boxes->texts(), messages);
    // A refused value still completes its step, so the sequence goes on.
    QCOMPARE(done->count(), 1);  // the sequence goes on
    // The box is cleared but not marked, since no user edited it.
    QVERIFY(!ui::isMarked(find<QWidget>(box)));
}

void SheetTest::enableBytesBeyondABoxStateEndTheHandler()
{
    // 2 greys a box; 5 is no state at all and ends the handler there.
    QSignalSpy *done = startQuery();
    // Byte 1 on enable box 0 ticks it, and 2 on box 1 greys it. The third byte, 5, stops the
    // handler, so boxes 2 and later stay unticked although their bytes are 1.
    deliver(answer(7, "01 02 05 01 01 01 01 01 01 01 01 01"));
    SheetPage &p = sheet->page;
    QCOMPARE(p.Check6[0]->checkState(), Qt::Checked);
    QCOMPARE(p.Check6[1]->checkState(), Qt::PartiallyChecked);
    QCOMPARE(p.Check6[2]->checkState(), Qt::Unchecked);
    QCOMPARE(p.Check6[3]->checkState(), Qt::Unchecked);
    // Only box 0 sets a bit; a greyed box does not count in the mask.
    QCOMPARE(sheet->EnableMask(), quint16(1));
    QCOMPARE(done->count(), 1);

    // Clicking a greyed box makes it an ordinary two-state box again.
    QTest::mouseClick(p.Check6[1], Qt::LeftButton, {}, QPoint(5, p.Check6[1]->height() / 2));
    QCOMPARE(p.Check6[1]->checkState(), Qt::Checked);
    QVERIFY(!p.Check6[1]->isTristate());
}

void SheetTest::digitalLevelsShowOnColours()
{
    // The bytes 00, 01, FF and 00 show as low, high, high and low. FF counts as high like 01, so
    // any non-zero byte reads as high.
    deliver(answer(12, "00 01 FF 00"));
    const QString texts[4] = {"低", "高", "高", "低"};
    const QColor colours[4] = {QColor(0, 255, 0), QColor(255, 0, 0), QColor(255, 0, 0), QColor(0, 255, 0)};
    for (int k = 0; k < 4; ++k) {
        QLabel *l = main->debugPage->digitalValues[k];
        QCOMPARE(l->text(), texts[k]);
        QCOMPARE(l->palette().color(QPalette::Window), colours[k]);
    }
}

void SheetTest::pastedRunOfDigitsNeverShowsAWrongValue_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("mayFollow");  // a second message the field may show after the first
    QTest::newRow("window coefficient") << "Text30" << "请输入0到2.0V之间的数值！" << "小数位数最大为1！";
    QTest::newRow("threshold") << "Text7" << "输入数据超出范围！" << "";
}

// A run of digits pasted over "1.5" must leave the box empty with the field's message. Each text
// the box passes through on the way must be empty or equal in value to the pasted number.
void SheetTest::pastedRunOfDigitsNeverShowsAWrongValue()
{
    // More digits than a 64-bit whole number of tenths can hold.
    const QString pasted = "1234567890123456789";
    QFETCH(QString, box);
    QFETCH(QString, message);
    QFETCH(QString, mayFollow);
    auto *edit = find<QLineEdit>(box);
    edit->setText("1.5");
    QStringList held;
    // Records every text the box holds, including ones that come and go inside the insert.
    connect(edit, &QLineEdit::textChanged, this, [&held](const QString &t) { held << t; });
    boxes->expect(message);
    if (!mayFollow.isEmpty())
        boxes->expect(mayFollow);

    // A paste passes no keystroke filter.
    edit->selectAll();
    edit->insert(pasted);

    QCOMPARE(edit->text(), QString());
    QCOMPARE(boxes->texts().value(0), message);
    QVERIFY2(boxes->texts().size() == 1 || (boxes->texts().size() == 2 && !mayFollow.isEmpty()),
             qPrintable(boxes->texts().join(" / ")));
    // At least one change must have happened, otherwise the loop below would check nothing.
    QVERIFY(!held.isEmpty());
    for (const QString &t : held) {
        // Every text on the way reads as the pasted number, or is empty.
        QVERIFY2(t.isEmpty() || decimalValue(t) == decimalValue(pasted), qPrintable(t));
    }
}

void SheetTest::alarmTextTyping_data()
{
    QTest::addColumn<int>("held");  // characters of the module's answer the box shows
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("left");  // characters of the answer left, plus any typed
    QTest::addColumn<QString>("typed");
    // With 19 characters from the module, "x" is taken as the 20th and "y" is refused.
    QTest::newRow("a 20th character is taken") << 19 << "xy" << 19 << "x";
    QTest::newRow("a 21st character is refused") << 20 << "x" << 20 << "";
    // Backspace on 21 received characters leaves 20, without a refusal.
    QTest::newRow("21 from the module, Backspace") << 21 << "\b" << 20 << "";
    // With 21 held, a 22nd character is refused, and the 21 from the module are kept.
    QTest::newRow("21 from the module, a 22nd character is refused") << 21 << "x" << 21 << "";
}

void SheetTest::alarmTextTyping()
{
    // An answer carries 21 characters; a user may type 20.
    const QString received = "一二三四五六七八九十甲乙丙丁戊己庚辛壬癸子";
    QFETCH(int, held);
    QFETCH(QString, keys);
    QFETCH(int, left);
    QFETCH(QString, typed);
    // The channel byte 0x31 comes first, then the first characters of received. The padding zeros
    // from answer() end the text.
    deliver(answer(4, "31" + wideHex(received.left(held))));
    QLineEdit *box = sheet->page.alarmTexts[0];
    QCOMPARE(box->text(), received.left(held));
    type(box, keys);
    QCOMPARE(box->text(), received.left(left) + typed);
}

void SheetTest::alarmTextNeverSplitsACharacter_data()
{
    // The module takes 20 UTF-16 units; an emoji takes two of them.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("byInputMethod");
    QTest::addColumn<QString>("shown");
    QTest::newRow("18 and an emoji pasted: 20 units") << "" << QString(18, 'x') + emoji << false << QString(18, 'x') + emoji;
    QTest::newRow("19 and an emoji pasted: refused whole") << "" << QString(19, 'x') + emoji << false << "";
    QTest::newRow("an emoji pasted after 19") << QString(19, 'x') << emoji << false << QString(19, 'x');
    QTest::newRow("an emoji typed after 19") << QString(19, 'x') << emoji << true << QString(19, 'x');
    QTest::newRow("an emoji typed after 18") << QString(18, 'x') << emoji << true << QString(18, 'x') + emoji;
}

// The box holds at most 20 UTF-16 units. A pasted or committed text that would cross that limit
// must not leave half a surrogate pair at the end.
void SheetTest::alarmTextNeverSplitsACharacter()
{
    QFETCH(QString, held);
    QFETCH(QString, pasted);
    QFETCH(bool, byInputMethod);
    QFETCH(QString, shown);
    QLineEdit *box = sheet->page.alarmTexts[0];
    box->setText(held);
    box->setFocus();
    // Moves the cursor to the end without selecting, so the insert or commit is appended to the
    // held text.
    box->end(false);
    if (byInputMethod) {
        QInputMethodEvent commit;
        commit.setCommitString(pasted);
        QApplication::sendEvent(box, &commit);
    } else {
        box->insert(pasted);  // what a paste or a drop does
    }
    QCOMPARE(box->text(), shown);
    QVERIFY(box->text().size() <= 20);
    // No high surrogate at the end means no emoji was cut in two.
    QVERIFY(box->text().isEmpty() || !box->text().back().isHighSurrogate());
}

// A control character would end the text on the module (code 0) or be
// shown as it likes: a paste, drop or input-method commit that brings one
// is refused whole, with a message naming the field. A text without one
// still goes in.
void SheetTest::alarmTextRefusesControlCharacters_data()
{
    // "paste" goes through the clipboard and paste(); "drop" inserts directly; anything else
    // commits through the input method.
    QTest::addColumn<QString>("how");  // paste (the clipboard), drop (an insert), input method
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("shown");
    // A line break anywhere in the pasted text refuses all of it, so even the "后门" before it stays
    // out.
    QTest::newRow("pasted line break") << "paste" << "后门\n被打开" << "前门";
    QTest::newRow("dropped code 0") << "drop" << QString("后门") + QChar(0) << "前门";
    QTest::newRow("input method tab") << "input method" << "\t" << "前门";
    QTest::newRow("pasted DEL") << "paste" << QString(QChar(0x7F)) << "前门";
    QTest::newRow("pasted plain text") << "paste" << "后门" << "前门后门";
}

void SheetTest::alarmTextRefusesControlCharacters()
{
    QFETCH(QString, how);
    QFETCH(QString, given);
    QFETCH(QString, shown);
    QLineEdit *box = sheet->page.alarmTexts[2];
    box->setText("前门");
    box->setFocus();
    box->end(false);
    // A row counts as refused when the box must still read only "前门".
    const bool refused = shown == "前门";
    // The message names DI3, because alarmTexts[2] is that channel's box.
    if (refused)
        boxes->expect("DI3 报警信息不能含控制字符（如换行、制表符）：粘贴或拖入的文字没有放进去。");
    if (how == "paste") {
        QGuiApplication::clipboard()->setText(given);
        box->paste();
    } else if (how == "drop") {
        box->insert(given);
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(given);
        QApplication::sendEvent(box, &commit);
    }
    QCOMPARE(box->text(), shown);
    // Zero pending shows the expected refusal was met; a text without control characters must show
    // no box.
    QCOMPARE(boxes->pending(), 0);
    QCOMPARE(boxes->shown.size(), refused ? 1 : 0);
}

QTEST_MAIN(SheetTest)
namespace {

// Every control of the sheet and the phone page, one line each, in a fixed order.
QStringList controlsOf(MainWindow &w)
{
    // One line per channel gives the enable state as a number, the relay index, the text in
    // brackets, and one 0 or 1 per phone number. Then comes the level index for a digital channel,
    // or the threshold text for the others. After the channels come the four setting boxes and
    // each phone number.
    const SheetPage &p = w.sheet()->page;
    QStringList seen;
    for (int i = 0; i < ChannelCount; ++i) {
        QString row = QString("ch%1 enable=%2 relay=%3 text=[%4] numbers=").arg(i).arg(int(p.Check6[i]->checkState()))
                          .arg(p.Combo2[i]->currentIndex()).arg(p.alarmTexts[i]->text());
        for (int n = 0; n < PhoneCount; ++n)
            row += p.numbers[n][i]->isChecked() ? '1' : '0';
        if (isDigitalChannel(i))
            row += " level=" + QString::number(p.Combo1[i]->currentIndex());
        else
            row += " threshold=" + p.threshold(i)->text();
        seen << row;
    }
    for (QLineEdit *box : {p.Text27, p.Text28, p.Text30, p.Text31})
        seen << box->objectName() + '=' + box->text();
    for (int n = 1; n <= PhoneCount; ++n)
        seen << QString("phone%1=%2").arg(n).arg(w.phonePage->number(n)->text());
    return seen;
}

ModuleConfig variedConfig()
{
    // Starts from the seeded configuration and sets fields the rows depend on. Channel 2 is ticked
    // so the greyed row has a ticked box to grey. The other fields set are a full-width mark, a
    // text of the greatest length, and a text containing a space.
    ModuleConfig c = test::randomConfig(51);
    c.channels[2].enabled = true;
    c.channels[0].text = "水位过高！";                         // U+FF01: a byte FF on the wire
    c.channels[1].text = QString(AlarmTextChars, QChar(0x95E8));  // as long as a text may be
    c.channels[5].text = "前门 开";
    return c;
}

}  // namespace

// Lets ModuleConfig be a column of the data table.
Q_DECLARE_METATYPE(kx51::ModuleConfig)

// The same configuration reaches the sheet two ways: as the answers of a
// module that holds it (a query), and as a configuration (a file, a backup,
// office mode). Both show the same controls, except where a module says
// more than a configuration holds: the spaces it fills a text with stay in
// the box, and an enable byte 2 shows the greyed third state.
void SheetTest::answersAndAConfigurationShowTheSame_data()
{
    QTest::addColumn<ModuleConfig>("config");
    QTest::addColumn<int>("paddedChannel");  // the module fills this channel's text with spaces
    QTest::addColumn<int>("greyedChannel");  // the module answers 2 for this channel's enable
    QTest::newRow("factory") << factoryConfig() << -1 << -1;
    QTest::newRow("every field set") << variedConfig() << -1 << -1;
    QTest::newRow("a text filled with spaces") << variedConfig() << 5 << -1;
    QTest::newRow("the greyed third state") << variedConfig() << -1 << 2;
}

// The configuration reaches the sheet twice: as answer frames dispatched to the main window
// without a running query, and through showConfig on a second window. The controls are then
// compared line by line.
void SheetTest::answersAndAConfigurationShowTheSame()
{
    QFETCH(ModuleConfig, config);
    QFETCH(int, paddedChannel);
    QFETCH(int, greyedChannel);

    // A query's answers, each through the line's dispatch.
    const auto answerFor = [&](Cmd cmd, int selector) {
        // Builds the answer a module holding config would give for this command and selector; a
        // missing answer fails the row.
        std::optional<codec::Answer> a = codec::answerOf(cmd, selector, config, {}, QString());
        QVERIFY(a);
        if (cmd == Cmd::AlarmMsg && selector >= 0 && selector == paddedChannel)
            a->text = config.channels[selector].text.leftJustified(AlarmTextChars + 1, ' ');
        // A row can make the module answer the byte 2 for one channel's enable.
        if (cmd == Cmd::OpenChSend && greyedChannel >= 0)
            a->enableBytes[greyedChannel] = 2;
        deliver(codec::answerFrame(*a));
    };
    // Whole-sheet answers first, then each channel's text and numbers, then each phone slot.
    for (Cmd cmd : {Cmd::Alarm, Cmd::MsgV, Cmd::OpenChSend, Cmd::WndCft, Cmd::TimeDelayRead})
        answerFor(cmd, -1);
    for (int i = 0; i < ChannelCount; ++i) {
        answerFor(Cmd::AlarmMsg, i);
        answerFor(Cmd::MsgSend, i);
    }
    for (int n = 0; n < PhoneCount; ++n)
        answerFor(Cmd::TelNum, n);

    // The second window shares the wait window and shows the configuration through its model, with
    // the settings and the phone numbers.
    MainWindow opened(wait);
    opened.model()->showConfig(config, FieldSet::settings() | FieldSet::phones());

    QStringList expected = controlsOf(opened);
    // The padded channel's line must differ only in its text, which keeps the spaces.
    if (paddedChannel >= 0)
        expected[paddedChannel].replace(QString("text=[%1]").arg(config.channels[paddedChannel].text),
                                        QString("text=[%1]").arg(config.channels[paddedChannel].text.leftJustified(
                                            AlarmTextChars + 1, ' ')));
    // The greyed channel's line must differ only in its enable state: partly checked instead of
    // checked.
    if (greyedChannel >= 0)
        expected[greyedChannel].replace(QString("enable=%1").arg(int(Qt::Checked)),
                                        QString("enable=%1").arg(int(Qt::PartiallyChecked)));
    QCOMPARE(controlsOf(*main), expected);
    // What either would write is the configuration itself; but a greyed box
    // is not a ticked one, so a write would leave that channel off.
    ModuleConfig fromAnswers = main->model()->values();
    ModuleConfig written = config;
    if (paddedChannel >= 0)
        fromAnswers.channels[paddedChannel].text = configText(fromAnswers.channels[paddedChannel].text);
    // A greyed box reads as off, so the configuration expected back has that channel disabled.
    if (greyedChannel >= 0)
        written.channels[greyedChannel].enabled = false;
    QCOMPARE(fromAnswers, written);
    // Showing a configuration and reading it back gives exactly the configuration.
    QCOMPARE(opened.model()->values(), config);
}

#include "test_sheet.moc"
