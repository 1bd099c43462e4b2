#include "gui/phones/phone_book.h"

#include "core/exchange/plans.h"
#include "core/protocol/codec.h"
#include "gui/kit/busy.h"
#include "gui/kit/field_checks.h"
#include "gui/kit/messages.h"
#include "gui/kit/ui_kit.h"
#include "gui/kit/write_notice.h"
#include "gui/phones/phone_page.h"
#include "core/protocol/codes.h"

#include <QValidator>
#include <algorithm>
#include <utility>

namespace kx51 {

const QString PhoneBook::DefaultTelNum = QStringLiteral("13500000000");

namespace {

// An edited box left empty among numbers 1 to 5 is asked about before the
// default number goes in; numbers 6 to 16 get it without a question.
constexpr int AskedNumbers = 5;

bool isEditedAndEmpty(const QLineEdit *box) { return box->text().isEmpty() && ui::isMarked(box); }

qsizetype nonDigits(const QString &text)
{
    return std::count_if(text.begin(), text.end(), [](QChar c) { return c < u'0' || c > u'9'; });
}

// The user adds digits only to a number box, whatever way the text comes
// in. What the program sets (a module's answer) is shown as it came, and
// can still be edited: an edit is refused only when it adds a character
// that is not a digit. The validator says when it has refused one, for the
// message.
class DigitsValidator : public QValidator {
public:
    explicit DigitsValidator(QLineEdit *box) : QValidator(box), box_(box), shown_(box->text())
    {
        connect(box, &QLineEdit::textChanged, this, [this](const QString &t) { shown_ = t; });
    }
    State validate(QString &input, int &) const override
    {
        // A text set by the program leaves the box unmodified.
        refusedCharacter = box_->isModified() && nonDigits(input) > nonDigits(shown_);
        return refusedCharacter ? Invalid : Acceptable;
    }
    mutable bool refusedCharacter = false;

private:
    QLineEdit *box_;
    QString shown_;
};

}  // namespace

PhoneBook::PhoneBook(PhonePage &page, exchange::Engine &engine, Busy &busy, QObject *parent)
    : QObject(parent), page_(page), busy_(busy), run_(engine, this)
{
    connect(page.Command7, &QPushButton::clicked, this, &PhoneBook::startWrite);
    connect(page.Command8, &QPushButton::clicked, this, &PhoneBook::startRead);
    connect(&engine, &exchange::Engine::answered, this, &PhoneBook::answered);
    connect(&run_, &EngineRun::progress, this, [this](int v) { busy_.wait()->setBar(v); });
    connect(&run_, &EngineRun::progressClosed, this, [this] { busy_.wait()->reset(); });
    connect(&run_, &EngineRun::notice, this, &PhoneBook::tell);
    connect(&run_, &EngineRun::stepDone, this, &PhoneBook::stepDone);
    connect(&run_, &EngineRun::finished, this, &PhoneBook::finished);
    guardBoxes();
}

// Digits and Backspace only; every typed character marks the box, a
// refused one once its message has been closed. Text that arrives another
// way (a paste, the context menu, a drop) is held to digits as well: with a
// letter in it, it is refused whole, with the typed character's message;
// taken or refused, it marks the box.
void PhoneBook::guardBoxes()
{
    for (int n = 1; n <= PhoneCount; ++n) {
        QLineEdit *box = page_.number(n);
        const InputKind kind = n == 5 ? InputKind::Phone5 : InputKind::Phone;
        guardKeystrokes(box, kind);
        auto *digits = new DigitsValidator(box);
        box->setValidator(digits);
        connect(box, &QLineEdit::inputRejected, this, [box, kind, digits] {
            if (!std::exchange(digits->refusedCharacter, false))
                return;  // too long: the box simply takes no more
            ask(box->window(), *refusedKey(kind, QLatin1Char('x')));  // the message of any letter
            ui::setTextColour(box, ui::MarkColour);
        });
        // A pasted or dropped number is an edit like a typed one.
        connect(box, &QLineEdit::textEdited, box, [box] { ui::setTextColour(box, ui::MarkColour); });
    }
}

// UartRec_TelNum and UartRec_SoftVer.
void PhoneBook::answered(const QByteArray &answer)
{
    const auto a = codec::readAnswer(answer);
    if (!a)
        return;
    if (a->cmd == Cmd::TelNum) {
        if (a->selector >= 0)
            page_.number(a->selector + 1)->setText(a->values.phones[a->selector]);
    } else if (a->cmd == Cmd::SoftVer) {
        page_.Text29->setText(a->facts.firmware);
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
    written_ = {};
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
    // has come; the last step returns the boxes whose numbers went out to
    // the normal colour. A refused number keeps its mark: the module still
    // has the old one.
    QLineEdit *box = page_.number(index + 1);
    if (isEditedAndEmpty(box))
        box->setText(DefaultTelNum);
    written_.insert(run_.plan().steps[index].fields);
    if (index + 1 == PhoneCount) {
        for (FieldId f : written_.list())
            ui::setTextColour(page_.number(f.index + 1), ui::NormalColour);
    }
}

void PhoneBook::finished(const exchange::Engine::Result &result)
{
    if (result.outcome != exchange::Engine::Outcome::Done) {
        // Cut short: the numbers that left are written, the others keep
        // their marks.
        for (FieldId f : result.sent.list())
            ui::setTextColour(page_.number(f.index + 1), ui::NormalColour);
        busy_.wait()->reset();
    }
    busy_.unlockAll();
    if (writing_ && result.outcome == exchange::Engine::Outcome::Done)
        tellWritten(page_.window(), result.sent.size());
}

}  // namespace kx51
