// What the progress display says a step does: the plan's verb and what the
// step reads or writes, "读取 通道 7/12", "写入 号码 11/16", "写入 报警次数".
#pragma once

#include "core/exchange/plan.h"

#include <QString>

namespace kx51::exchange {

// Empty for a step that sends nothing, or of a plan that names nothing.
QString stepText(const Plan &plan, int index);

}  // namespace kx51::exchange
