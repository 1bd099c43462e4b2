/*
 * Decides, for each answer, whether it is withheld, cut short, preceded by noise or split in two.
 * Every random value comes from one generator seeded from FaultOptions.seed, and the resulting
 * parts and gaps go to the line's send queue.
 */
#include "sim/answer_faults.h"

namespace kx51::sim {

namespace {

constexpr int MaxNoiseBytes = 8;

QRandomGenerator seeded(quint64 seed)
{
    // The low 32 bits come first, then the high ones, so all 64 bits of the seed shape the
    // sequence.
    const quint32 words[2] = {static_cast<quint32>(seed), static_cast<quint32>(seed >> 32)};
    return QRandomGenerator(words);
}

}  // namespace

AnswerFaults::AnswerFaults(const FaultOptions &options) : options_(options), random_(seeded(options.seed)) {}

QList<AnswerPart> AnswerFaults::shape(const QByteArray &answer)
{
    // Every draw is made for every answer, whichever faults are on, so the
    // n-th answer meets the same luck for a given seed.
    const bool dropped = random_.generateDouble() < options_.drop;
    const bool cut = random_.generateDouble() < options_.truncate;
    // For a 10-byte answer, bounded(9) gives 0..8, so keep is 1..9 and a cut always removes at
    // least one byte.
    const qsizetype keep = 1 + random_.bounded(qMax(int(answer.size()) - 1, 1));
    const bool noisy = random_.generateDouble() < options_.garbage;
    const int noiseLength = 1 + random_.bounded(MaxNoiseBytes);
    QByteArray noise(MaxNoiseBytes, Qt::Uninitialized);
    for (char &b : noise)
        b = static_cast<char>(random_.bounded(256));

    if (options_.silent || dropped)
        return {};
    QByteArray bytes = cut && answer.size() > 1 ? answer.first(keep) : answer;
    if (noisy)
        bytes.prepend(noise.first(noiseLength));
    if (options_.splitMs < 0 || bytes.size() < 2)
        return {{bytes, 0}};
    const qsizetype half = bytes.size() / 2;
    // A 5-byte answer splits into 2 and 3 bytes; splitMs 20 gives the second part a gap of
    // 20,000,000 ns.
    return {{bytes.first(half), 0}, {bytes.sliced(half), qint64(options_.splitMs) * 1'000'000}};
}

}  // namespace kx51::sim
