#include "gui/sheet/sheet_answers.h"

#include "core/protocol/codec.h"
#include "gui/sheet/sheet.h"

namespace kx51 {

namespace {

void setComboText(QComboBox *box, const QString &text) { box->setCurrentIndex(box->findText(text)); }

// UartRec_Alarm
void showCountAndInterval(SheetPage &page, const ModuleConfig &v)
{
    page.Text27->setText(QString::number(v.alarmCount));
    page.Text28->setText(QString::number(v.alarmInterval));
}

// MsgSend: the relay box and the sixteen number boxes of row i. A relay
// byte that names no list entry leaves the box as it was.
void MsgSend(SheetPage &page, int i, const ChannelConfig &ch)
{
    if (ch.relay < relayTexts().size())
        setComboText(page.Combo2[i], relayTexts()[ch.relay]);
    for (int n = PhoneCount - 1; n >= 0; --n)
        page.numbers[n][i]->setChecked(ch.numbers >> n & 1);
}

// UartRec_MsgV
void showLevelsAndThresholds(SheetPage &page, const ModuleConfig &v)
{
    for (int k = 0; k < DigitalChannelCount; ++k)
        setComboText(page.Combo1[k], levelTexts()[v.channels[k].highLevel ? 0 : 1]);
    for (int k = 0; k < ThresholdCount; ++k)
        page.thresholds[k]->setText(tenthsText(v.channels[DigitalChannelCount + k].threshold));
}

// UartRec_OpenChSend. A byte of 2 shows as the greyed third state; a byte
// the box cannot take as a state ends the handler there, and the channels
// before it keep their new state.
void showEnables(SheetPage &page, const std::array<quint8, ChannelCount> &on)
{
    for (int i = 0; i < ChannelCount; ++i) {
        if (on[i] > 2)
            return;
        page.Check6[i]->setCheckState(on[i] == 2 ? Qt::PartiallyChecked : on[i] == 1 ? Qt::Checked : Qt::Unchecked);
    }
}

}  // namespace

void applySheetAnswer(Sheet &sheet, const QByteArray &bytes)
{
    SheetPage &page = sheet.page;
    const auto answer = codec::readAnswer(bytes);
    if (!answer)
        return;
    const ModuleConfig &v = answer->values;
    switch (answer->cmd) {
    case Cmd::Alarm:
        showCountAndInterval(page, v);
        break;
    case Cmd::AlarmMsg:
        if (answer->selector >= 0)
            page.alarmTexts[answer->selector]->setText(answer->shownText());
        break;
    case Cmd::MsgSend:
        if (answer->selector >= 0)
            MsgSend(page, answer->selector, v.channels[answer->selector]);
        break;
    case Cmd::MsgV:
        showLevelsAndThresholds(page, v);
        break;
    case Cmd::OpenChSend:
        showEnables(page, answer->enableBytes);
        break;
    case Cmd::WndCft:
        page.Text30->setText(tenthsText(v.windowCoefficient));
        break;
    case Cmd::TimeDelayRead:
        page.Text31->setText(QString::number(v.debounceDelay));
        break;
    default:
        break;
    }
}

}  // namespace kx51
