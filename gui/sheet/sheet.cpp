/*
 * Binds every control of the alarm-channel page to the sheet model in both directions. User edits
 * go into the model's setters and, only for the user's own input, into its marks. The model's
 * value, mark, header-mark and unread signals come back through showValue, showMark, the header
 * colour and showUnreadSigns. A table indexed by field kind gives each field its controls and, for
 * a numeric box, its input guard, and every lookup of a control goes through it. The constructor
 * binds first and then shows every setting once, so the page starts as the model stands.
 */
#include "gui/sheet/sheet.h"

#include "core/model/module_config.h"
#include "gui/kit/field_checks.h"
#include "gui/kit/ui_kit.h"

namespace kx51 {

namespace {

// The sheet's controls of each kind (none for the phone numbers: they have
// a page of their own), and the guards of a box that holds a number.
struct SheetKind {
    FieldKind kind;
    // Returns the controls for a channel index; kinds that are not per channel ignore the index.
    QList<QWidget *> (*controls)(const SheetPage &page, int index);
    // Set only for boxes that hold a number; it selects the keystroke guard and the field check
    // that bindBox adds.
    std::optional<InputKind> input;
};

// Element n of the result is number box n of the channel, matching bit n of the numbers value in
// showValue.
QList<QWidget *> numberBoxes(const SheetPage &page, int channel)
{
    QList<QWidget *> boxes;
    for (const auto &column : page.numbers)
        boxes << column[channel];
    return boxes;
}

// Rows must stay in FieldKind order, because sheetKind indexes this array by the enum's value; the
// assert below checks that.
constexpr SheetKind SheetKinds[] = {
    {FieldKind::Enabled, [](const SheetPage &p, int i) -> QList<QWidget *> { return {p.Check6[i]}; }, {}},
    {FieldKind::Level, [](const SheetPage &p, int i) -> QList<QWidget *> { return {p.Combo1[i]}; }, {}},
    {FieldKind::Threshold, [](const SheetPage &p, int i) -> QList<QWidget *> { return {p.threshold(i)}; },
     InputKind::Threshold},
    {FieldKind::Relay, [](const SheetPage &p, int i) -> QList<QWidget *> { return {p.Combo2[i]}; }, {}},
    {FieldKind::Numbers, numberBoxes, {}},
    {FieldKind::Text, [](const SheetPage &p, int i) -> QList<QWidget *> { return {p.alarmTexts[i]}; }, {}},
    {FieldKind::AlarmCount, [](const SheetPage &p, int) -> QList<QWidget *> { return {p.Text27}; }, InputKind::Count},
    {FieldKind::AlarmInterval, [](const SheetPage &p, int) -> QList<QWidget *> { return {p.Text28}; },
     InputKind::Interval},
    {FieldKind::WindowCoefficient, [](const SheetPage &p, int) -> QList<QWidget *> { return {p.Text30}; },
     InputKind::Coefficient},
    {FieldKind::DebounceDelay, [](const SheetPage &p, int) -> QList<QWidget *> { return {p.Text31}; },
     InputKind::Delay},
    {FieldKind::Phone, [](const SheetPage &, int) { return QList<QWidget *>(); }, {}},
};

static_assert(rowPerKind(SheetKinds), "one row per kind, in the order of FieldKind");

// Precondition: kind is one of the table's rows, since the index is not range-checked.
const SheetKind &sheetKind(FieldKind kind) { return SheetKinds[std::size_t(kind)]; }

}  // namespace

Sheet::Sheet(SheetPage &p, SheetModel &m) : QObject(&p), page(p), model(m)
{
    for (int i = 0; i < ChannelCount; ++i)
        bindChannel(i);
    // Each kind with Setting scope has its single box found through the table and bound with its
    // keystroke guard and field check.
    for (const FieldKindInfo &k : fieldKinds()) {
        if (k.scope == FieldScope::Setting)
            bindBox(static_cast<QLineEdit *>(controlsOf({k.kind}).first()), {k.kind});
    }
    // A header is also marked whenever any number box in its column is marked, as bindChannel
    // does.
    for (int n = 0; n < PhoneCount; ++n)
        markThrough(page.headers[n], [this, n] { model.markHeader(n); });

    connect(&model, &SheetModel::valueChanged, this, &Sheet::showValue);
    connect(&model, &SheetModel::markChanged, this, &Sheet::showMark);
    connect(&model, &SheetModel::headerMarkChanged, this, [this](int n) {
        ui::setTextColour(page.headers[n],
                          model.headerMark(n) == Mark::Marked ? ui::MarkColour : ui::NormalColour);
    });
    connect(&model, &SheetModel::unreadChanged, this, &Sheet::showUnreadSigns);
    // Pushed once, after the connections exist, so the page starts from the model's values; this
    // runs the controls' change handlers but, not being user input, sets no mark.
    for (const FieldId f : FieldSet::settings().list())
        showValue(f);
    showUnreadSigns(FieldSet::settings());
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
    // Only numeric boxes have an input kind; the alarm texts take any character and get their
    // length limit in bindChannel.
    if (const auto input = sheetKind(field.kind).input) {
        guardKeystrokes(box, *input);
        // Runs on every text change, typed or set by the program, so a value from the model or a
        // module answer is checked too.
        connect(box, &QLineEdit::textChanged, box, [box, kind = *input] { checkField(kind, box); });
    }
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
        // The full three-way state is passed on, so a greyed channel stays distinct in the model.
        model.setEnabled(i, enable->checkState());
    });

    for (int n = 0; n < PhoneCount; ++n) {
        QCheckBox *box = page.numbers[n][i];
        // A number box marks its own spot (channel i, box n) and header n, so the column header
        // shows that its column has changes.
        markThrough(box, [this, i, n] {
            model.mark({{FieldKind::Numbers, i}, n});
            model.markHeader(n);
        });
        ui::watchInput(box, {.typed = {}, .pressed = [box] { mark(box); }});
        connect(box, &QCheckBox::clicked, this, [box] { mark(box); });
        // toggled also fires for values the program sets, which keeps the model in step without a
        // mark.
        connect(box, &QCheckBox::toggled, this, [this, box, i, n] { model.setNumber(i, n, box->isChecked()); });
    }

    // A digital channel gets a level list, and any other channel gets a threshold box, never both.
    if (isDigitalChannel(i)) {
        QComboBox *level = page.Combo1[i];
        // With typing refused, a list can only hold one of its own entries.
        ui::refuseTyping(level);
        markThrough(level, [this, i] { model.mark({{FieldKind::Level, i}}); });
        // activated comes only from the user's choice, while currentIndexChanged also fires on
        // program changes; so only activated marks.
        connect(level, &QComboBox::activated, this, [level] { mark(level); });
        connect(level, &QComboBox::currentIndexChanged, this, [this, level, i] {
            // An index of -1 comes from setting a text the list lacks; the model then keeps its
            // value.
            if (level->currentIndex() >= 0)
                model.setLevel(i, level->currentIndex());
        });
    } else {
        bindBox(page.threshold(i), {FieldKind::Threshold, i});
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
                                  // The mark comes before the length test, so even a refused
                                  // character marks the box.
                                  mark(text);
                                  // The selection is replaced by the typed character, so it does
                                  // not count. With 20 characters and 3 selected, kept is 17 and
                                  // the character goes in. With none selected, kept is 20 and a
                                  // printable character is refused.
                                  const qsizetype kept = text->text().size() - text->selectedText().size();
                                  // Characters that are not printable always pass the filter, so a
                                  // full box can still be edited.
                                  return !c.isPrint() || kept < AlarmTextChars;
                              },
                          .pressed = {}});
}

void Sheet::showValue(FieldId f)
{
    const QList<QWidget *> controls = controlsOf(f);
    // Kinds with no control on this page, such as Phone, show nothing.
    if (controls.isEmpty())
        return;
    const ShownValue value = model.shown(f);
    // The variant that shown returns must hold the type this control kind reads, or std::get
    // throws.
    switch (kindInfo(f.kind).control) {
    case SheetControl::Tick:
        static_cast<QCheckBox *>(controls.first())->setCheckState(std::get<Qt::CheckState>(value));
        break;
    case SheetControl::List:
        static_cast<QComboBox *>(controls.first())->setCurrentIndex(std::get<int>(value));
        break;
    case SheetControl::Ticks:
        for (int n = 0; n < PhoneCount; ++n)
            static_cast<QCheckBox *>(controls[n])->setChecked(std::get<quint16>(value) >> n & 1);
        break;
    case SheetControl::Box: {
        auto *box = static_cast<QLineEdit *>(controls.first());
        const QString &text = std::get<QString>(value);
        // Equal text is not set again, because setText would move the cursor and clear the undo
        // history of a box the user may be typing in.
        if (box->text() != text)
            box->setText(text);
        break;
    }
    }
}

QWidget *Sheet::controlAt(const MarkSpot &spot) const
{
    // All the number boxes of a channel share one FieldId, so the spot's box index picks the
    // column.
    if (kindInfo(spot.field.kind).control == SheetControl::Ticks)
        return page.numbers[spot.box][spot.field.index];
    const QList<QWidget *> controls = controlsOf(spot.field);
    // Null for a kind without a control, which showMark then skips.
    return controls.isEmpty() ? nullptr : controls.first();
}

void Sheet::showMark(const MarkSpot &spot)
{
    if (QWidget *w = controlAt(spot))
        ui::setTextColour(w, model.markOf(spot) == Mark::Marked ? ui::MarkColour : ui::NormalColour);
}

void Sheet::showUnreadSigns(const FieldSet &fields)
{
    // Intersecting with the settings drops any fields this page does not show.
    for (const FieldId f : (fields & FieldSet::settings()).list()) {
        for (QWidget *w : controlsOf(f))
            ui::showUnread(w, model.unread().contains(f));
    }
}

// Computed from the model's values, not read from the controls.
quint16 Sheet::EnableMask() const { return enableMask(model.values()); }

quint8 Sheet::LevelMask() const { return levelMask(model.values()); }

std::array<quint8, ChannelCount> Sheet::RelayNo() const
{
    std::array<quint8, ChannelCount> relays{};
    // The relay is taken from the shown configuration and narrowed to a byte.
    for (int i = 0; i < ChannelCount; ++i)
        relays[i] = quint8(model.shown().channels[i].relay);
    return relays;
}

QList<QWidget *> Sheet::markedControls() const
{
    QList<QWidget *> all;
    // Order: thresholds, texts, the four scalar boxes, enables, numbers, levels, relays, then
    // headers.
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

QList<QWidget *> Sheet::controlsOf(FieldId f) const { return sheetKind(f.kind).controls(page, f.index); }

FieldSet Sheet::markedFields() const { return model.marked() & FieldSet::settings(); }

void Sheet::markFields(const FieldSet &fields) { model.markFields(fields & FieldSet::settings()); }

void Sheet::unmark(const FieldSet &fields) { model.unmark(fields & FieldSet::settings()); }

void Sheet::ChgColor(int colour)
{
    // Only the mark colour marks; any other value clears the sheet's marks, the headers' included.
    if (colour == ui::MarkColour) {
        model.markFields(FieldSet::settings());
        for (int n = 0; n < PhoneCount; ++n)
            model.markHeader(n);
    } else {
        model.unmarkSheet();
    }
}

}  // namespace kx51
