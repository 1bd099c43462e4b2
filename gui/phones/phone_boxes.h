// The sixteen phone-number boxes shown from the windows' model: each box
// displays its number, its mark and its unread sign as the model holds
// them, and tells the model every change of its text.
#pragma once

#include <QObject>

namespace kx51 {

class PhonePage;
class SheetModel;

class PhoneBoxes : public QObject {
    Q_OBJECT
public:
    PhoneBoxes(PhonePage &page, SheetModel &model);
};

}  // namespace kx51
