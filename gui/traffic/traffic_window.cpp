/*
 * Shows the traffic record as text, one line per frame, and lets the user save or clear it. shown_
 * holds the number of the next frame not yet turned into a line. catchUp() appends lines from
 * there up to the record's count and runs on each added() while the window is visible and on every
 * show, so frames that came while it was hidden are built on opening. The record's cleared()
 * signal resets the text, the dropped line and shown_, so any call of clear() empties the window
 * too.
 */
#include "gui/traffic/traffic_window.h"

#include "core/config/file_io.h"
#include "gui/kit/file_choice.h"
#include "gui/kit/message_box.h"
#include "gui/kit/messages.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kx51 {

namespace {
// Key passed to startFolder and rememberFolder: the save dialog opens in the folder of the last
// successful save.
constexpr char LastFolderKey[] = "traffic/lastFolder";
}

TrafficWindow::TrafficWindow(TrafficRecord &trafficRecord, QWidget *parent)
    : QWidget(parent, Qt::Window), record_(trafficRecord)
{
    setObjectName(QStringLiteral("Traffic"));
    setWindowTitle(tr("通信记录"));

    droppedLabel = new QLabel(this);
    droppedLabel->setObjectName(QStringLiteral("TrafficDropped"));
    droppedLabel->hide();

    record = new QPlainTextEdit(this);
    record->setObjectName(QStringLiteral("TrafficRecord"));
    record->setReadOnly(true);
    record->setLineWrapMode(QPlainTextEdit::NoWrap);
    // As many lines as the record keeps frames: the oldest go with them.
    record->setMaximumBlockCount(TrafficRecord::MaxFrames);
    record->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    saveButton = new QPushButton(tr("保存…"), this);
    saveButton->setObjectName(QStringLiteral("TrafficSave"));
    clearButton = new QPushButton(tr("清除"), this);
    clearButton->setObjectName(QStringLiteral("TrafficClear"));
    connect(saveButton, &QPushButton::clicked, this, &TrafficWindow::save);
    // The button empties the record, not the text; the text follows through the record's cleared
    // signal.
    connect(clearButton, &QPushButton::clicked, &record_, &TrafficRecord::clear);
    // Lines are made only for a window that shows them.
    connect(&record_, &TrafficRecord::added, this, [this] {
        // While hidden, new frames wait for the catch-up in showEvent.
        if (isVisible())
            catchUp();
    });
    connect(&record_, &TrafficRecord::cleared, this, &TrafficWindow::cleared);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(clearButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(droppedLabel);
    layout->addWidget(record);
    layout->addLayout(buttons);
    resize(960, 420);
}

void TrafficWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    catchUp();
}

void TrafficWindow::catchUp()
{
    const qint64 end = record_.recorded();
    // Frames the record dropped before they were shown are only counted.
    const qint64 from = std::max(shown_, record_.dropped());
    if (from < end) {
        QStringList lines;
        lines.reserve(end - from);
        for (qint64 n = from; n < end; ++n)
            lines << record_.line(n);
        record->appendPlainText(lines.join(QLatin1Char('\n')));
    }
    // Set even when no line was added, so the next call starts at the record's current end.
    shown_ = end;
    const QString dropped = record_.droppedLine();
    droppedLabel->setText(dropped);
    droppedLabel->setVisible(!dropped.isEmpty());
}

void TrafficWindow::cleared()
{
    record->clear();
    shown_ = 0;
    droppedLabel->clear();
    droppedLabel->hide();
}

void TrafficWindow::save()
{
    const auto path = chooseFile(this, {FileRequest::Save, tr("保存通信记录"), startFolder(LastFolderKey),
                                        tr("文本文件 (*.txt)"), QStringLiteral(".txt")});
    if (!path)
        return;
    // The saved text is the window's lines, each ending in a newline, with the dropped line on top
    // as the window shows it.
    QString text = record->toPlainText();
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    if (const QString dropped = record_.droppedLine(); !dropped.isEmpty())
        text.prepend(dropped + QLatin1Char('\n'));
    // The record holds phone numbers and alarm texts: the user's alone.
    QString error;
    // On failure a message box reports the path and error; the folder is remembered only after a
    // successful write.
    if (!writeFileWhole(*path, text.toUtf8(), FileAccess::Private, error))
        ask(this, msg::trafficSaveFailed(*path, error));
    else
        rememberFolder(LastFolderKey, *path);
}

}  // namespace kx51
