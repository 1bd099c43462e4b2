// The sixteen alarm phone numbers on the page "号码设置": the boxes'
// keystroke filters and marks, "设置号码" (Command7), which writes back the
// edited numbers after checking their form, and "查询号码" (Command8),
// which empties the boxes and asks the module for every number. Both run
// their plans on the phone-book timer, one request at most per tick, and
// neither waits for answers: the answers fill the boxes whenever they come.
// The page's other box shows the firmware version.
#pragma once

#include "gui/kit/engine_run.h"

namespace kx51 {

class Busy;
class PhonePage;

class PhoneBook : public QObject {
    Q_OBJECT
public:
    PhoneBook(PhonePage &page, exchange::Engine &engine, Busy &busy, QObject *parent);

    // The number every edited box that was left empty is given.
    static const QString DefaultTelNum;

    void startWrite();  // Command7
    void startRead();   // Command8

private:
    void guardBoxes();
    void answered(const QByteArray &answer);
    void tell(const exchange::Notice &notice);
    void stepDone(int index);
    void finished(const exchange::Engine::Result &result);

    PhonePage &page_;
    Busy &busy_;
    EngineRun run_;
    bool writing_ = false;
    FieldSet written_;  // the numbers of this write that have gone out
};

}  // namespace kx51
