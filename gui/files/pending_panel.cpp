/*
 * Lists each marked field of the sheet model as one line, showing what the module holds and what
 * will be written, under a title that counts the lines. The constructor connects the model's
 * value, mark and module signals to refreshSoon, which folds a burst of changes into one refresh
 * on a later turn of the event loop. refresh rebuilds the texts from the model and rewrites the
 * list only when they differ from lines().
 */
#include "gui/files/pending_panel.h"

#include "gui/model/sheet_model.h"

#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kx51 {

PendingPanel::PendingPanel(const SheetModel &model, QWidget *parent)
    : QWidget(parent), model_(model), title_(new QLabel(tr("待写入"), this)), list_(new QListWidget(this))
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

    connect(&model_, &SheetModel::valueChanged, this, &PendingPanel::refreshSoon);
    connect(&model_, &SheetModel::markChanged, this, &PendingPanel::refreshSoon);
    connect(&model_, &SheetModel::moduleChanged, this, &PendingPanel::refreshSoon);
    // Filled at once, so the panel is right before any model signal arrives.
    refresh();
}

void PendingPanel::refreshSoon()
{
    // Many fields change at once (an answer, a file): one refresh for all.
    if (std::exchange(refreshQueued_, true))
        return;
    // A zero delay runs after the current event is done, when every field of a batch has changed.
    // The flag is cleared before refresh, so a change made during it queues another refresh.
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
    const FieldSet marked = model_.marked();
    const ModuleConfig shown = model_.values();
    const FieldSet empty = model_.emptyFields();
    const ModuleRecord &module = model_.module();
    // Text fields are quoted so empty or spaced text stays visible; other kinds go through
    // valueText.
    const auto shownValue = [](const ModuleConfig &c, FieldId f) {
        return f.kind == FieldKind::Text ? tr("“%1”").arg(c.channels[f.index].text) : valueText(c, f);
    };
    QStringList texts;
    for (const FieldId f : marked.list()) {
        // A field the module has not been read for shows "（未读取）", and an empty box shows "（空）"
        // instead of a value formatted from nothing.
        const QString before = module.known().contains(f) ? shownValue(module.config(), f) : tr("（未读取）");
        const QString after = empty.contains(f) ? tr("（空）") : shownValue(shown, f);
        texts << tr("%1：%2 → %3").arg(fieldName(f), before, after);
    }
    // When the texts are unchanged the list is not cleared and refilled, and the title is not
    // reset.
    if (texts == lines())
        return;
    list_->clear();
    list_->addItems(texts);
    // The count appears only when there are lines; for example, three marked fields give "待写入（3）".
    title_->setText(texts.isEmpty() ? tr("待写入") : tr("待写入（%1）").arg(texts.size()));
}

}  // namespace kx51
