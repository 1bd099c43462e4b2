#include "gui/sheet/sheet_page.h"

#include "core/model/checks.h"
#include "core/model/module_config.h"
#include "gui/kit/controls.h"
#include "gui/kit/message_box.h"
#include "gui/kit/messages.h"

#include <QValidator>

namespace kx51 {

using ui::arrayName;
using ui::make;
using ui::place;

namespace {

// Analog rows interleave on screen: each input's high alarm above its low one.
constexpr std::array<int, ChannelCount> ScreenRow{1, 2, 3, 4, 5, 7, 9, 11, 6, 8, 10, 12};
constexpr int rowTop(int channel) { return 960 + (ScreenRow[channel] - 1) * 360; }

// Left edges of the phone-number columns: four groups of four.
constexpr int numberLeft(int n) { return 3480 + n * 240 + (n / 4) * 120; }

constexpr int RowHeight = 330;

// The module takes 20 UTF-16 units of text. A paste or input-method commit
// that would go beyond them is refused whole, so a character outside the
// Basic Multilingual Plane is never split in two. So is one that brings a
// control character (a line break, a tab, a code 0 that would end the text
// on the module): it remembers that, so the box can say so.
class AlarmTextValidator : public QValidator {
public:
    AlarmTextValidator(int units, QObject *parent) : QValidator(parent), units_(units) {}
    State validate(QString &input, int &) const override
    {
        if (hasControlCharacter(input)) {
            refusedControl_ = true;
            return Invalid;
        }
        if (input.size() > units_) {
            refusedControl_ = false;
            return Invalid;
        }
        return Acceptable;
    }
    // Whether the last input refused was refused for a control character.
    bool refusedControl() const { return refusedControl_; }

private:
    int units_;
    mutable bool refusedControl_ = false;
};

QLineEdit *centredBox(QWidget *parent, const QString &name)
{
    auto *box = make<QLineEdit>(parent, name);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

}  // namespace

SheetPage::SheetPage(QWidget *parent) : QWidget(parent)
{
    auto *f = ui::frame(this, QStringLiteral("Frame3"), tr("报警通道信息"), 60, 60, 11895, 5895);

    ui::label(f, QStringLiteral("Label48"), tr("报警号码"), 5220, 360, 1200);
    ui::label(f, QStringLiteral("Label14"), tr("通道有效"), 120, 600, 1000);
    ui::label(f, QStringLiteral("Label15"), tr("报警电平"), 1200, 600, 1000);
    ui::label(f, QStringLiteral("Label16"), tr("报警继电器"), 2280, 600, 1150);
    ui::label(f, QStringLiteral("Label17"), tr("报警信息"), 9360, 600, 1200);

    for (int n = 0; n < PhoneCount; ++n) {
        // Centred over its column, a size smaller so that "10" to "16" stay apart.
        headers[n] = ui::label(f, QStringLiteral("Label%1").arg(50 + n), QString::number(n + 1), numberLeft(n) - 30,
                               600, 255 + 60);
        headers[n]->setAlignment(Qt::AlignCenter);
        QFont small = headers[n]->font();
        small.setPointSize(7);
        headers[n]->setFont(small);
    }

    for (int i = 0; i < ChannelCount; ++i) {
        const int top = rowTop(i);
        Check6[i] = make<QCheckBox>(f, arrayName(QStringLiteral("Check6"), i), channelName(i));
        place(Check6[i], 120, top, 1000, RowHeight);

        if (isDigitalChannel(i)) {
            Combo1[i] = make<QComboBox>(f, arrayName(QStringLiteral("Combo1"), i));
            Combo1[i]->addItems(levelTexts());
            place(Combo1[i], 1200, top, 735, RowHeight);
        } else {
            thresholds[i - 4] = centredBox(f, QStringLiteral("Text%1").arg(7 + i - 4));
            place(thresholds[i - 4], 1200, top, 615, RowHeight);
            ui::label(f, arrayName(QStringLiteral("LabelV"), i), QStringLiteral("V"), 1830, top, 240, RowHeight);
        }

        Combo2[i] = make<QComboBox>(f, arrayName(QStringLiteral("Combo2"), i));
        Combo2[i]->addItems(relayTexts());
        place(Combo2[i], 2280, top, 1095, RowHeight);

        for (int n = 0; n < PhoneCount; ++n) {
            numbers[n][i] = make<QCheckBox>(f, arrayName(QStringLiteral("Check%1").arg(22 + n), i));
            numbers[n][i]->setToolTip(tr("%1 报警号码%2").arg(channelName(i)).arg(n + 1));
            place(numbers[n][i], numberLeft(n), top, 255, RowHeight);
        }

        alarmTexts[i] = centredBox(f, QStringLiteral("Text%1").arg(15 + i));
        // At most 20 pasted characters; a module's answer may show 21, so the
        // limit is for the user's input only, not a length of the box (the
        // sheet's key filter holds typing to it).
        auto *validator = new AlarmTextValidator(AlarmTextChars, alarmTexts[i]);
        alarmTexts[i]->setValidator(validator);
        connect(alarmTexts[i], &QLineEdit::inputRejected, this, [this, validator, i] {
            if (validator->refusedControl())
                ask(window(), msg::controlCharacterRefused(fieldName({FieldKind::Text, i})));
        });
        place(alarmTexts[i], 7800, top, 3855, RowHeight);
    }
    Check6[1]->setChecked(true);

    const int line = 5355;
    ui::label(f, QStringLiteral("Label66"), tr("报警次数"), 120, line, 780, RowHeight);
    Text27 = centredBox(f, QStringLiteral("Text27"));
    place(Text27, 900, line, 615, RowHeight);
    ui::label(f, QStringLiteral("Label67"), tr("报警时间间隔"), 1620, line, 1200, RowHeight);
    Text28 = centredBox(f, QStringLiteral("Text28"));
    place(Text28, 2820, line, 615, RowHeight);
    ui::label(f, QStringLiteral("Label68"), QStringLiteral("min"), 3465, line, 400, RowHeight);
    ui::label(f, QStringLiteral("Label69"), tr("窗口系数"), 3960, line, 840, RowHeight);
    Text30 = centredBox(f, QStringLiteral("Text30"));
    place(Text30, 4800, line, 615, RowHeight);
    ui::label(f, QStringLiteral("Label70"), QStringLiteral("V"), 5445, line, 240, RowHeight);
    ui::label(f, QStringLiteral("Label71"), tr("抖动延时"), 5820, line, 840, RowHeight);
    Text31 = centredBox(f, QStringLiteral("Text31"));
    place(Text31, 6660, line, 615, RowHeight);
    ui::label(f, QStringLiteral("Label72"), QStringLiteral("s"), 7305, line, 240, RowHeight);

    Command16 = make<QPushButton>(f, QStringLiteral("Command16"), tr("查  询"));
    place(Command16, 9360, 5280, 975, 375);
    Command17 = make<QPushButton>(f, QStringLiteral("Command17"), tr("设  置"));
    Command17->setToolTip(tr("重新设置所有参数！"));
    place(Command17, 10680, 5280, 975, 375);
    // In the strip between the buttons and the frame's bottom edge.
    ReadBackCheck = make<QCheckBox>(f, QStringLiteral("ReadBackCheck"), tr("写入后回读校验"));
    place(ReadBackCheck, 9360, 5670, 2295, 210);
}

}  // namespace kx51
