#include "gui/phones/phone_book.h"

#include "core/exchange/plans.h"
#include "core/protocol/answers.h"
#include "gui/kit/busy.h"
#include "gui/kit/field_checks.h"
#include "gui/kit/messages.h"
#include "gui/kit/ui_kit.h"
#include "gui/phones/phone_page.h"

#include <algorithm>

namespace kx51 {

const QString PhoneBook::DefaultTelNum = QStringLiteral("13500000000");

namespace {

// An edited box left empty among numbers 1 to 5 is asked about before the
// default number goes in; numbers 6 to 16 get it without a question.
constexpr int AskedNumbers = 5;

bool isEditedAndEmpty(const QLineEdit *box) { return box->text().isEmpty() && ui::isMarked(box); }

}  // namespace

PhoneBook::PhoneBook(PhonePage &page, exchange::Engine &engine, Busy &busy, QObject *parent)
    : QObject(parent), page_(page), busy_(busy), run_(engine, this)
{
    connect(page.Command7, &QPushButton::clicked, this, &PhoneBook::startWrite);
    connect(page.Command8, &QPushButton::clicked, this, &PhoneBook::startRead);
    connect(&engine, &exchange::Engine::answered, this, &PhoneBook::answered);
    connect(&run_, &EngineRun::progress, this, [this](int v) { busy_.wait()->setBar(v); });
    connect(&run_, &EngineRun::progressClosed, this, &PhoneBook::hideWait);
    connect(&run_, &EngineRun::notice, this, &PhoneBook::tell);
    connect(&run_, &EngineRun::stepDone, this, &PhoneBook::stepDone);
    connect(&run_, &EngineRun::finished, this, &PhoneBook::finished);
    guardBoxes();
}

// Digits and Backspace only; every typed character marks the box, a
// refused one once its message has been closed.
void PhoneBook::guardBoxes()
{
    for (int n = 1; n <= PhoneCount; ++n)
        guardKeystrokes(page_.number(n), n == 5 ? InputKind::Phone5 : InputKind::Phone);
}

// UartRec_TelNum and UartRec_SoftVer.
void PhoneBook::answered(const QByteArray &answer)
{
    const auto cmd = rsp::acceptedAnswer(answer);
    if (cmd == Cmd::TelNum) {
        const rsp::TelNum t = rsp::telNum(answer);
        if (const auto slot = slotFromCode(t.slotByte))
            page_.number(*slot)->setText(t.digits);
    } else if (cmd == Cmd::SoftVer) {
        page_.Text29->setText(rsp::softVer(answer));
    }
}

void PhoneBook::startWrite()
{
    const auto &boxes = page_.numbers;
    const bool askFirst = std::any_of(boxes.begin(), boxes.begin() + AskedNumbers, isEditedAndEmpty);
    if (askFirst && ask(page_.window(), msg::confirmDefaultNumber()) != Answer::Yes)
        return;
    busy_.lockAll();
    if (isEditedAndEmpty(page_.number(1)))
        page_.number(1)->setText(DefaultTelNum);
    busy_.wait()->setBar(20);
    busy_.openWait();
    std::array<QString, PhoneCount> numbers;
    FieldSet edited;
    for (int n = 1; n <= PhoneCount; ++n) {
        QLineEdit *box = page_.number(n);
        numbers[n - 1] = isEditedAndEmpty(box) ? DefaultTelNum : box->text();
        if (ui::isMarked(box))
            edited.insert({FieldKind::Phone, n - 1});
    }
    writing_ = true;
    run_.start(exchange::phoneWritePlan(numbers, edited));
}

void PhoneBook::startRead()
{
    for (QLineEdit *box : page_.numbers) {
        box->clear();
        ui::setTextColour(box, ui::NormalColour);
    }
    busy_.lockAll();
    busy_.wait()->setBar(20);
    busy_.openWait();
    writing_ = false;
    run_.start(exchange::phoneReadPlan());
}

void PhoneBook::tell(const exchange::Notice &notice)
{
    const QChar slot = SlotCode(notice.phone);
    switch (notice.kind) {
    case exchange::Notice::PhoneNotStartingWith1: ask(page_.window(), msg::phoneNumberNotStartingWith1(slot)); break;
    case exchange::Notice::PhoneBadPrefix: ask(page_.window(), msg::phoneNumberBadPrefix(slot)); break;
    case exchange::Notice::PhoneTooShort: ask(page_.window(), msg::phoneNumberTooShort(slot)); break;
    }
}

void PhoneBook::stepDone(int index)
{
    if (!writing_)
        return;
    // Each edited box left empty shows the default number once its step
    // has come; the last step returns every box to the normal colour, also
    // those whose numbers were refused.
    QLineEdit *box = page_.number(index + 1);
    if (isEditedAndEmpty(box))
        box->setText(DefaultTelNum);
    if (index + 1 == PhoneCount) {
        for (QLineEdit *b : page_.numbers)
            ui::setTextColour(b, ui::NormalColour);
    }
}

void PhoneBook::finished(const exchange::Engine::Result &result)
{
    if (result.outcome != exchange::Engine::Outcome::Done) {
        // Cut short: the numbers that left are written, the others keep
        // their marks.
        for (FieldId f : result.sent.list())
            ui::setTextColour(page_.number(f.index + 1), ui::NormalColour);
        hideWait();
    }
    busy_.unlockAll();
}

// What the port window's WaitHide does, less stopping its give-up timer:
// that one runs only until a module has answered, and this window is
// usable only after that.
void PhoneBook::hideWait()
{
    WaitWindow &wait = *busy_.wait();
    wait.Timer1->stop();
    wait.ProgressVal = 0;
    wait.setBar(0);
    wait.hide();
}

}  // namespace kx51
