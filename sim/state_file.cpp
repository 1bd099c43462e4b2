#include "sim/state_file.h"

#include "core/config/config_json.h"
#include "sim/state_json.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kx51::sim {

StateLoad loadStateFile(const QString &path)
{
    StateLoad load;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        load.status = StateLoad::Missing;
        return load;
    }
    QString why;
    const auto json = readJsonFile(path, why);
    if (!json) {
        load.error = why;
        return load;
    }
    const auto state = stateFromJson(*json, why);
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
    // The state holds the password in clear: for the owner only.
    return writeJsonFile(path, stateToJson(state), error, FileAccess::Private);
}

bool saveStateFileUnsynced(const QString &path, const ModuleState &state, QString &error)
{
    const QString temporary = path + QStringLiteral(".new");
    QFile file(temporary);
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QByteArray bytes = QJsonDocument(stateToJson(state)).toJson();
    // A temporary file left by a crash keeps its mode: it is narrowed again.
    // The bytes sit in the file's buffer until the flush, which is where a
    // full disk shows.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly) || !file.setPermissions(ownerOnly)
        || file.write(bytes) != bytes.size() || !file.flush()) {
        error = file.errorString();
        file.close();
        QFile::remove(temporary);
        return false;
    }
    file.close();
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporary);
        return false;
    }
    return true;
}

}  // namespace kx51::sim
