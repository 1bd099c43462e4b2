// The names of the fields in which two configurations differ, for a
// failure message that says which ("DI1 报警电平, 号码7").
#pragma once

#include "core/model/fields.h"

#include <QStringList>

namespace kx51::test {

inline QString differingFields(const ModuleConfig &a, const ModuleConfig &b)
{
    QStringList names;
    for (FieldId f : diff(a, b).list())
        names.append(fieldName(f));
    return names.join(QStringLiteral(", "));
}

}  // namespace kx51::test
