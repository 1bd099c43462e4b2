#include "gui/sheet/sheet.h"

#include "core/model/module_config.h"
#include "gui/kit/ui_kit.h"
#include "gui/kit/field_checks.h"

#include <algorithm>

namespace kx51 {

void mark(QWidget *w) { ui::setTextColour(w, ui::MarkColour); }

namespace {

// A paste, a drop or an undo changes a box as much as typing does: without
// its mark, "设  置" would leave the module as it was.
void markWhenEdited(QLineEdit *box) { QObject::connect(box, &QLineEdit::textEdited, box, [box] { mark(box); }); }

// The keystroke filter of a field, then the mark: also for a refused
// character, once its message has been closed.
void guardNumericField(QLineEdit *box, InputKind kind)
{
    guardKeystrokes(box, kind);
    QObject::connect(box, &QLineEdit::textChanged, box, [box, kind] { checkField(kind, box); });
    markWhenEdited(box);
}

}  // namespace

Sheet::Sheet(SheetPage &p) : QObject(&p), page(p)
{
    for (int i = 0; i < ChannelCount; ++i)
        wireChannel(i);
    for (QLineEdit *t : page.thresholds)
        guardNumericField(t, InputKind::Threshold);
    guardNumericField(page.Text27, InputKind::Count);
    guardNumericField(page.Text28, InputKind::Interval);
    guardNumericField(page.Text30, InputKind::Coefficient);
    guardNumericField(page.Text31, InputKind::Delay);
    // The mask follows the boxes from the start, DI2's box included.
    UpdateEnableMask();
}

void Sheet::wireChannel(int i)
{
    QCheckBox *enable = page.Check6[i];
    ui::watchInput(enable, {.typed = {}, .pressed = [enable] { mark(enable); }});
    // A toggle by the keyboard (Space) is an edit as much as a click: without
    // its mark, "设  置" would leave the module as it was.
    connect(enable, &QCheckBox::clicked, this, [enable] { mark(enable); });
    connect(enable, &QCheckBox::stateChanged, this, [this, enable] {
        // A greyed state comes only from the module; a user's change ends it.
        if (enable->checkState() != Qt::PartiallyChecked)
            enable->setTristate(false);
        UpdateEnableMask();
    });

    for (int n = 0; n < PhoneCount; ++n) {
        QCheckBox *box = page.numbers[n][i];
        QLabel *header = page.headers[n];
        const auto markBoth = [box, header] {
            mark(box);
            mark(header);
        };
        ui::watchInput(box, {.typed = {}, .pressed = markBoth});
        connect(box, &QCheckBox::clicked, this, markBoth);
    }

    if (isDigitalChannel(i)) {
        QComboBox *level = page.Combo1[i];
        ui::refuseTyping(level);
        connect(level, &QComboBox::activated, this, [level] { mark(level); });
        connect(level, &QComboBox::currentTextChanged, this, &Sheet::UpdateLevelMask);
    }

    QComboBox *relay = page.Combo2[i];
    ui::refuseTyping(relay);
    connect(relay, &QComboBox::activated, this, [relay] { mark(relay); });
    connect(relay, &QComboBox::currentTextChanged, this, &Sheet::UpdateRelayNo);

    // Any character, but at most 20 typed ones: the limit is for typing,
    // since a module's answer may show 21. (The page's validator holds
    // pasted text to the same limit.)
    QLineEdit *text = page.alarmTexts[i];
    markWhenEdited(text);
    ui::watchInput(text, {.typed =
                              [text](QChar c) {
                                  mark(text);
                                  const qsizetype kept = text->text().size() - text->selectedText().size();
                                  return !c.isPrint() || kept < AlarmTextChars;
                              },
                          .pressed = {}});
}

QList<QWidget *> Sheet::markedControls() const
{
    QList<QWidget *> all;
    for (QLineEdit *t : page.thresholds)
        all << t;
    for (QLineEdit *t : page.alarmTexts)
        all << t;
    all << page.Text27 << page.Text28 << page.Text30 << page.Text31;
    for (QCheckBox *c : page.Check6)
        all << c;
    for (const auto &column : page.numbers)
        for (QCheckBox *c : column)
            all << c;
    for (QComboBox *c : page.Combo1)
        all << c;
    for (QComboBox *c : page.Combo2)
        all << c;
    for (QLabel *l : page.headers)
        all << l;
    return all;
}

QList<QWidget *> Sheet::controlsOf(FieldId f) const
{
    switch (f.kind) {
    case FieldKind::Enabled: return {page.Check6[f.index]};
    case FieldKind::Level: return {page.Combo1[f.index]};
    case FieldKind::Threshold: return {page.threshold(f.index)};
    case FieldKind::Relay: return {page.Combo2[f.index]};
    case FieldKind::Numbers: {
        QList<QWidget *> boxes;
        for (const auto &column : page.numbers)
            boxes << column[f.index];
        return boxes;
    }
    case FieldKind::Text: return {page.alarmTexts[f.index]};
    case FieldKind::AlarmCount: return {page.Text27};
    case FieldKind::AlarmInterval: return {page.Text28};
    case FieldKind::WindowCoefficient: return {page.Text30};
    case FieldKind::DebounceDelay: return {page.Text31};
    case FieldKind::Phone: return {};
    }
    return {};
}

FieldSet Sheet::markedFields() const
{
    FieldSet marked;
    for (FieldId f : FieldSet::settings().list()) {
        const QList<QWidget *> controls = controlsOf(f);
        if (std::any_of(controls.begin(), controls.end(), [](QWidget *w) { return ui::isMarked(w); }))
            marked.insert(f);
    }
    return marked;
}

void Sheet::showUnread(const FieldSet &fields)
{
    for (FieldId f : FieldSet::settings().list()) {
        for (QWidget *w : controlsOf(f))
            ui::showUnread(w, fields.contains(f));
    }
}

void Sheet::markFields(const FieldSet &fields)
{
    for (FieldId f : fields.list()) {
        for (QWidget *w : controlsOf(f))
            mark(w);
    }
}

void Sheet::unmark(const FieldSet &fields)
{
    for (FieldId f : fields.list()) {
        for (QWidget *w : controlsOf(f))
            ui::setTextColour(w, ui::NormalColour);
    }
}

void Sheet::ChgColor(int colour)
{
    for (QWidget *w : markedControls())
        ui::setTextColour(w, colour);
}

void Sheet::UpdateEnableMask()
{
    quint16 mask = 0;
    for (int i = 0; i < ChannelCount; ++i) {
        if (page.Check6[i]->checkState() == Qt::Checked)
            mask += quint16(1u << i);
    }
    EnableMask = mask;
}

void Sheet::UpdateLevelMask()
{
    quint8 mask = 0;
    for (int i = 0; i < 4; ++i) {
        if (page.Combo1[i]->currentText() == levelTexts()[0])
            mask += quint8(1u << i);
    }
    LevelMask = mask;
}

void Sheet::UpdateRelayNo()
{
    for (int i = 0; i < ChannelCount; ++i) {
        const qsizetype relay = relayTexts().indexOf(page.Combo2[i]->currentText());
        if (relay >= 0)
            RelayNo[i] = quint8(relay);
    }
}

}  // namespace kx51
