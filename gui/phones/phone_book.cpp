#include "gui/phones/phone_book.h"

#include "core/exchange/plans.h"
#include "core/protocol/codec.h"
#include "gui/kit/busy.h"
#include "gui/kit/field_checks.h"
#include "gui/kit/marks.h"
#include "gui/kit/messages.h"
#include "gui/kit/write_notice.h"
#include "gui/model/sheet_model.h"
#include "gui/phones/phone_page.h"

#include <QValidator>
#include <algorithm>
#include <utility>

namespace kx51 {

const QString PhoneBook::DefaultTelNum = QStringLiteral("13500000000");

namespace {

// An edited box left empty among numbers 1 to 5 is asked about before the
// default number goes in; numbers 6 to 16 get it without a question.
constexpr int AskedNumbers = 5;

FieldId phone(int n) { return {FieldKind::Phone, n - 1}; }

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

PhoneBook::PhoneBook(PhonePage &page, SheetModel &model, exchange::Engine &engine, Busy &busy, QObject *parent)
    : QObject(parent), page_(page), model_(model), busy_(busy), run_(engine, this)
{
    connect(page.Command7, &QPushButton::clicked, this, &PhoneBook::startWrite);
    connect(page.Command8, &QPushButton::clicked, this, &PhoneBook::startRead);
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
            mark(box);
        });
        // A pasted or dropped number is an edit like a typed one.
        connect(box, &QLineEdit::textEdited, box, [box] { mark(box); });
    }
}

bool PhoneBook::isEditedAndEmpty(int n) const
{
    return model_.boxText(phone(n)).isEmpty() && model_.markOf({phone(n)}) == Mark::Marked;
}

void PhoneBook::startWrite()
{
    bool askFirst = false;
    for (int n = 1; n <= AskedNumbers; ++n)
        askFirst = askFirst || isEditedAndEmpty(n);
    if (askFirst && ask(page_.window(), msg::confirmDefaultNumber()) != Answer::Yes)
        return;
    busy_.lockAll();
    if (isEditedAndEmpty(1))
        model_.setBoxText(phone(1), DefaultTelNum);
    busy_.wait()->setBar(20);
    busy_.openWait();
    std::array<QString, PhoneCount> numbers;
    for (int n = 1; n <= PhoneCount; ++n)
        numbers[n - 1] = isEditedAndEmpty(n) ? DefaultTelNum : model_.boxText(phone(n));
    writing_ = true;
    written_ = {};
    run_.start(exchange::phoneWritePlan(numbers, model_.marked() & FieldSet::phones()));
}

void PhoneBook::startRead()
{
    for (int n = 1; n <= PhoneCount; ++n)
        model_.setBoxText(phone(n), QString());
    model_.unmark(FieldSet::phones());
    // Each number is the module's once its answer has filled it.
    model_.setUnread(model_.unread() | FieldSet::phones());
    busy_.lockAll();
    busy_.wait()->setBar(20);
    busy_.openWait();
    writing_ = false;
    run_.start(exchange::phoneReadPlan());
}

void PhoneBook::tell(const exchange::Notice &notice)
{
    const int number = notice.phone;
    switch (notice.kind) {
    case exchange::Notice::PhoneNotStartingWith1: ask(page_.window(), msg::phoneNumberNotStartingWith1(number)); break;
    case exchange::Notice::PhoneBadPrefix: ask(page_.window(), msg::phoneNumberBadPrefix(number)); break;
    case exchange::Notice::PhoneTooShort: ask(page_.window(), msg::phoneNumberTooShort(number)); break;
    }
}

void PhoneBook::stepDone(int index)
{
    if (!writing_)
        return;
    // Each edited box left empty shows the default number once its step
    // has sent it; the last step returns the boxes whose numbers went out to
    // the normal colour. A refused number keeps its mark: the module still
    // has the old one.
    const exchange::Step &step = run_.plan().steps[index];
    for (const FieldId f : step.fields.list()) {
        if (isEditedAndEmpty(f.index + 1))
            model_.setBoxText(f, DefaultTelNum);
    }
    written_.insert(step.fields);
    if (index + 1 == run_.plan().steps.size())
        model_.unmark(written_);
}

void PhoneBook::finished(const exchange::Engine::Result &result)
{
    if (result.outcome != exchange::Engine::Outcome::Done) {
        // Cut short: the numbers that left are written, the others keep
        // their marks.
        model_.unmark(result.sent & FieldSet::phones());
        busy_.wait()->reset();
    }
    busy_.unlockAll();
    if (writing_ && result.outcome == exchange::Engine::Outcome::Done)
        tellWritten(page_.window(), result.sent.size());
    if (result.outcome == exchange::Engine::Outcome::Cancelled)
        tellDone(page_.window(), writing_ ? tr("已停止设置号码：已写入 %1 个号码，没有写入的仍标为红色")
                                                .arg((result.sent & FieldSet::phones()).size())
                                          : tr("已停止查询号码：没有读到的号码标为未读取"));
}

}  // namespace kx51
