// The page "报警通道设置": twelve alarm channels in a grid (enable, level or
// threshold, relay, sixteen phone-number boxes, alarm text) and the four
// scalar settings below it, with the buttons "查  询" and "设  置" and,
// under them, the choice to read back after writing.
#pragma once

#include "core/model/fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>

namespace kx51 {

class SheetPage : public QWidget {
    Q_OBJECT
public:
    explicit SheetPage(QWidget *parent = nullptr);

    std::array<QCheckBox *, ChannelCount> Check6{};   // enable
    std::array<QComboBox *, 4> Combo1{};              // level of DI1..DI4: "高", "低"
    std::array<QComboBox *, ChannelCount> Combo2{};   // relay: "无", "继电器1".."继电器3"
    std::array<QLineEdit *, 8> thresholds{};          // Text7..Text14, channels 4..11
    std::array<QLineEdit *, ChannelCount> alarmTexts{};  // Text15..Text26
    // numbers[n][i]: phone number n + 1 of channel i (Check22..Check37).
    std::array<std::array<QCheckBox *, ChannelCount>, PhoneCount> numbers{};
    std::array<QLabel *, PhoneCount> headers{};       // Label50..Label65
    QLineEdit *Text27 = nullptr;  // alarm count
    QLineEdit *Text28 = nullptr;  // alarm interval, min
    QLineEdit *Text30 = nullptr;  // window coefficient, V
    QLineEdit *Text31 = nullptr;  // debounce delay, s
    QPushButton *Command16 = nullptr;  // "查  询"
    QPushButton *Command17 = nullptr;  // "设  置"
    QCheckBox *ReadBackCheck = nullptr;  // "写入后回读校验", below the buttons

    QLineEdit *threshold(int channel) const { return thresholds[channel - 4]; }
};

}  // namespace kx51
