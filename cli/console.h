// Where kx51ctl's output goes: results on stdout; messages and progress on
// stderr. Progress is drawn only when stderr is a terminal and --quiet is
// not given: one line per module, redrawn in place. Everything goes out
// through terminalText: no text a module or a file gave can steer the
// terminal.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

namespace kx51::cli {

class Console {
public:
    explicit Console(bool quiet);

    // The result, on stdout.
    void out(const QString &text);
    // A fault, on stderr, always; a newline is added.
    void error(const QString &text);
    // A question before the answer is typed, on stderr, always; no newline.
    void prompt(const QString &text);
    // Something worth knowing that is not the result, on stderr; not with --quiet.
    void note(const QString &text);

    bool showsProgress() const { return progress_; }
    void startProgress(const QStringList &modules);
    void setProgress(int module, const QString &text);
    void endProgress();

private:
    void toStderr(const QString &text);
    void draw(bool force);
    void erase();

    bool quiet_;
    bool progress_;
    QStringList labels_;
    QStringList lines_;
    int drawn_ = 0;
    QElapsedTimer sinceDraw_;
};

// True when the descriptor is a terminal.
bool isTerminal(int fd);

}  // namespace kx51::cli
