#include "protocol/response_handlers.h"

#include "link/frame_link.h"
#include "protocol/codes.h"
#include "protocol/responses.h"
#include "service/debug_page.h"
#include "service/factory_page.h"
#include "sheet/sheet.h"
#include "shell/main_window.h"
#include "write/phone_page.h"

namespace kx51 {

namespace {

void setComboText(QComboBox *box, const QString &text) { box->setCurrentIndex(box->findText(text)); }

// Sets the relay box and the sixteen number boxes of row i from the frame.
void MsgSend(Sheet &sheet, int i, const rsp::MsgSend &m)
{
    SheetPage &page = sheet.page;
    if (m.relay < relayTexts().size())
        setComboText(page.Combo2[i], relayTexts()[m.relay]);
    for (int bit = 7; bit >= 0; --bit)
        page.numbers[8 + bit][i]->setChecked(m.maskHi >> bit & 1);
    for (int bit = 7; bit >= 0; --bit)
        page.numbers[bit][i]->setChecked(m.maskLo >> bit & 1);
}

// An enable byte the box cannot take as a state ends the handler there; the
// channels before it keep their new state.
void applyEnables(Sheet &sheet, const std::array<quint8, 12> &on)
{
    for (int i = 0; i < ChannelCount; ++i) {
        if (on[i] > 2)
            return;
        sheet.page.Check6[i]->setCheckState(on[i] == 2 ? Qt::PartiallyChecked
                                                       : on[i] == 1 ? Qt::Checked : Qt::Unchecked);
    }
}

void showLevel(QLabel *label, quint8 level)
{
    label->setText(level ? QStringLiteral("高") : QStringLiteral("低"));
    QPalette p = label->palette();
    p.setColor(QPalette::Window, level ? QColor(255, 0, 0) : QColor(0, 255, 0));
    label->setPalette(p);
}

}  // namespace

void installResponseHandlers(FrameLink &link, MainWindow &main, Sheet &sheet)
{
    SheetPage &page = sheet.page;
    auto rx = [&link] { return link.rxFrame(); };

    link.setHandler(Cmd::PWS, [&main, rx] {
        main.factoryPage->Text1->setText(rsp::Pws(rx()));
        return true;
    });
    link.setHandler(Cmd::TelNum, [&main, rx] {
        const rsp::TelNum t = rsp::telNum(rx());
        if (const auto slot = slotFromCode(t.slotByte))
            main.phonePage->number(*slot)->setText(t.digits);
        return true;
    });
    link.setHandler(Cmd::Alarm, [&page, rx] {
        const rsp::Alarm a = rsp::alarm(rx());
        page.Text27->setText(QString::number(a.count));
        page.Text28->setText(QString::number(a.interval));
        return true;
    });
    link.setHandler(Cmd::AlarmMsg, [&page, rx] {
        const rsp::AlarmMsg m = rsp::alarmMsg(rx());
        if (const auto channel = channelFromCode(m.channelByte))
            page.alarmTexts[*channel]->setText(rsp::shownText(m.text));
        return true;
    });
    link.setHandler(Cmd::MsgSend, [&sheet, rx] {
        const rsp::MsgSend m = rsp::msgSend(rx());
        if (const auto channel = channelFromCode(m.channelByte))
            MsgSend(sheet, *channel, m);
        return true;
    });
    link.setHandler(Cmd::MsgV, [&page, rx] {
        const rsp::MsgV v = rsp::msgV(rx());
        for (int k = 0; k < 4; ++k)
            setComboText(page.Combo1[k], levelTexts()[(v.levels >> k & 1) ? 0 : 1]);
        for (int k = 0; k < 8; ++k)
            page.thresholds[k]->setText(analogText(v.thresholds[k]));
        return true;
    });
    link.setHandler(Cmd::OpenChSend, [&sheet, rx] {
        applyEnables(sheet, rsp::openCh(rx()));
        return true;
    });
    link.setHandler(Cmd::ADRead, [&main, rx] {
        const auto values = rsp::adRead(rx());
        for (int k = 0; k < 4; ++k)
            main.debugPage->analogValues[k]->setText(analogText(values[k]));
        return true;
    });
    link.setHandler(Cmd::WndCft, [&page, rx] {
        page.Text30->setText(analogText(rsp::wndCft(rx())));
        return true;
    });
    link.setHandler(Cmd::SoftVer, [&main, rx] {
        main.phonePage->Text29->setText(rsp::softVer(rx()));
        return true;
    });
    link.setHandler(Cmd::IORead, [&main, rx] {
        const auto levels = rsp::ioRead(rx());
        for (int k = 0; k < 4; ++k)
            showLevel(main.debugPage->digitalValues[k], levels[k]);
        return true;
    });
    link.setHandler(Cmd::TimeDelayRead, [&page, rx] {
        page.Text31->setText(QString::number(rsp::timeDelay(rx())));
        return true;
    });
}

}  // namespace kx51
