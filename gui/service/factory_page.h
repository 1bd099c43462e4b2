// The page "出厂设置及密码": factory reset and the module's password.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace kx51 {

class FactoryPage : public QWidget {
    Q_OBJECT
public:
    explicit FactoryPage(QWidget *parent = nullptr);

    QPushButton *Command6;  // "恢复出厂设置"
    QLineEdit *Text1;       // password, shown masked until revealed
    QToolButton *ShowPassword;
    QPushButton *Command5;  // "查询密码"
    QPushButton *Command4;  // "设置密码"
};

}  // namespace kx51
