#include "gui/sheet/sheet.h"

#include "core/model/module_config.h"
#include "gui/kit/field_checks.h"
#include "gui/kit/ui_kit.h"

namespace kx51 {

Sheet::Sheet(SheetPage &p, SheetModel &m) : QObject(&p), page(p), model(m)
{
    for (int i = 0; i < ChannelCount; ++i)
        bindChannel(i);
    const std::pair<QLineEdit *, InputKind> scalars[] = {{page.Text27, InputKind::Count},
                                                          {page.Text28, InputKind::Interval},
                                                          {page.Text30, InputKind::Coefficient},
                                                          {page.Text31, InputKind::Delay}};
    const FieldKind scalarFields[] = {FieldKind::AlarmCount, FieldKind::AlarmInterval, FieldKind::WindowCoefficient,
                                      FieldKind::DebounceDelay};
    for (int k = 0; k < 4; ++k) {
        QLineEdit *box = scalars[k].first;
        const InputKind kind = scalars[k].second;
        bindBox(box, {scalarFields[k]});
        guardKeystrokes(box, kind);
        connect(box, &QLineEdit::textChanged, box, [box, kind] { checkField(kind, box); });
    }
    for (int n = 0; n < PhoneCount; ++n)
        markThrough(page.headers[n], [this, n] { model.markHeader(n); });

    connect(&model, &SheetModel::valueChanged, this, &Sheet::showValue);
    connect(&model, &SheetModel::markChanged, this, &Sheet::showMark);
    connect(&model, &SheetModel::headerMarkChanged, this, [this](int n) {
        ui::setTextColour(page.headers[n],
                          model.headerMark(n) == Mark::Marked ? ui::MarkColour : ui::NormalColour);
    });
    connect(&model, &SheetModel::unreadChanged, this, &Sheet::showUnreadSigns);
    for (const FieldId f : FieldSet::settings().list())
        showValue(f);
}

// A box shows its field's text, and tells the model every change of it,
// typed or set, by reading the box afresh: a field check connected after
// this may already have rewritten the text.
void Sheet::bindBox(QLineEdit *box, FieldId field)
{
    connect(box, &QLineEdit::textChanged, this, [this, box, field] { model.setBoxText(field, box->text()); });
    // A paste, a drop or an undo changes a box as much as typing does:
    // without its mark, "设  置" would leave the module as it was.
    connect(box, &QLineEdit::textEdited, this, [this, field] { model.mark({field}); });
    markThrough(box, [this, field] { model.mark({field}); });
}

void Sheet::bindChannel(int i)
{
    QCheckBox *enable = page.Check6[i];
    const MarkSpot enableSpot{{FieldKind::Enabled, i}};
    markThrough(enable, [this, enableSpot] { model.mark(enableSpot); });
    ui::watchInput(enable, {.typed = {}, .pressed = [enable] { mark(enable); }});
    // A toggle by the keyboard (Space) is an edit as much as a click: without
    // its mark, "设  置" would leave the module as it was.
    connect(enable, &QCheckBox::clicked, this, [enable] { mark(enable); });
    connect(enable, &QCheckBox::stateChanged, this, [this, enable, i] {
        // A greyed state comes only from the module; a user's change ends it.
        if (enable->checkState() != Qt::PartiallyChecked)
            enable->setTristate(false);
        model.setEnabled(i, enable->checkState());
    });

    for (int n = 0; n < PhoneCount; ++n) {
        QCheckBox *box = page.numbers[n][i];
        markThrough(box, [this, i, n] {
            model.mark({{FieldKind::Numbers, i}, n});
            model.markHeader(n);
        });
        ui::watchInput(box, {.typed = {}, .pressed = [box] { mark(box); }});
        connect(box, &QCheckBox::clicked, this, [box] { mark(box); });
        connect(box, &QCheckBox::toggled, this, [this, box, i, n] { model.setNumber(i, n, box->isChecked()); });
    }

    if (isDigitalChannel(i)) {
        QComboBox *level = page.Combo1[i];
        ui::refuseTyping(level);
        markThrough(level, [this, i] { model.mark({{FieldKind::Level, i}}); });
        connect(level, &QComboBox::activated, this, [level] { mark(level); });
        connect(level, &QComboBox::currentIndexChanged, this, [this, level, i] {
            if (level->currentIndex() >= 0)
                model.setLevel(i, level->currentIndex());
        });
    } else {
        QLineEdit *threshold = page.threshold(i);
        bindBox(threshold, {FieldKind::Threshold, i});
        guardKeystrokes(threshold, InputKind::Threshold);
        connect(threshold, &QLineEdit::textChanged, threshold,
                [threshold] { checkField(InputKind::Threshold, threshold); });
    }

    QComboBox *relay = page.Combo2[i];
    ui::refuseTyping(relay);
    markThrough(relay, [this, i] { model.mark({{FieldKind::Relay, i}}); });
    connect(relay, &QComboBox::activated, this, [relay] { mark(relay); });
    connect(relay, &QComboBox::currentIndexChanged, this, [this, relay, i] {
        if (relay->currentIndex() >= 0)
            model.setRelay(i, relay->currentIndex());
    });

    // Any character, but at most 20 typed ones: the limit is for typing,
    // since a module's answer may show 21. (The page's validator holds
    // pasted text to the same limit.)
    QLineEdit *text = page.alarmTexts[i];
    bindBox(text, {FieldKind::Text, i});
    ui::watchInput(text, {.typed =
                              [text](QChar c) {
                                  mark(text);
                                  const qsizetype kept = text->text().size() - text->selectedText().size();
                                  return !c.isPrint() || kept < AlarmTextChars;
                              },
                          .pressed = {}});
}

void Sheet::showValue(FieldId f)
{
    if (f.kind == FieldKind::Phone)
        return;
    const ShownChannel &ch = f.index < ChannelCount ? model.shown().channels[f.index] : ShownChannel();
    switch (f.kind) {
    case FieldKind::Enabled:
        page.Check6[f.index]->setCheckState(ch.enabled);
        break;
    case FieldKind::Level:
        page.Combo1[f.index]->setCurrentIndex(ch.level);
        break;
    case FieldKind::Relay:
        page.Combo2[f.index]->setCurrentIndex(ch.relay);
        break;
    case FieldKind::Numbers:
        for (int n = 0; n < PhoneCount; ++n)
            page.numbers[n][f.index]->setChecked(ch.numbers >> n & 1);
        break;
    default:
        for (QWidget *w : controlsOf(f)) {
            auto *box = static_cast<QLineEdit *>(w);
            const QString text = model.boxText(f);
            if (box->text() != text)
                box->setText(text);
        }
        break;
    }
}

QWidget *Sheet::controlAt(const MarkSpot &spot) const
{
    if (spot.field.kind == FieldKind::Numbers)
        return page.numbers[spot.box][spot.field.index];
    const QList<QWidget *> controls = controlsOf(spot.field);
    return controls.isEmpty() ? nullptr : controls.first();
}

void Sheet::showMark(const MarkSpot &spot)
{
    if (QWidget *w = controlAt(spot))
        ui::setTextColour(w, model.markOf(spot) == Mark::Marked ? ui::MarkColour : ui::NormalColour);
}

void Sheet::showUnreadSigns(const FieldSet &fields)
{
    for (const FieldId f : (fields & FieldSet::settings()).list()) {
        for (QWidget *w : controlsOf(f))
            ui::showUnread(w, model.unread().contains(f));
    }
}

quint16 Sheet::EnableMask() const { return enableMask(model.values()); }

quint8 Sheet::LevelMask() const { return levelMask(model.values()); }

std::array<quint8, ChannelCount> Sheet::RelayNo() const
{
    std::array<quint8, ChannelCount> relays{};
    for (int i = 0; i < ChannelCount; ++i)
        relays[i] = quint8(model.shown().channels[i].relay);
    return relays;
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

FieldSet Sheet::markedFields() const { return model.marked() & FieldSet::settings(); }

void Sheet::markFields(const FieldSet &fields) { model.markFields(fields & FieldSet::settings()); }

void Sheet::unmark(const FieldSet &fields) { model.unmark(fields & FieldSet::settings()); }

void Sheet::showUnread(const FieldSet &fields) { model.setUnread(fields & FieldSet::settings()); }

void Sheet::ChgColor(int colour)
{
    if (colour == ui::MarkColour) {
        model.markFields(FieldSet::settings());
        for (int n = 0; n < PhoneCount; ++n)
            model.markHeader(n);
    } else {
        model.unmarkSheet();
    }
}

}  // namespace kx51
