#include "gui/sheet/sheet_answers.h"

#include "core/protocol/answers.h"
#include "gui/sheet/sheet.h"
#include "core/protocol/codes.h"

namespace kx51 {

namespace {

void setComboText(QComboBox *box, const QString &text) { box->setCurrentIndex(box->findText(text)); }

// UartRec_Alarm
void showCountAndInterval(SheetPage &page, const rsp::Alarm &a)
{
    page.Text27->setText(QString::number(a.count));
    page.Text28->setText(QString::number(a.interval));
}

// MsgSend: the relay box and the sixteen number boxes of row i.
void MsgSend(SheetPage &page, int i, const rsp::MsgSend &m)
{
    if (m.relay < relayTexts().size())
        setComboText(page.Combo2[i], relayTexts()[m.relay]);
    for (int bit = 7; bit >= 0; --bit)
        page.numbers[8 + bit][i]->setChecked(m.maskHi >> bit & 1);
    for (int bit = 7; bit >= 0; --bit)
        page.numbers[bit][i]->setChecked(m.maskLo >> bit & 1);
}

// UartRec_MsgV
void showLevelsAndThresholds(SheetPage &page, const rsp::MsgV &v)
{
    for (int k = 0; k < DigitalChannelCount; ++k)
        setComboText(page.Combo1[k], levelTexts()[(v.levels >> k & 1) ? 0 : 1]);
    for (int k = 0; k < ThresholdCount; ++k)
        page.thresholds[k]->setText(analogText(v.thresholds[k]));
}

// UartRec_OpenChSend. A byte of 2 shows as the greyed third state; a byte
// the box cannot take as a state ends the handler there, and the channels
// before it keep their new state.
void showEnables(SheetPage &page, const std::array<quint8, 12> &on)
{
    for (int i = 0; i < ChannelCount; ++i) {
        if (on[i] > 2)
            return;
        page.Check6[i]->setCheckState(on[i] == 2 ? Qt::PartiallyChecked : on[i] == 1 ? Qt::Checked : Qt::Unchecked);
    }
}

}  // namespace

void applySheetAnswer(Sheet &sheet, const QByteArray &answer)
{
    SheetPage &page = sheet.page;
    const auto cmd = rsp::acceptedAnswer(answer);
    if (!cmd)
        return;
    switch (*cmd) {
    case Cmd::Alarm:
        showCountAndInterval(page, rsp::alarm(answer));
        break;
    case Cmd::AlarmMsg: {
        const rsp::AlarmMsg m = rsp::alarmMsg(answer);
        if (const auto i = channelFromCode(m.channelByte))
            page.alarmTexts[*i]->setText(rsp::shownText(m.text));
        break;
    }
    case Cmd::MsgSend: {
        const rsp::MsgSend m = rsp::msgSend(answer);
        if (const auto i = channelFromCode(m.channelByte))
            MsgSend(page, *i, m);
        break;
    }
    case Cmd::MsgV:
        showLevelsAndThresholds(page, rsp::msgV(answer));
        break;
    case Cmd::OpenChSend:
        showEnables(page, rsp::openCh(answer));
        break;
    case Cmd::WndCft:
        page.Text30->setText(analogText(rsp::wndCft(answer)));
        break;
    case Cmd::TimeDelayRead:
        page.Text31->setText(QString::number(rsp::timeDelay(answer)));
        break;
    default:
        break;
    }
}

}  // namespace kx51
