#include "gui/files/pending_panel.h"

#include "gui/files/module_memory.h"
#include "gui/files/shown_config.h"
#include "gui/phones/phone_page.h"
#include "gui/sheet/sheet.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kx51 {

PendingPanel::PendingPanel(Sheet &sheet, PhonePage &phones, const ModuleMemory &memory, QWidget *parent)
    : QWidget(parent), sheet_(sheet), phones_(phones), memory_(memory), title_(new QLabel(tr("待写入"), this)),
      list_(new QListWidget(this))
{
    setObjectName(QStringLiteral("PendingPanel"));
    title_->setObjectName(QStringLiteral("PendingTitle"));
    list_->setObjectName(QStringLiteral("Pending"));
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setToolTip(tr("标为红色的参数：模块中的值 → 将写入的值"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title_);
    layout->addWidget(list_);

    // A mark is the text colour: a palette change on a control is a mark
    // set or taken; a new value changes a marked field's line.
    for (QWidget *w : sheet_.markedControls())
        watch(w);
    for (QLineEdit *box : phones_.numbers)
        watch(box);
    connect(&memory_, &ModuleMemory::changed, this, &PendingPanel::refreshSoon);
    refresh();
}

void PendingPanel::watch(QWidget *control)
{
    control->installEventFilter(this);
    if (auto *box = qobject_cast<QLineEdit *>(control))
        connect(box, &QLineEdit::textChanged, this, &PendingPanel::refreshSoon);
    else if (auto *check = qobject_cast<QCheckBox *>(control))
        connect(check, &QCheckBox::stateChanged, this, &PendingPanel::refreshSoon);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        connect(combo, &QComboBox::currentIndexChanged, this, &PendingPanel::refreshSoon);
}

bool PendingPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        refreshSoon();
    return QWidget::eventFilter(watched, event);
}

void PendingPanel::refreshSoon()
{
    // Many controls change at once (an answer, a file): one refresh for all.
    if (std::exchange(refreshQueued_, true))
        return;
    QTimer::singleShot(0, this, [this] {
        refreshQueued_ = false;
        refresh();
    });
}

QStringList PendingPanel::lines() const
{
    QStringList out;
    for (int row = 0; row < list_->count(); ++row)
        out << list_->item(row)->text();
    return out;
}

void PendingPanel::refresh()
{
    const FieldSet marked = markedFields(sheet_, phones_);
    const ModuleConfig shown = shownConfig(sheet_, phones_);
    const FieldSet empty = emptyFields(sheet_, phones_);
    const ModuleRecord &module = memory_.record();
    const auto shownValue = [](const ModuleConfig &c, FieldId f) {
        return f.kind == FieldKind::Text ? tr("“%1”").arg(c.channels[f.index].text) : valueText(c, f);
    };
    QStringList texts;
    for (const FieldId f : marked.list()) {
        const QString before = module.known().contains(f) ? shownValue(module.config(), f) : tr("（未读取）");
        const QString after = empty.contains(f) ? tr("（空）") : shownValue(shown, f);
        texts << tr("%1：%2 → %3").arg(fieldName(f), before, after);
    }
    if (texts == lines())
        return;
    list_->clear();
    list_->addItems(texts);
    title_->setText(texts.isEmpty() ? tr("待写入") : tr("待写入（%1）").arg(texts.size()));
}

}  // namespace kx51
