#include "sim/state_file.h"

#include "sim/state_json.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace kx51::sim {

StateLoad loadStateFile(const QString &path)
{
    StateLoad load;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        load.status = StateLoad::Missing;
        return load;
    }
    if (info.isDir()) {
        load.error = QStringLiteral("cannot read: is a directory");
        return load;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        load.error = QStringLiteral("cannot read: ") + file.errorString();
        return load;
    }
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError) {
        load.error = QStringLiteral("not valid JSON: %1 at offset %2").arg(parse.errorString()).arg(parse.offset);
        return load;
    }
    if (!doc.isObject()) {
        load.error = QStringLiteral("not a state: expected a JSON object");
        return load;
    }
    QString why;
    const auto state = stateFromJson(doc.object(), why);
    if (!state) {
        load.error = QStringLiteral("not a valid state: ") + why;
        return load;
    }
    load.status = StateLoad::Loaded;
    load.state = *state;
    return load;
}

bool saveStateFile(const QString &path, const ModuleState &state, QString &error)
{
    // QSaveFile writes a temporary file in the same folder, syncs it and
    // renames it over the target on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(stateToJson(state)).toJson()) < 0 ||
        !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace kx51::sim
