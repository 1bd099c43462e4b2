#include "gui/traffic/traffic_window.h"

#include "core/config/file_io.h"
#include "core/protocol/frame_text.h"
#include "gui/kit/file_choice.h"
#include "gui/kit/message_box.h"
#include "gui/kit/messages.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHideEvent>

#include <QTime>
#include <QVBoxLayout>

namespace kx51 {

namespace {
constexpr char LastFolderKey[] = "traffic/lastFolder";
}

TrafficWindow::TrafficWindow(FrameLink &link, QWidget *parent) : QWidget(parent, Qt::Window), link_(link)
{
    setObjectName(QStringLiteral("Traffic"));
    setWindowTitle(tr("通信记录"));

    record = new QPlainTextEdit(this);
    record->setObjectName(QStringLiteral("TrafficRecord"));
    record->setReadOnly(true);
    record->setLineWrapMode(QPlainTextEdit::NoWrap);
    record->setMaximumBlockCount(MaxLines);
    record->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    saveButton = new QPushButton(tr("保存…"), this);
    saveButton->setObjectName(QStringLiteral("TrafficSave"));
    clearButton = new QPushButton(tr("清除"), this);
    clearButton->setObjectName(QStringLiteral("TrafficClear"));
    connect(saveButton, &QPushButton::clicked, this, &TrafficWindow::save);
    connect(clearButton, &QPushButton::clicked, record, &QPlainTextEdit::clear);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(clearButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(record);
    layout->addLayout(buttons);
    resize(960, 420);
}

void TrafficWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    listen();
}

void TrafficWindow::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // The window system hides a minimised window: it is still open.
    if (e->spontaneous())
        return;
    stopListening();
    record->clear();
}

void TrafficWindow::listen()
{
    if (!connections_.isEmpty())
        return;
    connections_ << connect(&link_, &FrameLink::frameSent, this, &TrafficWindow::sent)
                 << connect(&link_, &FrameLink::frameEnded, this, &TrafficWindow::received);
}

void TrafficWindow::stopListening()
{
    for (const QMetaObject::Connection &c : std::as_const(connections_))
        disconnect(c);
    connections_.clear();
}

void TrafficWindow::sent(const QByteArray &frame) { addLine(tr("发送"), sentFrameText(frame), mask_.sentHex(frame)); }

void TrafficWindow::received(const QByteArray &frame, FrameLink::FrameEnd end)
{
    const QString ending = end == FrameLink::FrameEnd::WholeAnswer
                               ? tr("收齐应答即结束")
                               : tr("静默 %1 毫秒后结束").arg(link_.quietMs());
    addLine(tr("接收"), receivedFrameText(frame) + QStringLiteral("  ") + ending, mask_.receivedHex(frame));
}

void TrafficWindow::addLine(const QString &direction, const QString &words, const QString &hex)
{
    record->appendPlainText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")) + QStringLiteral("  ") +
                            direction + QStringLiteral("  ") + words + QStringLiteral("  |  ") + hex);
}

void TrafficWindow::save()
{
    const auto path = chooseFile(this, {FileRequest::Save, tr("保存通信记录"), startFolder(LastFolderKey),
                                        tr("文本文件 (*.txt)"), QStringLiteral(".txt")});
    if (!path)
        return;
    QString text = record->toPlainText();
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    // The record holds phone numbers and alarm texts: the user's alone.
    QString error;
    if (!writeFileWhole(*path, text.toUtf8(), FileAccess::Private, error))
        ask(this, msg::trafficSaveFailed(*path, error));
    else
        rememberFolder(LastFolderKey, *path);
}

}  // namespace kx51
