#include "write/phone_book.h"

#include "link/frame_link.h"
#include "protocol/codes.h"
#include "protocol/requests.h"
#include "sheet/field_checks.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/ui_kit.h"
#include "shell/wait_window.h"
#include "write/encoding.h"
#include "write/phone_page.h"

#include <QTimer>
#include <algorithm>

namespace kx51 {

const QString PhoneBook::DefaultTelNum = QStringLiteral("13500000000");

namespace {

constexpr quint8 WriteFirstStep = 20, WriteLastStep = 6;  // numbers 2..16
constexpr quint8 ReadFirstStep = 40, ReadLastStep = 26;   // numbers 2..16
constexpr int RequestGapMs = 200;
constexpr int IdleStepMs = 5;
// An edited box left empty among numbers 1 to 5 is asked about before the
// default number goes in; numbers 6 to 16 get it without a question.
constexpr int AskedNumbers = 5;

int writeStepNumber(quint8 step) { return 22 - step; }
int readStepNumber(quint8 step) { return 42 - step; }
int writeStepBar(quint8 step) { return step == 20 ? 40 : step == 19 ? 60 : 80; }

// Progress shown while numbers 2..15 are read (steps 40 down to 27).
constexpr int ReadStepBar[] = {40, 60, 80, 40, 60, 80, 40, 60, 80, 40, 60, 80, 60, 60};

bool isEditedAndEmpty(const QLineEdit *box) { return box->text().isEmpty() && ui::isMarked(box); }

}  // namespace

PhoneBook::PhoneBook(MainWindow &main)
    : QObject(&main), Timer2(new QTimer(&main)), main_(main), link_(*main.link())
{
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(500);
    Timer2->setTimerType(Qt::PreciseTimer);
    connect(Timer2, &QTimer::timeout, this, &PhoneBook::stepTick);
    connect(main.phonePage->Command7, &QPushButton::clicked, this, &PhoneBook::startWrite);
    connect(main.phonePage->Command8, &QPushButton::clicked, this, &PhoneBook::startRead);
    guardBoxes();
}

// Digits and Backspace only; every typed character marks the box, a
// refused one once its message has been closed.
void PhoneBook::guardBoxes()
{
    for (int n = 1; n <= PhoneCount; ++n)
        guardKeystrokes(main_.phonePage->number(n), n == 5 ? FieldKind::Phone5 : FieldKind::Phone);
}

void PhoneBook::startWrite()
{
    const auto &boxes = main_.phonePage->numbers;
    const bool askFirst = std::any_of(boxes.begin(), boxes.begin() + AskedNumbers, isEditedAndEmpty);
    if (askFirst && ask(&main_, msg::confirmDefaultNumber()) != Answer::Yes)
        return;
    main_.lockAll();
    link_.StepNo = WriteFirstStep;
    main_.wait()->setBar(20);
    main_.openWait();
    Timer2->setInterval(writeNumber(1) ? RequestGapMs : IdleStepMs);
    Timer2->start();
}

void PhoneBook::startRead()
{
    for (QLineEdit *box : main_.phonePage->numbers) {
        box->clear();
        ui::setTextColour(box, ui::NormalColour);
    }
    main_.lockAll();
    link_.StepNo = ReadFirstStep;
    main_.wait()->setBar(20);
    main_.openWait();
    sendRead(1);
    Timer2->setInterval(RequestGapMs);
    Timer2->start();
}

void PhoneBook::stepTick()
{
    Timer2->stop();
    quint8 &step = link_.StepNo;
    WaitWindow &wait = *main_.wait();
    if (step <= WriteFirstStep && step > WriteLastStep) {
        wait.setBar(writeStepBar(step));
        Timer2->setInterval(writeNumber(writeStepNumber(step)) ? RequestGapMs : IdleStepMs);
        Timer2->start();
        --step;
    } else if (step == WriteLastStep) {
        writeNumber(PhoneCount);
        Timer2->setInterval(RequestGapMs);
        Timer2->start();
        step = 0;
        // Refused numbers keep their digits but lose their marks too.
        for (QLineEdit *box : main_.phonePage->numbers)
            ui::setTextColour(box, ui::NormalColour);
        hideWait();
    } else if (step <= ReadFirstStep && step > ReadLastStep) {
        wait.setBar(ReadStepBar[ReadFirstStep - step]);
        sendRead(readStepNumber(step));
        Timer2->start();
        --step;
    } else if (step == ReadLastStep) {
        sendRead(PhoneCount);
        Timer2->start();
        step = 0;
        hideWait();
    } else {
        main_.unlockAll();
    }
}

bool PhoneBook::writeNumber(int n)
{
    QLineEdit *box = main_.phonePage->number(n);
    if (isEditedAndEmpty(box))
        box->setText(DefaultTelNum);
    if (!ui::isMarked(box))
        return false;
    CheckTelNum(n);
    return true;
}

void PhoneBook::CheckTelNum(int n)
{
    const QChar slot = SlotCode(n);
    const QString t = enc::TelNumText(n, main_.phonePage->number(n)->text());
    if (t.mid(1, 1) != QLatin1String("1")) {
        ask(&main_, msg::phoneNumberNotStartingWith1(slot));
        return;
    }
    // A lone "1" has no second digit to test; the length check refuses it.
    const QString second = t.mid(2, 1);
    if (!second.isEmpty() && !QStringLiteral("358").contains(second)) {
        ask(&main_, msg::phoneNumberBadPrefix(slot));
        return;
    }
    if (const auto last = req::TelNumSet(link_.TxBuf, t))
        link_.SendFrame(*last);
    else
        ask(&main_, msg::phoneNumberTooShort(slot));
}

void PhoneBook::sendRead(int n) { link_.SendFrame(req::TelNumQuery(link_.TxBuf, QString::number(n))); }

// What the port window's WaitHide does, less stopping its give-up timer:
// that one runs only until a module has answered, and this window is
// usable only after that.
void PhoneBook::hideWait()
{
    WaitWindow &wait = *main_.wait();
    wait.Timer1->stop();
    wait.ProgressVal = 0;
    wait.setBar(0);
    wait.hide();
}

}  // namespace kx51
