// The page "号码设置": the sixteen alarm phone numbers, and the firmware
// version.
#pragma once

#include "core/protocol/codes.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>

namespace kx51 {

// Object name of the box of phone number n (1..16): Text2..Text6 hold
// numbers 1 to 5, Text32..Text42 numbers 6 to 16.
QString phoneBoxName(int n);

class PhonePage : public QWidget {
    Q_OBJECT
public:
    explicit PhonePage(QWidget *parent = nullptr);

    std::array<QLineEdit *, PhoneCount> numbers{};  // numbers[n - 1] is phone number n
    QPushButton *Command8;  // "查询号码"
    QPushButton *Command7;  // "设置号码"
    QLineEdit *Text29;      // version, read-only
    QPushButton *Command3;  // "查询版本"

    QLineEdit *number(int n) const { return numbers[n - 1]; }
};

}  // namespace kx51
