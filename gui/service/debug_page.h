// The page "调试功能": relays, digital inputs and analog inputs.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>

namespace kx51 {

class DebugPage : public QWidget {
    Q_OBJECT
public:
    explicit DebugPage(QWidget *parent = nullptr);

    // Command9..Command14: relay 1 on, 1 off, 2 on, 2 off, 3 on, 3 off.
    std::array<QPushButton *, 6> relayButtons{};
    QPushButton *Command18;                 // "读取开关量"
    std::array<QLabel *, 4> digitalValues{};  // Label44..Label47
    QPushButton *Command15;                 // "读取模拟量"
    std::array<QLabel *, 4> analogValues{};   // Label10..Label13
};

}  // namespace kx51
