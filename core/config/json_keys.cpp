#include "core/config/json_keys.h"

#include <QSet>
#include <vector>

namespace kx51 {

namespace {

// One object or list the scan is inside.
struct Level {
    bool object = false;
    bool keyNext = true;  // objects: the next string is a key
    QString key;          // objects: the key whose value comes now
    int index = 0;        // lists: the item coming now
    QSet<QString> keys;
};

// The closing quote of the string opening at `from`, counting the lines it
// spans (a parser may let a raw line break through).
qsizetype stringEnd(QByteArrayView json, qsizetype from, int &line)
{
    qsizetype i = from + 1;
    while (i < json.size() && json[i] != '"') {
        if (json[i] == '\n')
            ++line;
        i += json[i] == '\\' ? 2 : 1;
    }
    return std::min(i, json.size());
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// A key as the parser reads it: "\u0061" and "a" are one key.
QString unescaped(QByteArrayView raw)
{
    if (!raw.contains('\\'))
        return QString::fromUtf8(raw);
    QString out;
    qsizetype run = 0;  // start of the bytes not yet taken
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 >= raw.size())
            continue;
        out += QString::fromUtf8(raw.sliced(run, i - run));
        const char e = raw[i + 1];
        if (e == 'u' && i + 5 < raw.size()) {
            int unit = 0;
            for (int k = 2; k < 6; ++k)
                unit = unit << 4 | hexValue(raw[i + k]);
            out += QChar(char16_t(unit));
            i += 5;
        } else {
            switch (e) {
            case 'b': out += QChar(8); break;
            case 'f': out += QChar(12); break;
            case 'n': out += QChar(10); break;
            case 'r': out += QChar(13); break;
            case 't': out += QChar(9); break;
            default: out += QChar::fromLatin1(e); break;  // " \ /
            }
            ++i;
        }
        run = i + 1;
    }
    return out + QString::fromUtf8(raw.sliced(std::min(run, raw.size())));
}

QString pathOf(const std::vector<Level> &levels, const QString &key)
{
    QString path;
    for (std::size_t k = 0; k + 1 < levels.size(); ++k) {
        if (levels[k].object)
            path += (path.isEmpty() ? QString() : QStringLiteral(".")) + levels[k].key;
        else
            path += QStringLiteral("[%1]").arg(levels[k].index);
    }
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

}  // namespace

std::optional<DuplicateKey> firstDuplicateKey(QByteArrayView json)
{
    std::vector<Level> levels;
    int line = 1;
    for (qsizetype i = 0; i < json.size(); ++i) {
        switch (json[i]) {
        case '\n': ++line; break;
        case '{':
        case '[':
            levels.emplace_back().object = json[i] == '{';
            break;
        case '}':
        case ']':
            if (!levels.empty())
                levels.pop_back();
            break;
        case ',':
            if (!levels.empty()) {
                Level &l = levels.back();
                if (l.object)
                    l.keyNext = true;
                else
                    ++l.index;
            }
            break;
        case '"': {
            const int startLine = line;
            const qsizetype end = stringEnd(json, i, line);
            if (!levels.empty() && levels.back().object && levels.back().keyNext) {
                Level &l = levels.back();
                QString key = unescaped(json.sliced(i + 1, end - i - 1));
                if (l.keys.contains(key))
                    return DuplicateKey{pathOf(levels, key), startLine};
                l.keyNext = false;
                l.keys.insert(key);
                l.key = std::move(key);
            }
            i = end;
            break;
        }
        default: break;
        }
    }
    return std::nullopt;
}

}  // namespace kx51
