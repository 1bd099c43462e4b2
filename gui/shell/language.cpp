#include "gui/shell/language.h"

#include "core/link/system_texts.h"
#include "gui/kit/settings.h"

#include <QCoreApplication>
#include <QTranslator>
#include <memory>
#include <vector>

namespace kx51 {

namespace {

std::vector<std::unique_ptr<QTranslator>> &installedTranslators()
{
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

Language &installed()
{
    static Language language = Language::Chinese;
    return language;
}

}  // namespace

QString languageCode(Language language)
{
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("zh");
}

std::optional<Language> languageFromCode(const QString &code)
{
    if (code == QLatin1String("zh"))
        return Language::Chinese;
    if (code == QLatin1String("en"))
        return Language::English;
    return std::nullopt;
}

Language rememberedLanguage()
{
    return languageFromCode(appSettings().value(setting::Language).toString()).value_or(Language::Chinese);
}

void rememberLanguage(Language language) { appSettings().setValue(setting::Language, languageCode(language)); }

std::optional<Language> languageOfRun(const QString &requested)
{
    if (requested.isEmpty())
        return rememberedLanguage();
    return languageFromCode(requested);
}

void installLanguage(Language language)
{
    std::vector<std::unique_ptr<QTranslator>> &translators = installedTranslators();
    for (const std::unique_ptr<QTranslator> &t : translators)
        QCoreApplication::removeTranslator(t.get());
    translators.clear();
    // Our texts are written in Chinese; Qt's are written in English. Each
    // language needs the translation of the other side only. Missing files
    // (Qt's translations not installed) leave Qt's texts in English.
    if (language == Language::English) {
        auto ours = std::make_unique<QTranslator>();
        if (ours->load(QStringLiteral(":/i18n/kx51_en.qm")))
            translators.push_back(std::move(ours));
    } else {
        translators = qtChineseTranslators();
    }
    for (const std::unique_ptr<QTranslator> &t : translators)
        QCoreApplication::installTranslator(t.get());
    installed() = language;
    QLocale::setDefault(localeOf(language));
}

QLocale localeOf(Language language)
{
    if (language == Language::Chinese)
        return QLocale(QLocale::Chinese, QLocale::China);
    // An English-speaking user's own conventions (day before month in
    // Britain), else those of the United States.
    const QLocale system = QLocale::system();
    return system.language() == QLocale::English ? system : QLocale(QLocale::English, QLocale::UnitedStates);
}

Language installedLanguage() { return installed(); }

}  // namespace kx51
