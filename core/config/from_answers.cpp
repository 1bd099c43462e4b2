/*
 * Copies what an answer carries into a configuration, or into the module's facts, where the
 * answer's command decides which fact it replaces.
 */
#include "core/config/from_answers.h"

namespace kx51 {

FieldSet applyAnswer(ModuleConfig &config, const codec::Answer &answer)
{
    copyFields(config, answer.values, answer.fields);
    return answer.fields;
}

bool applyFact(ModuleFacts &facts, const codec::Answer &answer)
{
    // Only these three commands carry a fact; each replaces its fact whole, and any other answer
    // leaves the facts untouched.
    switch (answer.cmd) {
    case Cmd::SoftVer: facts.firmware = answer.facts.firmware; return true;
    case Cmd::IORead: facts.digitalInputs = answer.facts.digitalInputs; return true;
    case Cmd::ADRead: facts.analogInputs = answer.facts.analogInputs; return true;
    default: return false;
    }
}

}  // namespace kx51
