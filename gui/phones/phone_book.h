// The sixteen alarm phone numbers on the page "号码设置": the boxes' keystroke
// filters and marks, "设置号码" (Command7), which writes back the edited
// numbers after checking their form, and "查询号码" (Command8), which empties
// the boxes and asks the module for every number.
//
// Both run on Timer2, one request at most per tick, and neither waits for
// answers: the answer handler fills the boxes whenever an answer comes. The
// shared step counter says which step is due: 20 down to 6 while writing
// (numbers 2 to 16; number 1 goes out with the click), 40 down to 26 while
// reading, then 0; the tick that finds any other value unlocks the window.
#pragma once

#include <QObject>

class QTimer;

namespace kx51 {

class FrameLink;
class MainWindow;

class PhoneBook : public QObject {
    Q_OBJECT
public:
    explicit PhoneBook(MainWindow &main);

    QTimer *Timer2;  // one step per tick: 200 ms after a request, 5 ms after an idle write step

    // The number every edited box that was left empty is given.
    static const QString DefaultTelNum;

private:
    void guardBoxes();
    void startWrite();  // Command7
    void startRead();   // Command8
    void stepTick();    // Timer2
    // Gives an edited empty box the default number, then checks and sends an
    // edited number. True when the number was edited (sent or refused).
    bool writeNumber(int n);
    // Sends number n when it starts with 13, 15 or 18 and has eleven digits;
    // otherwise tells the user why not.
    void CheckTelNum(int n);
    void sendRead(int n);
    void hideWait();

    MainWindow &main_;
    FrameLink &link_;
};

}  // namespace kx51
