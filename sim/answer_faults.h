// Line faults applied to answers on demand: silence, dropped answers, noise
// before an answer, answers cut short, answers sent in two parts. Every
// choice comes from one seeded generator, so a seed repeats a run.
#pragma once

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

namespace kx51::sim {

struct FaultOptions {
    bool silent = false;
    double drop = 0;       // share of answers not sent
    double garbage = 0;    // share of answers preceded by noise
    double truncate = 0;   // share of answers cut short
    int splitMs = -1;      // gap between the two halves of every answer; -1 none
    quint64 seed = 0;
};

struct AnswerPart {
    QByteArray bytes;
    qint64 gapNs = 0;  // quiet time after the previous part of the same answer
};

class AnswerFaults {
public:
    explicit AnswerFaults(const FaultOptions &options);

    // The parts in which the answer goes out; none when it is not sent.
    QList<AnswerPart> shape(const QByteArray &answer);

private:
    FaultOptions options_;
    QRandomGenerator random_;
};

}  // namespace kx51::sim
