#include "core/config/from_answers.h"

namespace kx51 {

FieldSet applyAnswer(ModuleConfig &config, const codec::Answer &answer)
{
    copyFields(config, answer.values, answer.fields);
    return answer.fields;
}

FieldSet applyAnswer(ModuleConfig &config, QByteArrayView bytes)
{
    const auto answer = codec::readAnswer(bytes);
    return answer ? applyAnswer(config, *answer) : FieldSet();
}

bool applyFact(ModuleFacts &facts, const codec::Answer &answer)
{
    switch (answer.cmd) {
    case Cmd::SoftVer: facts.firmware = answer.facts.firmware; return true;
    case Cmd::IORead: facts.digitalInputs = answer.facts.digitalInputs; return true;
    case Cmd::ADRead: facts.analogInputs = answer.facts.analogInputs; return true;
    default: return false;
    }
}

bool applyFact(ModuleFacts &facts, QByteArrayView bytes)
{
    const auto answer = codec::readAnswer(bytes);
    return answer && applyFact(facts, *answer);
}

QString passwordOf(QByteArrayView bytes)
{
    const auto answer = codec::readAnswer(bytes);
    return answer && answer->cmd == Cmd::PWS ? answer->password : QString();
}

}  // namespace kx51
