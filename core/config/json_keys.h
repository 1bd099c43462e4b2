// Duplicate keys in a JSON text. QJsonDocument keeps one of the values a
// key is given twice in an object and says nothing; a configuration whose
// "alarmCount" stands twice says two things, and is refused instead.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace kx51 {

struct DuplicateKey {
    QString path;  // where it stands: "alarmCount", "channels[3].text"
    int line = 0;  // the line of its second appearance
};

// The first key given twice in one object. For a text QJsonDocument has
// parsed without error; one pass, its memory the keys it holds.
std::optional<DuplicateKey> firstDuplicateKey(QByteArrayView json);

}  // namespace kx51
