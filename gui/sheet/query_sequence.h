// "查  询": reads the module's whole alarm configuration into the sheet.
// Twenty-nine queries go out one at a time, each 5 ms after the answer to the
// previous one has been applied; an unanswered query is sent again after
// 1600 ms, three sends in all, and then the sequence gives up.
#pragma once

#include <QObject>

namespace kx51 {

class FrameLink;
class MainWindow;
class Sheet;

class QuerySequence : public QObject {
    Q_OBJECT
public:
    QuerySequence(MainWindow &main, Sheet &sheet);

    // The click on "查  询".
    void start();

private:
    void stepTick();     // Timer8
    void timeoutTick();  // Timer7
    void sendStep(quint8 step);
    void clearSheet();

    MainWindow &main_;
    Sheet &sheet_;
    FrameLink &link_;
};

}  // namespace kx51
